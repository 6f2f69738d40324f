#pragma once

#include "platform/PrintHeaderFooter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "engine/TWVRequests.h"
#include "engine/WebResourceRequest.h"

class QIODevice;
#include <memory>

class QLabel;
class QPageLayout;
class QPrinter;
class QTemporaryDir;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class QWebEngineNewWindowRequest;
class TDownloadsFlyout;
class TWVWindowParent;
class SitePermissionQuestion;
class SitePermissionRequests;
class SavedSignInNotice;

// One engine view and the operations the frame drives it with. The view is
// created inside a host window on the shared environment; creation completes
// asynchronously and is reported by AfterCreated (or InitializationError).
class TWVBrowser : public QObject
{
    Q_OBJECT
public:
    explicit TWVBrowser(QObject *parent = nullptr);
    ~TWVBrowser() override;

    QString DefaultURL;
    bool IsInPrivateModeEnabled = false;

    void CreateBrowser(TWVWindowParent *host);
    bool Initialized() const;
    QWebEngineView *view() const;
    // The same view as a plain widget, for code that only places and focuses it.
    QWidget *viewWidget() const;
    QWebEnginePage *page() const;
    QWebEngineProfile *profile() const;

    void Navigate(const QString &address);
    void Navigate(const QUrl &url);
    // Opens a page the browser itself wrote into a local file. Unlike other
    // local files, such a page may show pictures and media from the web (the
    // media player's play page does); the permission ends as soon as the tab
    // shows another address.
    void NavigateOwnLocalPage(const QUrl &fileUrl);
    void Stop();
    // The user came to this tab: a page that does not answer offers to be stopped.
    void UserCameToPage();
    // The tab goes: its dialogs are dismissed, and a page that does not
    // answer has its process ended rather than left spinning.
    void PageClosing();
    void Refresh();
    void RefreshIgnoreCache();
    void GoBack();
    void GoForward();
    bool IsNavigating() const { return m_navigating; }
    // The page's address; for the maker's pages built into the browser, the
    // maker's address they stand for.
    QString Source() const;
    QString DocumentTitle() const;
    QString UserAgent() const;                 // empty before the view exists
    QString DefaultDownloadFolderPath() const; // of the view's profile
    void SetDefaultDownloadFolderPath(const QString &folder);

    // Accepts 25 to 500 percent; anything else is ignored. Returns whether it was applied.
    bool SetZoomPercent(qint64 percent);
    double ZoomPercent() const;

    void SetStatusBarEnabled(bool on);
    bool StatusBarEnabled() const { return m_statusBarEnabled; }
    void SetPasswordAutosaveEnabled(bool on) { m_passwordAutosave = on; }
    bool PasswordAutosaveEnabled() const { return m_passwordAutosave; }
    void EnableScriptsAndDialogs();
    void SetMuted(bool muted);

    // Offline emulation: while on, every request that would leave the machine fails.
    void SetOfflineEmulation(bool offline);
    bool OfflineEmulation() const { return m_offline; }

    void ExecuteScript(const QString &script, qint64 executionId);

    // Web messages: hands JSON text to the page (refused, false, when it is
    // not one JSON value). What the page posts arrives as WebMessageReceived.
    bool PostWebMessageAsJson(const QString &json);

    // Asks for the page's icon; GetFaviconCompleted answers later with the
    // icon as PNG bytes (empty when the page has none), or with ok false
    // when there is no page to ask.
    void GetFavicon();

    // Requests of the page that match a filter reach OnWebResourceRequested
    // (on the main thread, before they go out). Without a filter nothing does.
    void AddWebResourceRequestedFilter(const QString &uriPattern, WebResourceContext context);
    std::function<void(WebResourceRequest &)> OnWebResourceRequested;

    // Snapshot: writes the visible area as PNG into `stream` (not owned) a
    // little later; CapturePreviewCompleted names the capture by the number
    // returned here. A stream that is gone or closed by then fails.
    qint64 CapturePreview(QIODevice *stream);

    // The settings Print and PrintToPdf use: with headers and footers, the
    // title stands in the header in place of the page's own.
    struct PrintSettingsRecord
    {
        QString HeaderTitle;
        bool ShouldPrintHeaderAndFooter = false;
    } PrintSettings;
    // Prints on `printer` (taken over); a print still running keeps going and
    // the new one fails at once. PrintCompleted reports the end.
    void Print(std::unique_ptr<QPrinter> printer);
    // Writes the PDF file as a whole (temporary file, then rename);
    // PrintToPdfCompleted reports the end.
    void PrintToPdf(const QString &path);

    // The page's content; each answers with its completion signal.
    void RetrieveHTML();
    void RetrieveText();
    void RetrieveMHTML();
    // A view made for a page's new window shows the page already bound to
    // that request; until the view exists, navigation goes to that page.
    void AdoptPage(std::shared_ptr<TWVPendingPage> page);
    // The view a page belongs to (also a page waiting for its view), or null.
    static TWVBrowser *owning(const QWebEnginePage *page);

    // The engine starts a download of this view's page: raises
    // DownloadStarting, then opens the downloads flyout unless handled.
    void raiseDownloadStarting(TWVDownloadStarting &args);

    // The questions of the view's page about what its site may do, and the
    // downloads it starts on its own; null before the view exists.
    SitePermissionRequests *sitePermissions() const;

    // The downloads flyout of this view.
    void OpenDefaultDownloadDialog();
    void CloseDefaultDownloadDialog();
    bool IsDefaultDownloadDialogOpen() const;
    TDownloadsFlyout *downloadsFlyout() const { return m_flyout; }

    // Find in page: highlights every occurrence of `text` and moves to the
    // next one (or the previous one). FindTextFinished answers with the
    // active match (1-based, 0 when none) and the number of matches.
    void FindText(const QString &text, bool caseSensitive, bool backward);
    // Ends the search: the highlight and the selection it left go.
    void StopFinding();

Q_SIGNALS:
    void AfterCreated();
    void InitializationError(const QString &message);
    void NavigateRequested(const QUrl &url); // the browser asked for this address
    // The page's process died; the browser's own page now stands over it.
    void PageProcessStopped();
    void NavigationStarting(const QUrl &url);
    void NavigationCompleted(bool success, const QUrl &url);
    // The top document has been parsed; a page may announce this more than once.
    void DOMContentLoaded();
    void SourceChanged(const QUrl &url);
    void DocumentTitleChanged(const QString &title);
    void StatusTextChanged(const QString &text);
    void ExecuteScriptCompleted(qint64 executionId, const QVariant &result);
    void WebMessageReceived(const QString &json);
    void FaviconChanged();
    void GetFaviconCompleted(bool ok, const QByteArray &png);
    void GotFocus();
    void CapturePreviewCompleted(qint64 captureId, bool success);
    void PrintCompleted(bool success);
    void PrintToPdfCompleted(bool success);
    void RetrieveHTMLCompleted(bool success, const QString &html);
    void RetrieveTextCompleted(bool success, const QString &text);
    void RetrieveMHTMLCompleted(bool success, const QString &mhtml);
    // The page entered (true) or left (false) full screen; already granted.
    void ContainsFullScreenElementChanged(bool fullScreen);
    // A key event in the view that the browser may turn into a command. The
    // event goes on to the page all the same.
    void AcceleratorKeyPressed(int key, Qt::KeyboardModifiers modifiers, bool released,
                               bool repeat, bool characterKey, bool f10Down, bool f11Down);
    // Requests the engine puts to the host; each is answered before the
    // handler returns, except the certificate error, which waits for its answer.
    void NewWindowRequested(TWVNewWindowRequest &args);
    void BasicAuthenticationRequested(TWVAuthRequest &args);
    void ServerCertificateErrorDetected(std::shared_ptr<TWVCertificateError> error);
    void DownloadStarting(TWVDownloadStarting &args);
    void WindowCloseRequested();
    void ContextMenuRequested();
    void FindTextFinished(int activeMatch, int numberOfMatches);
    // The page's site asks for something the user has not answered yet.
    void SitePermissionQuestionAsked(SitePermissionQuestion *question);
    // A sign-in submitted in the page was saved in the keyring; or it was
    // not, since no keyring answered.
    void SignInSaved(std::shared_ptr<SavedSignInNotice> notice);
    void SignInNotSaved(const QString &why);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PrintedPageText printedPageText() const;
    QByteArray withPrintSettings(const QByteArray &pdf, const QPageLayout &layout,
                                 const PrintedPageText &text) const;
    void connectOutputEvents();
    void connectFindEvents();
    void watchKeysOf(QObject *widget);
    void onSavePageDownload(QWebEngineDownloadRequest *download);
    void finishMHTML(bool success);

    void createView(QPointer<TWVWindowParent> host);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onLinkHovered(const QString &url);
    void connectRequestEvents(QWebEnginePage *page);
    void wireRequestHandling(QWebEnginePage *page); // once per view
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void registerPage(QWebEnginePage *page);
    void watchPageProcess(QWebEnginePage *page);
    // The user leaves the page: its dialogs are dismissed, and further ones
    // until the next page has loaded.
    void leavePageDialogs();
    // Runs what the user asked of the page; a page that holds it is noticed
    // and can be stopped (UnresponsivePageGuard).
    void actOnPage(std::function<void()> action);
    void triggerOnPage(int action); // a QWebEnginePage::WebAction

    // The view lives inside the host window, which its frame may free at any
    // dispatch point; these follow it instead of dangling.
    QPointer<QWebEngineView> m_view;
    QPointer<QLabel> m_statusBubble;
    class WebMessageBridge *m_messages = nullptr;
    QPointer<class PageRequestInterceptor> m_interceptor;
    bool m_navigating = false;
    QUrl m_ownLocalPage; // the page NavigateOwnLocalPage opened, while it is shown
    bool m_statusBarEnabled = false;
    bool m_passwordAutosave = true;
    bool m_offline = false;
    bool m_creationRequested = false;
    qint64 m_pageProcessId = 0; // the last live process of the page

    qint64 m_lastCaptureId = 0;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QTemporaryDir> m_mhtmlDir; // while an MHTML snapshot is being made
    QString m_mhtmlPath;
    bool m_f10Down = false;
    bool m_findCaseSensitive = false;
    bool m_f11Down = false;
    std::shared_ptr<TWVPendingPage> m_adopted;
    QPointer<TWVWindowParent> m_host;
    QPointer<class UnresponsivePageGuard> m_guard;
    TDownloadsFlyout *m_flyout = nullptr;
    QPointer<SitePermissionRequests> m_sitePermissions;
};
