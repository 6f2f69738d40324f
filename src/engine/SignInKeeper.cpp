#include "engine/SignInKeeper.h"

#include "engine/SignInScripts.h"
#include "engine/TWVPage.h"
#include "pagerules/SignInRules.h"
#include "pagerules/SignInSaveLimit.h"
#include "pagerules/SiteOrigin.h"
#include "platform/KeyringPasswords.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>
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

qint64 steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// What the page's own capture script logs when the user submitted a
// sign-in, and no other script can know.
QString noteToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace

SignInKeeper::SignInKeeper(QWebEnginePage *page, KeyringPasswords *passwords,
                           std::function<bool()> autosave)
    : QObject(page)
    , m_page(page)
    , m_passwords(passwords)
    , m_autosave(std::move(autosave))
    , m_submittedNote(SignInScripts::SUBMITTED_NOTE + noteToken())
{
    if (privateTab())
        return; // private tabs neither save nor fill
    QWebEngineScript script;
    script.setName(QStringLiteral("tarvolo-sign-in"));
    script.setSourceCode(SignInScripts::captureScript(m_submittedNote.mid(SignInScripts::SUBMITTED_NOTE.size())));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(SignInScripts::WORLD_ID);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    // A sign-in form is mostly followed by a navigation: what was submitted
    // is taken from the document being left, before the next one replaces it.
    connect(page, &QWebEnginePage::loadStarted, this, &SignInKeeper::take);
    if (auto *own = qobject_cast<TWVPage *>(page))
        connect(own, &TWVPage::signInSubmitted, this, [this](const QString &note) {
            // Any script may log a note; only the capture script knows this one.
            if (note == m_submittedNote)
                take();
        });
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
    // The site is the one the browser shows the document at, taken before
    // the page may move on; the script's word for it only has to agree.
    const QUrl document = m_page->url();
    m_page->runJavaScript(
        SignInScripts::takeScript(), SignInScripts::WORLD_ID, [self, document](const QVariant &result) {
            if (!self || !self->m_passwords || result.typeId() != QMetaType::QVariantMap)
                return;
            const QVariantMap found = result.toMap();
            const QString site = SignInRules::saveSite(document, self->privateTab(),
                                                       self->m_autosave && self->m_autosave());
            const QString userName = found.value(QStringLiteral("userName")).toString();
            const QString password = found.value(QStringLiteral("password")).toString();
            if (site.isEmpty() || password.isEmpty()
                || siteOrigin(QUrl(found.value(QStringLiteral("origin")).toString())) != site)
                return;
            if (!self->m_saveLimit.allow(site, steadyMs())) {
                qWarning("Tarvolo saves no more sign-ins for %s this minute.", qPrintable(site));
                return;
            }
            self->save(site, userName, password);
        });
}

void SignInKeeper::save(const QString &site, const QString &userName, const QString &password)
{
    QPointer<SignInKeeper> self(this);
    QPointer<KeyringPasswords> passwords = m_passwords;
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
        // The replaced password lives as long as the notice that can put it
        // back, and no longer.
        auto previous = std::make_shared<std::optional<QString>>(std::move(saved.previous));
        notice->undo = [passwords, site, userName, previous] {
            if (passwords)
                passwords->restore(site, userName, *previous);
        };
        notice->never = [passwords, site, userName, previous] {
            if (!passwords)
                return;
            passwords->restore(site, userName, *previous);
            passwords->setNever(site, true);
        };
        Q_EMIT self->saved(notice);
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
                                    SignInScripts::WORLD_ID);
    });
}
