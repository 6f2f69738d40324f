#include "engine/SignInKeeper.h"

#include "engine/SignInScripts.h"
#include "engine/TWVPage.h"
#include "pagerules/SignInRules.h"
#include "pagerules/SiteOrigin.h"
#include "platform/KeyringPasswords.h"

#include <QDeadlineTimer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// After the keyring failed to answer, pages are not filled for a while
// rather than asking it again at every load.
QDeadlineTimer &keyringQuietUntil()
{
    static QDeadlineTimer quiet(0);
    return quiet;
}

} // namespace

SignInKeeper::SignInKeeper(QWebEnginePage *page, KeyringPasswords *passwords,
                           std::function<bool()> autosave)
    : QObject(page)
    , m_page(page)
    , m_passwords(passwords)
    , m_autosave(std::move(autosave))
{
    if (privateTab())
        return; // private tabs neither save nor fill
    QWebEngineScript script;
    script.setName(QStringLiteral("tarvolo-sign-in"));
    script.setSourceCode(SignInScripts::captureScript());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    // A sign-in form is mostly followed by a navigation: what was submitted
    // is taken from the document being left, before the next one replaces it.
    connect(page, &QWebEnginePage::loadStarted, this, &SignInKeeper::take);
    if (auto *own = qobject_cast<TWVPage *>(page))
        connect(own, &TWVPage::signInSubmitted, this, &SignInKeeper::take);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok && m_page)
            fill(m_page->url());
    });
}

bool SignInKeeper::privateTab() const
{
    return !m_page || m_page->profile()->isOffTheRecord();
}

void SignInKeeper::take()
{
    if (!m_page || !m_passwords)
        return;
    QPointer<SignInKeeper> self(this);
    m_page->runJavaScript(
        SignInScripts::takeScript(), QWebEngineScript::ApplicationWorld, [self](const QVariant &result) {
            if (!self || !self->m_passwords || result.typeId() != QMetaType::QVariantMap)
                return;
            const QVariantMap found = result.toMap();
            const QString site = SignInRules::saveSite(QUrl(found.value(QStringLiteral("origin")).toString()),
                                                       self->privateTab(),
                                                       self->m_autosave && self->m_autosave());
            const QString userName = found.value(QStringLiteral("userName")).toString();
            const QString password = found.value(QStringLiteral("password")).toString();
            if (site.isEmpty() || password.isEmpty())
                return;
            QPointer<KeyringPasswords> passwords = self->m_passwords;
            passwords->save(site, userName, password, [self, passwords, site, userName](KeyringPasswords::Saved saved) {
                if (!self)
                    return;
                if (!saved.status.ok) {
                    keyringQuietUntil() = QDeadlineTimer(60000);
                    Q_EMIT self->notSaved(saved.status.error);
                    return;
                }
                if (saved.never || saved.unchanged)
                    return;
                auto notice = std::make_shared<SavedSignInNotice>();
                notice->site = site;
                notice->userName = userName;
                const std::optional<QString> previous = saved.previous;
                notice->undo = [passwords, site, userName, previous] {
                    if (passwords)
                        passwords->restore(site, userName, previous);
                };
                notice->never = [passwords, site, userName, previous] {
                    if (!passwords)
                        return;
                    passwords->restore(site, userName, previous);
                    passwords->setNever(site, true);
                };
                Q_EMIT self->saved(notice);
            });
        });
}

void SignInKeeper::fill(const QUrl &document)
{
    const QString site = siteOrigin(document);
    if (!m_passwords || site.isEmpty() || !keyringQuietUntil().hasExpired())
        return;
    QPointer<SignInKeeper> self(this);
    m_passwords->lookup(site, [self, site](KeyringPasswords::Status status,
                                           QList<KeyringPasswords::Credential> credentials) {
        if (!status.ok) {
            keyringQuietUntil() = QDeadlineTimer(60000);
            return;
        }
        if (!self || !self->m_page || credentials.isEmpty())
            return;
        // The page may have moved on while the keyring answered; the script
        // checks the document's origin once more where it runs.
        if (!SignInRules::mayFill(site, self->m_page->url(), true, self->privateTab()))
            return;
        const KeyringPasswords::Credential &first = credentials.first();
        self->m_page->runJavaScript(SignInScripts::fillScript(site, first.userName, first.password),
                                    QWebEngineScript::ApplicationWorld);
    });
}
