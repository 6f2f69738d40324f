/*
 * Shared fixture and helpers for the browser's GUI tests. The constructor points the site
 * addresses at the local test server, adds a search-engine route to it, and replaces application
 * quit, program launching and connectivity with recording hooks; the destructor puts them back
 * after closing the window and the loader. A test normally calls startEngine, then openMainWindow
 * or openWindowOn, and then the waits; waitForTabs and waitForLoaded poll through waitUntil. The
 * free helpers run script in a tab, build small encoded images, list tab ids and menu captions,
 * and send key or mouse events straight to a page's focus proxy.
 */
#include "support/BrowserFixture.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/MakerSiteRedirect.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "pagerules/MakerSite.h"
#include "platform/Connectivity.h"
#include "platform/EventLoop.h"
#include "platform/Launcher.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

// The script runs asynchronously; the callback stores the result, and waitUntil pumps events for
// up to 10 s. If no answer arrives in time, the result is an invalid QVariant.
QVariant evaluateScript(TBrowserTab *tab, const QString &script)
{
    QVariant result;
    bool done = false;
    tab->FBrowser->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    waitUntil([&] { return done; }, 10000);
    return result;
}

// Builds a 16x16 image filled with one colour and encodes it in the given format. QImage::save
// writes nothing for an unsupported format, so the bytes come back empty.
QByteArray encodedImage(const QColor &colour, const char *format)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QList<quint32> tabIds(TfrmParent *w)
{
    QList<quint32> ids;
    for (int i = 0; i < w->tabCount(); ++i)
        ids << w->tabAt(i)->FTabID;
    return ids;
}

// These statics are reachable from the capture-free hooks set in the constructor. Nothing shown
// here resets them, so their values carry over from one fixture to the next.
int BrowserFixture::quitRequests = 0;
QList<QPair<QString, QStringList>> BrowserFixture::launches;

BrowserFixture::BrowserFixture()
{
    // Site addresses and the search engine both point at the local test server, whose search route
    // echoes the escaped query.
    MakerSite::setBaseUrl(server.url(QStringLiteral("/")).toString());
    MakerSite::setSearchEngineUrl(server.url(QStringLiteral("/search-engine?q=")).toString());
    server.route(QStringLiteral("/search-engine"), [](const HttpRequest &request) {
        return HttpResponse::page(QStringLiteral("Results for ") + request.query().toHtmlEscaped());
    });
    setApplicationQuitHandlerForTesting([] { ++quitRequests; });
    setLauncherForTesting([](const QString &program, const QStringList &arguments) {
        launches.append({program, arguments});
        return true;
    });
    // A fixed connectivity override is set for the fixture's life; the destructor passes -1.
    setConnectivityOverrideForTesting(1);
}

// The window is closed before the loader is deleted. The global loader pointer is cleared only if
// it still points at this fixture's loader.
BrowserFixture::~BrowserFixture()
{
    destroyMainWindow();
    if (loader) {
        if (GlobalWebView2Loader == loader)
            GlobalWebView2Loader = nullptr;
        delete loader;
    }
    setApplicationQuitHandlerForTesting(nullptr);
    setLauncherForTesting(nullptr);
    setConnectivityOverrideForTesting(-1);
}

// The loader is created once and reused, but StartWebView2 runs on every call. The result is false
// if neither initialisation nor an error came within 5 s.
bool BrowserFixture::startEngine()
{
    if (!loader) {
        loader = new TWVLoader;
        loader->UserDataFolder = QDir(exeDir.path()).filePath(QStringLiteral("Tarvolo Cache"));
        loader->AreBrowserExtensionsEnabled = true; // as start-up sets it
        GlobalWebView2Loader = loader;
    }
    loader->StartWebView2();
    waitUntil([this] { return loader->Initialized() || loader->InitializationError(); }, 5000);
    return loader->Initialized();
}

// Any earlier window is destroyed first, so at most one main window exists at a time; the
// arguments are set before the window is shown.
TfrmParent *BrowserFixture::openMainWindow(const QStringList &arguments, bool show)
{
    destroyMainWindow();
    m_window = std::make_unique<TfrmParent>();
    m_window->commandLineArguments = arguments;
    m_window->resize(1200, 800);
    if (show)
        m_window->show();
    return m_window.get();
}

void BrowserFixture::destroyMainWindow()
{
    // Five rounds of pending messages are dispatched after the window goes.
    m_window.reset();
    // Let the engine finish tearing down the pages before the next window.
    for (int i = 0; i < 5; ++i)
        dispatchPendingMessages();
}

bool BrowserFixture::waitForTabs(int count, int timeoutMs)
{
    // This is ready only when the window has exactly count tabs and every tab's frame reports
    // initialised; fewer or more tabs keep waiting.
    auto allReady = [this, count] {
        if (!m_window || m_window->tabCount() != count)
            return false;
        for (int i = 0; i < count; ++i) {
            TBrowserTab *tab = m_window->tabAt(i);
            if (!tab || !tab->FBrowserFrame || !tab->FBrowserFrame->GetInitialized())
                return false;
        }
        return true;
    };
    return waitUntil(allReady, timeoutMs);
}

// Returns nullptr if the tab or the load times out; otherwise it also waits for the frame's
// new-tab button to be enabled before handing the tab back.
TBrowserTab *BrowserFixture::openWindowOn(const QUrl &url)
{
    TfrmParent *w = openMainWindow({url.toString()});
    if (!waitForTabs(1))
        return nullptr;
    TBrowserTab *tab = w->activeTab();
    if (!waitForLoaded(tab, url))
        return nullptr;
    waitUntil([tab] { return tab->FBrowserFrame->btnNewTab->isEnabled(); });
    return tab;
}

bool BrowserFixture::waitForLoaded(TBrowserTab *tab, const QUrl &url, int timeoutMs)
{
    // The address and a title are there as soon as the load is asked for
    // (the title is the address until the page names itself), before the
    // engine reports that the load started; only a committed entry in the
    // page's history tells that the load got under way.
    auto loaded = [tab, url] {
        if (!tab || !tab->FBrowser || !tab->FBrowser->view())
            return false;
        QWebEnginePage *page = tab->FBrowser->view()->page();
        const QWebEngineHistoryItem committed = page->history()->currentItem();
        // Both the page address and the committed entry are compared through makerAddressOf, and
        // the page must not be navigating and must have a non-empty title.
        return MakerSiteRedirect::makerAddressOf(page->url()) == url && committed.isValid()
               && MakerSiteRedirect::makerAddressOf(committed.url()) == url
               && !tab->FBrowser->IsNavigating() && page->title() != QString();
    };
    return waitUntil(loaded, timeoutMs);
}

// The press goes to the page's focus proxy and waits up to 5 s for acceleratorKeyHandled. Then the
// release is sent, with an optional wait for the second signal. A failed QVERIFY returns only from
// this helper, so callers keep running.
void pressInPage(TBrowserTab *tab, int key, Qt::KeyboardModifiers modifiers, bool untilReleaseSeen)
{
    QWidget *page = tab->FBrowser->view()->focusProxy();
    QSignalSpy handled(tab->FBrowserFrame, &TFrameChild::acceleratorKeyHandled);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(page, &press);
    QVERIFY(waitUntil([&] { return !handled.isEmpty(); }, 5000));
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(page, &release);
    if (untilReleaseSeen)
        QVERIFY(waitUntil([&] { return handled.size() >= 2; }, 5000));
}

void clickInPage(TBrowserTab *tab, const QString &elementId)
{
    // The element's centre is taken from getBoundingClientRect in the page's coordinates; press
    // and release are then sent at that point to the focus proxy.
    const QVariantList centre =
        evaluateScript(tab, QStringLiteral("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                           "(document.getElementById('%1').getBoundingClientRect())")
                                .arg(elementId))
            .toList();
    QCOMPARE(centre.size(), 2);
    QWidget *page = tab->FBrowser->view()->focusProxy();
    QVERIFY(page);
    const QPointF at(centre.at(0).toDouble(), centre.at(1).toDouble());
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, page->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &event);
    }
}

// Separators are listed as "-" so that a whole menu compares as one list.
QStringList menuCaptions(QMenu *menu)
{
    QStringList out;
    for (QAction *action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}
