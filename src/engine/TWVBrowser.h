#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "engine/WebResourceRequest.h"

class QLabel;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class TWVWindowParent;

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
    QWebEnginePage *page() const;
    QWebEngineProfile *profile() const;

    void Navigate(const QString &address);
    void Navigate(const QUrl &url);
    void Stop();
    void Refresh();
    void RefreshIgnoreCache();
    void GoBack();
    void GoForward();
    bool IsNavigating() const { return m_navigating; }
    QString Source() const;
    QString DocumentTitle() const;
    QString UserAgent() const;                 // empty before the view exists
    QString DefaultDownloadFolderPath() const; // of the view's profile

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

Q_SIGNALS:
    void AfterCreated();
    void InitializationError(const QString &message);
    void NavigateRequested(const QUrl &url); // the browser asked for this address
    void NavigationStarting(const QUrl &url);
    void NavigationCompleted(bool success, const QUrl &url);
    void SourceChanged(const QUrl &url);
    void DocumentTitleChanged(const QString &title);
    void StatusTextChanged(const QString &text);
    void ExecuteScriptCompleted(qint64 executionId, const QVariant &result);
    void WebMessageReceived(const QString &json);
    void FaviconChanged();
    void GetFaviconCompleted(bool ok, const QByteArray &png);
    void GotFocus();

private:
    void createView(QPointer<TWVWindowParent> host);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onLinkHovered(const QString &url);

    // The view lives inside the host window, which its frame may free at any
    // dispatch point; these follow it instead of dangling.
    QPointer<QWebEngineView> m_view;
    QPointer<QLabel> m_statusBubble;
    class WebMessageBridge *m_messages = nullptr;
    class PageRequestInterceptor *m_interceptor = nullptr;
    bool m_navigating = false;
    bool m_statusBarEnabled = false;
    bool m_passwordAutosave = true;
    bool m_offline = false;
    bool m_creationRequested = false;
};
