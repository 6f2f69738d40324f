#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>

class QWebEngineNewWindowRequest;

// A dialog a page asks for with alert, confirm or prompt (the engine's
// question before leaving a page arrives as a confirm).
struct TWVScriptDialog
{
    enum Kind { Alert, Confirm, Prompt };
    Kind kind = Alert;
    QUrl origin;
    QString message;
    QString text;          // a prompt's field: its default in, the answer out
    bool accepted = false; // OK rather than Cancel
    // From the second dialog of a page in a row: the user may stop the page
    // from opening more.
    bool offerToStop = false;
    bool stopMore = false;
    // A confirm or prompt of a tab in the back: answered Cancel at once and
    // only shown.
    bool answeredInBack = false;
};

// The browser's engine page. The page's own dialogs go to a handler that
// shows them inside the tab; without one they are dismissed (the engine's
// default is a box modal to the whole browser, which a page that loops on
// alert would never let go).
class TWVPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using ScriptDialogHandler = std::function<void(TWVScriptDialog &)>;
    // Alerts need no answer: the handler shows them and returns at once;
    // `stopMore` stops the document's further dialogs.
    using AlertHandler = std::function<void(const TWVScriptDialog &, std::function<void()> stopMore)>;

    explicit TWVPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // A page made for a page's request for a new window, bound to it.
    static TWVPage *forNewWindow(QWebEngineProfile *profile, QWebEngineNewWindowRequest &request);

    // Frees a page of a new window. While the print that prepares it is
    // still running, it is freed when that ends: the engine's answer to a
    // print reaches the page by a plain pointer, and takes the whole browser
    // down when the page has gone before it.
    static void release(QWebEnginePage *page);
    // Whether a page of a new window in page process `pid` still waits for
    // its preparing print: the engine's own check stops the browser when
    // that process dies before it has taken the print up.
    static bool preparingInProcess(qint64 pid);
    // Lets the event loop run until no page waits for its print to end, at
    // most `timeoutMs`; before the profiles go.
    static void waitForReleasedPages(int timeoutMs);

    void setScriptDialogHandler(ScriptDialogHandler handler) { m_dialogs = std::move(handler); }
    void setAlertHandler(AlertHandler handler) { m_alerts = std::move(handler); }
    // Whether the user stopped this document's dialogs.
    bool dialogsStopped() const { return m_dialogsStopped; }
    // The user leaves the document (navigates, goes back, reloads or stops):
    // dialogs of its origin are dismissed at once until the next document
    // has loaded, or a page that opens one dialog after another would stop
    // the engine again before the navigation gets anywhere.
    void leaveDocument();

Q_SIGNALS:
    // A sign-in note was logged (SignInScripts::SUBMITTED_NOTE and a token,
    // which SignInKeeper checks).
    void signInSubmitted(const QString &note);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;

private:
    bool ask(TWVScriptDialog &dialog);
    bool mayAsk(const TWVScriptDialog &dialog) const;
    void startDocumentDialogs(); // a new document: no dialogs counted or stopped yet
    void makeWebPreferences();
    bool preparing() const; // its preparing print runs
    void preparingEnded(); // the print answered, or the page process went

    // How long a page that prepared itself waits, once its page process has
    // gone, for the engine's answer to its print to have passed.
    static constexpr int ANSWER_AFTER_PROCESS_GONE_MS = 1000;

    ScriptDialogHandler m_dialogs;
    AlertHandler m_alerts;
    quint64 m_document = 0; // counts the documents dialogs were counted for
    int m_dialogsOfDocument = 0;
    bool m_dialogsStopped = false;
    QString m_leavingOrigin; // empty: not leaving
    bool m_freeWhenReady = false; // released meanwhile
};
