#include "engine/TWVBrowser.h"

#include "engine/SpellCheck.h"

#include "engine/MakerSiteRedirect.h"
#include "engine/ScriptDialogPanel.h"
#include "engine/SignInKeeper.h"
#include "engine/SitePermissionRequests.h"
#include "engine/StoppedPagePanel.h"
#include "engine/TDownloadsFlyout.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVLoader.h"
#include "engine/TWVPage.h"
#include "engine/TWVWindowParent.h"
#include "engine/UnresponsivePageGuard.h"
#include "engine/WebMessageBridge.h"
#include "platform/KeepAlive.h"
#include "platform/StartupTrace.h"
#include "pagerules/FrameAddresses.h"

#include <QBuffer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QIcon>
#include <QApplication>
#include <QAuthenticator>
#include <QContextMenuEvent>
#include <QHash>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QLabel>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QMenu>

// Sees every request of one page on the main thread: fails what would leave
// the machine while offline emulation is on, and hands the requests that the
// view's filters select to its resource handler.
class PageRequestInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    PageRequestInterceptor(TWVBrowser *browser, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_browser(browser)
    {
    }
    bool offline = false;
    bool filterAll = false;
    bool filterImages = false;
    bool filterMedia = false;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (offline && leavesTheMachine(info.requestUrl())) {
            info.block(true);
            return;
        }
        const WebResourceContext context = contextOf(info.resourceType());
        if (!selected(context) || !m_browser->OnWebResourceRequested)
            return;
        WebResourceRequest request;
        request.url = info.requestUrl();
        request.context = context;
        request.type = typeOf(info.resourceType());
        request.firstPartyUrl = info.firstPartyUrl();
        request.initiator = info.initiator();
        request.frameUrl = m_frames.frameOf(request.initiator, request.firstPartyUrl);
        m_browser->OnWebResourceRequested(request);
        if (request.refused) {
            info.block(true);
            return;
        }
        if (request.type == ResourceType::Document)
            m_frames.pageOpened();
        else if (request.type == ResourceType::Subdocument)
            m_frames.frameOpened(request.url);
    }

private:
    static bool leavesTheMachine(const QUrl &url)
    {
        // Loopback stays reachable without any network, so local servers keep working.
        const QString host = url.host();
        if (host == QLatin1String("localhost") || host.startsWith(QLatin1String("127."))
            || host == QLatin1String("::1"))
            return false;
        const QString scheme = url.scheme();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https")
               || scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
    }
    static WebResourceContext contextOf(QWebEngineUrlRequestInfo::ResourceType type)
    {
        switch (type) {
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
            return WebResourceContext::Image;
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
            return WebResourceContext::Media;
        default:
            return WebResourceContext::All;
        }
    }
    static ResourceType typeOf(QWebEngineUrlRequestInfo::ResourceType type)
    {
        using Info = QWebEngineUrlRequestInfo;
        switch (type) {
        case Info::ResourceTypeMainFrame: return ResourceType::Document;
        case Info::ResourceTypeSubFrame: return ResourceType::Subdocument;
        case Info::ResourceTypeStylesheet: return ResourceType::Stylesheet;
        case Info::ResourceTypeScript:
        case Info::ResourceTypeWorker:
        case Info::ResourceTypeSharedWorker:
        case Info::ResourceTypeServiceWorker: return ResourceType::Script;
        case Info::ResourceTypeImage:
        case Info::ResourceTypeFavicon: return ResourceType::Image;
        case Info::ResourceTypeFontResource: return ResourceType::Font;
        case Info::ResourceTypeMedia: return ResourceType::Media;
        case Info::ResourceTypeObject:
        case Info::ResourceTypePluginResource: return ResourceType::Object;
        case Info::ResourceTypeXhr: return ResourceType::XmlHttpRequest;
        case Info::ResourceTypePing:
        case Info::ResourceTypeCspReport: return ResourceType::Ping;
        case Info::ResourceTypeWebSocket: return ResourceType::WebSocket;
        default: return ResourceType::Other;
        }
    }
    bool selected(WebResourceContext context) const
    {
        return filterAll || (filterImages && context == WebResourceContext::Image)
               || (filterMedia && context == WebResourceContext::Media);
    }

    TWVBrowser *m_browser;
    // The engine names only the origin of the document behind a request.
    FrameAddresses m_frames;
};

// The engine view, telling its browser when the page's context menu is asked for.
class TWVEngineView final : public QWebEngineView
{
public:
    TWVEngineView(TWVBrowser *browser, QWidget *parent)
        : QWebEngineView(parent)
        , m_browser(browser)
    {
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QPointer<TWVBrowser> browser(m_browser);
        QPointer<TWVEngineView> self(this);
        if (browser)
            Q_EMIT browser->ContextMenuRequested();
        if (!self)
            return;
        QMenu *menu = createStandardContextMenu();
        SpellCheck::addToContextMenu(menu, this);
        menu->popup(event->globalPos());
    }

private:
    QPointer<TWVBrowser> m_browser;
};

namespace {

QHash<const QWebEnginePage *, QPointer<TWVBrowser>> &pageOwners()
{
    static QHash<const QWebEnginePage *, QPointer<TWVBrowser>> owners;
    return owners;
}

} // namespace

TWVBrowser::TWVBrowser(QObject *parent)
    : QObject(parent)
{
}

TWVBrowser::~TWVBrowser()
{
    auto &owners = pageOwners();
    for (auto it = owners.begin(); it != owners.end();)
        it = it.value() == this || !it.value() ? owners.erase(it) : std::next(it);
}

TWVBrowser *TWVBrowser::owning(const QWebEnginePage *page)
{
    return page ? pageOwners().value(page).data() : nullptr;
}

void TWVBrowser::registerPage(QWebEnginePage *page)
{
    pageOwners().insert(page, this);
    connect(page, &QObject::destroyed, this, [page] { pageOwners().remove(page); });
}

void TWVBrowser::AdoptPage(std::shared_ptr<TWVPendingPage> page)
{
    if (!page || !page->page() || m_view)
        return;
    m_adopted = std::move(page);
    registerPage(m_adopted->page());
    // The page already loads what it was opened for: its requests and the
    // engine's questions about them reach this view's handlers from now on,
    // not only once the view exists.
    wireRequestHandling(m_adopted->page());
}

void TWVBrowser::wireRequestHandling(QWebEnginePage *page)
{
    if (m_interceptor)
        return;
    connectRequestEvents(page);
    m_interceptor = new PageRequestInterceptor(this, page);
    m_interceptor->offline = m_offline;
    page->setUrlRequestInterceptor(m_interceptor);
}

QWebEnginePage *TWVBrowser::page() const
{
    if (m_view)
        return m_view->page();
    return m_adopted ? m_adopted->page() : nullptr;
}

QWebEngineProfile *TWVBrowser::profile() const
{
    return page() ? page()->profile() : nullptr;
}

void TWVBrowser::CreateBrowser(TWVWindowParent *host)
{
    if (m_creationRequested)
        return;
    m_creationRequested = true;
    QPointer<TWVWindowParent> guardedHost(host);
    // The engine completes creation later on the main thread; a host that is
    // gone by then (its tab was closed) is skipped.
    QMetaObject::invokeMethod(this, [this, guardedHost] { createView(guardedHost); },
                              Qt::QueuedConnection);
}

void TWVBrowser::createView(QPointer<TWVWindowParent> host)
{
    markStartup("a view is created");
    if (!host)
        return;
    if (!GlobalWebView2Loader || !GlobalWebView2Loader->Initialized()) {
        Q_EMIT InitializationError(tr("The browser engine is not available."));
        return;
    }
    QWebEngineProfile *profile = IsInPrivateModeEnabled ? GlobalWebView2Loader->privateProfile()
                                                        : GlobalWebView2Loader->profile();
    auto *view = new TWVEngineView(this, host);
    QWebEnginePage *page = m_adopted ? m_adopted->take() : nullptr;
    m_adopted.reset();
    if (page) {
        // A page of a new window goes with its view, but through release:
        // it may still be printing its preparing PDF.
        connect(view, &QObject::destroyed, page, [page] { TWVPage::release(page); });
    } else {
        page = new TWVPage(profile, view);
    }
    if (auto *own = qobject_cast<TWVPage *>(page)) {
        QPointer<TWVWindowParent> dialogHost(host);
        own->setScriptDialogHandler([dialogHost](TWVScriptDialog &dialog) {
            ScriptDialogPanel::run(dialogHost, dialog);
        });
        own->setAlertHandler([dialogHost](const TWVScriptDialog &dialog, std::function<void()> stopMore) {
            ScriptDialogPanel::showAlert(dialogHost, dialog, std::move(stopMore));
        });
    }
    view->setPage(page);
    markStartup("its page is made");
    m_host = host;
    m_guard = new UnresponsivePageGuard(page, host);
    registerPage(page);
    wireRequestHandling(page);
    m_sitePermissions = new SitePermissionRequests(page);
    connect(m_sitePermissions, &SitePermissionRequests::questionAsked, this,
            &TWVBrowser::SitePermissionQuestionAsked);
    QPointer<TWVBrowser> autosaveOf(this);
    auto *signIns = new SignInKeeper(page, GlobalWebView2Loader->passwords(), [autosaveOf] {
        return autosaveOf && autosaveOf->PasswordAutosaveEnabled();
    });
    connect(signIns, &SignInKeeper::saved, this, &TWVBrowser::SignInSaved);
    connect(signIns, &SignInKeeper::notSaved, this, &TWVBrowser::SignInNotSaved);
    page->setAudioMuted(GlobalWebView2Loader->Options.muteAudio);

    m_statusBubble = new QLabel(view);
    m_statusBubble->setObjectName(QStringLiteral("statusBubble"));
    m_statusBubble->setStyleSheet(QStringLiteral(
        "background:#F0F0F0;color:#202020;border:1px solid #A0A0A0;padding:1px 4px;"));
    m_statusBubble->hide();

    connect(page, &QWebEnginePage::loadingChanged, this, &TWVBrowser::onLoadingChanged);
    watchPageProcess(page);
    connect(page, &QWebEnginePage::urlChanged, this, [this, page](const QUrl &url) {
        if (!m_ownLocalPage.isEmpty() && url != m_ownLocalPage) {
            m_ownLocalPage.clear();
            page->settings()->resetAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls);
        }
    });
    connect(page, &QWebEnginePage::urlChanged, this, &TWVBrowser::SourceChanged);
    connect(page, &QWebEnginePage::titleChanged, this, &TWVBrowser::DocumentTitleChanged);
    connect(page, &QWebEnginePage::linkHovered, this, &TWVBrowser::onLinkHovered);
    connect(page, &QWebEnginePage::iconChanged, this, &TWVBrowser::FaviconChanged);
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                request.accept();
                Q_EMIT ContainsFullScreenElementChanged(request.toggleOn());
            });
    QPointer<TWVBrowser> messagesTo(this);
    m_messages = WebMessageBridge::install(page, [messagesTo](const QString &json) {
        if (messagesTo)
            Q_EMIT messagesTo->WebMessageReceived(json);
    });
    connect(m_messages, &WebMessageBridge::documentReadyAnnounced, this, &TWVBrowser::DOMContentLoaded);

    m_view = view;
    connectOutputEvents();
    connectFindEvents();
    // The view's focus goes to an inner widget the engine creates later;
    // any focus arriving inside the view counts.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_view && now && (now == m_view || m_view->isAncestorOf(now)))
            Q_EMIT GotFocus();
    });
    host->setEngineView(view);
    // The frame's set-up runs inside AfterCreated and lets pending events run;
    // a tab closed at one of those points frees this object with it.
    QPointer<TWVBrowser> self(this);
    markStartup("its frame is set up");
    Q_EMIT AfterCreated();
    markStartup("the frame is set up");
    if (self && m_view && !DefaultURL.isEmpty())
        Navigate(DefaultURL);
}

SitePermissionRequests *TWVBrowser::sitePermissions() const
{
    return m_sitePermissions;
}

bool TWVBrowser::Initialized() const
{
    return !m_view.isNull();
}

QWebEngineView *TWVBrowser::view() const
{
    return m_view;
}

QWidget *TWVBrowser::viewWidget() const
{
    return view();
}

void TWVBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        markStartup("a page starts loading");
        m_navigating = true;
        Q_EMIT NavigationStarting(MakerSiteRedirect::makerAddressOf(info.url()));
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        markStartup("a page has loaded");
        m_navigating = false;
        Q_EMIT NavigationCompleted(true, MakerSiteRedirect::makerAddressOf(info.url()));
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_navigating = false;
        Q_EMIT NavigationCompleted(false, MakerSiteRedirect::makerAddressOf(info.url()));
        break;
    }
}

void TWVBrowser::onLinkHovered(const QString &url)
{
    if (m_statusBarEnabled && m_statusBubble && m_view) {
        m_statusBubble->setText(url);
        m_statusBubble->adjustSize();
        m_statusBubble->move(0, m_view->height() - m_statusBubble->height());
        m_statusBubble->setVisible(!url.isEmpty());
    }
    Q_EMIT StatusTextChanged(url);
}

void TWVBrowser::Navigate(const QString &address)
{
    // The engine reserves "about:"; the flags page is one of ours.
    if (address.compare(QLatin1String("about://flags/"), Qt::CaseInsensitive) == 0
        || address.compare(QLatin1String("about://flags"), Qt::CaseInsensitive) == 0) {
        Navigate(QUrl(QStringLiteral("edge://flags")));
        return;
    }
    Navigate(QUrl(address));
}

void TWVBrowser::leavePageDialogs()
{
    if (auto *own = qobject_cast<TWVPage *>(page()))
        own->leaveDocument();
    ScriptDialogPanel::dismissAll(m_host);
    // The browser moves the page on the user's word (an address, a reload,
    // back or forward): downloads are counted anew.
    if (m_sitePermissions)
        m_sitePermissions->tabMovedOn();
}

void TWVBrowser::Navigate(const QUrl &url)
{
    leavePageDialogs();
    if (!m_view) {
        if (QWebEnginePage *waiting = page())
            waiting->setUrl(url);
        return;
    }
    Q_EMIT NavigateRequested(url);
    markStartup("navigation asked");
    actOnPage([view = m_view, url] {
        if (view)
            view->setUrl(url);
    });
}

void TWVBrowser::NavigateOwnLocalPage(const QUrl &fileUrl)
{
    if (QWebEnginePage *target = page()) {
        m_ownLocalPage = fileUrl;
        target->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    }
    Navigate(fileUrl);
}

void TWVBrowser::actOnPage(std::function<void()> action)
{
    if (m_guard)
        m_guard->act(std::move(action));
    else
        action();
}

void TWVBrowser::triggerOnPage(int action)
{
    if (!m_view)
        return;
    actOnPage([view = m_view, action] {
        if (view)
            view->page()->triggerAction(QWebEnginePage::WebAction(action));
    });
}

void TWVBrowser::UserCameToPage()
{
    if (m_guard)
        m_guard->userCameToPage();
}

void TWVBrowser::PageClosing()
{
    Stop();
    if (m_guard)
        m_guard->pageClosing();
}

void TWVBrowser::Stop()
{
    leavePageDialogs();
    if (m_view)
        m_view->page()->triggerAction(QWebEnginePage::Stop);
}

void TWVBrowser::Refresh()
{
    leavePageDialogs();
    triggerOnPage(QWebEnginePage::Reload);
}

void TWVBrowser::RefreshIgnoreCache()
{
    leavePageDialogs();
    triggerOnPage(QWebEnginePage::ReloadAndBypassCache);
}

void TWVBrowser::GoBack()
{
    leavePageDialogs();
    triggerOnPage(QWebEnginePage::Back);
}

void TWVBrowser::GoForward()
{
    leavePageDialogs();
    triggerOnPage(QWebEnginePage::Forward);
}

QString TWVBrowser::Source() const
{
    return page() ? MakerSiteRedirect::makerAddressOf(page()->url()).toString() : QString();
}

QString TWVBrowser::DocumentTitle() const
{
    return m_view ? m_view->title() : QString();
}

QString TWVBrowser::UserAgent() const
{
    return profile() ? profile()->httpUserAgent() : QString();
}

QString TWVBrowser::DefaultDownloadFolderPath() const
{
    return profile() ? profile()->downloadPath() : QString();
}

void TWVBrowser::SetDefaultDownloadFolderPath(const QString &folder)
{
    if (profile())
        profile()->setDownloadPath(folder);
}

bool TWVBrowser::SetZoomPercent(qint64 percent)
{
    if (!m_view || percent < 25 || percent > 500)
        return false;
    m_view->setZoomFactor(double(percent) / 100.0);
    return true;
}

double TWVBrowser::ZoomPercent() const
{
    return m_view ? m_view->zoomFactor() * 100.0 : 100.0;
}

void TWVBrowser::SetStatusBarEnabled(bool on)
{
    m_statusBarEnabled = on;
    if (!on && m_statusBubble)
        m_statusBubble->hide();
}

void TWVBrowser::EnableScriptsAndDialogs()
{
    if (!m_view)
        return;
    QWebEngineSettings *s = m_view->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    // Pages may not write the user's clipboard behind their back.
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
}

void TWVBrowser::SetMuted(bool muted)
{
    if (page())
        page()->setAudioMuted(muted);
}

void TWVBrowser::SetOfflineEmulation(bool offline)
{
    m_offline = offline;
    if (m_interceptor)
        m_interceptor->offline = offline;
}

void TWVBrowser::AddWebResourceRequestedFilter(const QString &uriPattern,
                                               WebResourceContext context)
{
    // The browser only ever filters with "*": every address.
    if (!m_interceptor || uriPattern != QLatin1String("*"))
        return;
    switch (context) {
    case WebResourceContext::All: m_interceptor->filterAll = true; break;
    case WebResourceContext::Image: m_interceptor->filterImages = true; break;
    case WebResourceContext::Media: m_interceptor->filterMedia = true; break;
    }
}

bool TWVBrowser::PostWebMessageAsJson(const QString &json)
{
    return m_messages && m_messages->postAsJson(json);
}

void TWVBrowser::GetFavicon()
{
    // Answered later, like the engine's own icon request; the view may be
    // gone by then.
    QPointer<TWVBrowser> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            QWebEnginePage *page = self->page();
            if (!page) {
                Q_EMIT self->GetFaviconCompleted(false, {});
                return;
            }
            QByteArray png;
            const QIcon icon = page->icon();
            if (!icon.isNull()) {
                QSize largest;
                for (const QSize &size : icon.availableSizes())
                    if (size.width() * size.height() > largest.width() * largest.height())
                        largest = size;
                const QPixmap pixmap = icon.pixmap(largest.isValid() ? largest : QSize(32, 32));
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                pixmap.save(&buffer, "PNG");
            }
            Q_EMIT self->GetFaviconCompleted(true, png);
        },
        Qt::QueuedConnection);
}

void TWVBrowser::watchPageProcess(QWebEnginePage *page)
{
    // The engine reports the process id as 0 once the process is gone.
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, [this](qint64 pid) {
        if (pid > 0)
            m_pageProcessId = pid;
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, page](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                using Reason = StoppedPagePanel::Reason;
                const bool stoppedByUser = m_guard && m_guard->takeStoppedByUser();
                const Reason reason = stoppedByUser ? Reason::StoppedByUser
                                      : status == QWebEnginePage::CrashedTerminationStatus ? Reason::Crashed
                                      : status == QWebEnginePage::KilledTerminationStatus ? Reason::Killed
                                      : status == QWebEnginePage::AbnormalTerminationStatus ? Reason::Abnormal
                                                                                            : Reason::Normal;
                m_navigating = false;
                ScriptDialogPanel::dismissAll(m_host);
                QPointer<QWebEnginePage> guarded(page);
                StoppedPagePanel::showOver(m_host, reason, exitCode, page->url(), m_pageProcessId,
                                           [guarded] {
                                               if (guarded)
                                                   guarded->triggerAction(QWebEnginePage::Reload);
                                           });
                Q_EMIT PageProcessStopped();
            });
    connect(page, &QWebEnginePage::loadStarted, this, [this] { StoppedPagePanel::removeFrom(m_host); });
}

void TWVBrowser::ExecuteScript(const QString &script, qint64 executionId)
{
    if (!page())
        return;
    QPointer<TWVBrowser> self(this);
    page()->runJavaScript(script, [self, executionId](const QVariant &result) {
        if (self)
            Q_EMIT self->ExecuteScriptCompleted(executionId, result);
    });
}

void TWVBrowser::connectRequestEvents(QWebEnginePage *page)
{
    connect(page, &QWebEnginePage::newWindowRequested, this, &TWVBrowser::onNewWindowRequested);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &TWVBrowser::WindowCloseRequested);
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *authenticator) {
                // The sign-in prompt runs while the engine waits in this call.
                KeepAlive::Scope inCall(m_host);
                TWVAuthRequest args;
                args.uri = url;
                args.realm = authenticator->realm();
                args.Cancel = true; // unless a handler answers
                Q_EMIT BasicAuthenticationRequested(args);
                if (args.Cancel) {
                    // An empty authenticator cancels: the page gets the server's answer.
                    *authenticator = QAuthenticator();
                    return;
                }
                authenticator->setUser(args.UserName);
                authenticator->setPassword(args.Password);
            });
    connect(page, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError &error) {
                if (!error.isOverridable())
                    return; // refused by the engine, nothing to ask
                QWebEngineCertificateError held = error;
                held.defer();
                Q_EMIT ServerCertificateErrorDetected(std::make_shared<TWVCertificateError>(
                    error.url(), error.description(), [held](bool allow) mutable {
                        if (allow)
                            held.acceptCertificate();
                        else
                            held.rejectCertificate();
                    }));
            });
}

void TWVBrowser::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    QPointer<QWebEngineProfile> profile = page() ? page()->profile() : nullptr;
    TWVNewWindowRequest args;
    args.uri = request.requestedUrl().toString();
    args.geometry = request.requestedGeometry();
    args.userInitiated = request.isUserInitiated();
    bool bound = false;
    args.bindToNewPage = [&request, &bound, profile]() -> std::shared_ptr<TWVPendingPage> {
        if (bound || !profile)
            return nullptr;
        bound = true;
        return std::make_shared<TWVPendingPage>(TWVPage::forNewWindow(profile, request));
    };
    // The handlers let other events run while the engine waits in this call:
    // the tab whose page asks must stay until it returns.
    KeepAlive::Scope inCall(m_host);
    Q_EMIT NewWindowRequested(args);
    args.bindToNewPage = nullptr;
    if (bound || args.Handled || !profile)
        return;
    TPopupWindow::open(profile, request);
}

void TWVBrowser::raiseDownloadStarting(TWVDownloadStarting &args)
{
    Q_EMIT DownloadStarting(args);
}

void TWVBrowser::OpenDefaultDownloadDialog()
{
    if (!m_host || !GlobalWebView2Loader)
        return;
    if (!m_flyout)
        m_flyout = new TDownloadsFlyout(GlobalWebView2Loader->downloads(), m_host);
    m_flyout->open();
}

void TWVBrowser::CloseDefaultDownloadDialog()
{
    if (m_flyout)
        m_flyout->hide();
}

bool TWVBrowser::IsDefaultDownloadDialogOpen() const
{
    return m_flyout && m_flyout->isVisible();
}
