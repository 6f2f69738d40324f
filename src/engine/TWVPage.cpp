#include "engine/TWVPage.h"

#include "engine/PageHidingStyles.h"
#include "engine/SignInScripts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <algorithm>
#include <utility>

namespace {

QList<QPointer<TWVPage>> &pagesWaitingToGo()
{
    static QList<QPointer<TWVPage>> pages;
    return pages;
}

QList<QPointer<TWVPage>> &pagesPreparing()
{
    static QList<QPointer<TWVPage>> pages;
    return pages;
}

// "scheme://host:port" of an address; empty for one without a host.
QString originText(const QUrl &address)
{
    return address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                            | QUrl::RemoveUserInfo)
        .toString();
}

} // namespace

TWVPage::TWVPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    // The hiding styles of a document its creation-time script missed.
    connect(this, &QWebEnginePage::urlChanged, this, [this] { ensurePageHiding(this); });
    connect(this, &QWebEnginePage::loadFinished, this, [this] { ensurePageHiding(this); });
    // Stopped dialogs and the count of dialogs in a row belong to one document.
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        if (m_leavingOrigin.isEmpty()) // the document being left may still ask
            startDocumentDialogs();
    });
    // The engine tells of no moment in between that a page could not fake.
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        if (m_leavingOrigin.isEmpty())
            return;
        m_leavingOrigin.clear();
        startDocumentDialogs();
    });
}

TWVPage *TWVPage::forNewWindow(QWebEngineProfile *profile, QWebEngineNewWindowRequest &request)
{
    auto *page = new TWVPage(profile);
    request.openIn(page);
    // Only a window opened blank can be written into before it navigates
    // (the engine may report it as "about:blank#blocked").
    const QUrl asked = request.requestedUrl();
    if (asked.isEmpty() || asked.matches(QUrl(QStringLiteral("about:blank")), QUrl::RemoveFragment))
        page->makeWebPreferences();
    return page;
}

// A window a page opens by script and writes into without ever navigating it
// gets no web preferences in the engine of Qt 6.4: they are made when a view
// is created for a navigation, and the page already made its own view. The
// first paint of what was written then reads them through a null pointer in
// the browser process. Printing to PDF is the one public call that makes
// them; the PDF of the still empty page is dropped.
bool TWVPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The documents this navigation creates take the hiding rules of its address.
    if (isMainFrame)
        preparePageHiding(this, url);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void TWVPage::makeWebPreferences()
{
    pagesPreparing().append(this);
    QPointer<TWVPage> self(this);
    printToPdf(
        [self](const QByteArray &) {
            if (self)
                self->preparingEnded();
        },
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // A page process that ends (its opener's tab closed and took it along)
    // never prints: the engine answers the print with nothing instead, which
    // never reaches the callback above. That answer still calls into this
    // page, a moment after the process is gone, from the engine's queue.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (preparing())
            QTimer::singleShot(ANSWER_AFTER_PROCESS_GONE_MS, this, &TWVPage::preparingEnded);
    });
}

void TWVPage::preparingEnded()
{
    if (pagesPreparing().removeAll(this) == 0)
        return;
    if (m_freeWhenReady) {
        pagesWaitingToGo().removeAll(this);
        deleteLater();
    }
}

void TWVPage::release(QWebEnginePage *page)
{
    auto *own = qobject_cast<TWVPage *>(page);
    if (!own || !own->preparing()) {
        delete page;
        return;
    }
    own->setParent(nullptr);
    own->m_freeWhenReady = true;
    pagesWaitingToGo().append(own);
}

bool TWVPage::preparing() const
{
    return pagesPreparing().contains(this);
}

bool TWVPage::preparingInProcess(qint64 pid)
{
    pagesPreparing().removeAll(nullptr);
    return std::any_of(pagesPreparing().cbegin(), pagesPreparing().cend(),
                       [pid](const QPointer<TWVPage> &page) { return page->renderProcessPid() == pid; });
}

void TWVPage::waitForReleasedPages(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    auto waiting = [] {
        pagesWaitingToGo().removeAll(nullptr);
        return !pagesWaitingToGo().isEmpty();
    };
    while (waiting() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Whatever is still printing goes with the profile.
    for (const QPointer<TWVPage> &page : std::exchange(pagesWaitingToGo(), {}))
        delete page.data();
}

void TWVPage::startDocumentDialogs()
{
    ++m_document;
    m_dialogsOfDocument = 0;
    m_dialogsStopped = false;
}

void TWVPage::leaveDocument()
{
    m_leavingOrigin = originText(url());
    if (m_leavingOrigin.isEmpty())
        m_leavingOrigin = QStringLiteral("about:");
}

bool TWVPage::mayAsk(const TWVScriptDialog &dialog) const
{
    // While leaving, the next document's own dialogs are still shown when it
    // is of another origin; one of the same origin asks in vain until it has
    // loaded, which cannot be told apart from the one being left.
    const QString origin = originText(dialog.origin);
    const bool fromLeftOrigin = !m_leavingOrigin.isEmpty()
                                && (origin == m_leavingOrigin || origin.isEmpty());
    return !m_dialogsStopped && !fromLeftOrigin;
}

bool TWVPage::ask(TWVScriptDialog &dialog)
{
    if (!mayAsk(dialog) || !m_dialogs)
        return false;
    dialog.offerToStop = ++m_dialogsOfDocument >= 2;
    QPointer<TWVPage> self(this);
    m_dialogs(dialog);
    if (self && dialog.offerToStop && dialog.stopMore)
        m_dialogsStopped = true;
    return dialog.accepted;
}

void TWVPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    TWVScriptDialog dialog{TWVScriptDialog::Alert, securityOrigin, msg};
    if (!mayAsk(dialog) || !m_alerts)
        return;
    dialog.offerToStop = ++m_dialogsOfDocument >= 2;
    QPointer<TWVPage> self(this);
    const quint64 document = m_document;
    m_alerts(dialog, [self, document] {
        if (self && self->m_document == document)
            self->m_dialogsStopped = true;
    });
}

bool TWVPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    TWVScriptDialog dialog{TWVScriptDialog::Confirm, securityOrigin, msg};
    return ask(dialog);
}

bool TWVPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                               const QString &defaultValue, QString *result)
{
    TWVScriptDialog dialog{TWVScriptDialog::Prompt, securityOrigin, msg, defaultValue};
    if (!ask(dialog))
        return false;
    if (result)
        *result = dialog.text;
    return true;
}

void TWVPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                       int lineNumber, const QString &sourceID)
{
    // Any page may log such a text; only the one carrying the page's own
    // token makes the browser look at what the sign-in script remembered,
    // in the script's own world.
    if (message.startsWith(SignInScripts::SUBMITTED_NOTE)) {
        Q_EMIT signInSubmitted(message);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
