// The main window with real tabs and engine views loading pages from the
// local test server: first tab, placement, closing, shut-down and commands.
#include "pagerules/MakerSite.h"
#include "app/NewWindowScript.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/EventLoop.h"
#include "platform/ExecutableDir.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>
#include <QWebEnginePage>
#include <QWebEngineView>

class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    TfrmParent *openWithTabs(int count, bool nextToCurrent = false)
    {
        TfrmParent *w = fx->openMainWindow();
        w->FNextToCurrentTabPage = nextToCurrent;
        for (int i = 1; i < count; ++i) {
            w->createFrame();
            dispatchPendingMessages();
        }
        fx->waitForTabs(count);
        // Every navigation start writes navigateURL; let the home pages finish
        // loading so a test's own navigateURL is not overwritten before a
        // deferred new tab reads it.
        for (int i = 0; i < w->tabCount(); ++i)
            fx->waitForLoaded(w->tabAt(i), QUrl(w->getHomePage()));
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/a.html", HttpResponse::page("Page A"));
        fx->server.route("/b.html", HttpResponse::page("Page B"));
        fx->server.route("/opener.html", HttpResponse::page("Opener",
            "<script>window.open = function(u, n, f) { window.__opened = u; return null; };</script>"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    void cleanup() { fx->destroyMainWindow(); }

    void firstTabLoadsHomeThenStartAddress()
    {
        const QUrl start = fx->server.url("/a.html");
        QList<QUrl> navigations;
        TfrmParent *w = fx->openMainWindow({start.toString()}, false);
        connect(w, &TfrmParent::tabOpened, this, [&](TBrowserTab *tab) {
            connect(tab->FBrowser, &TWVBrowser::NavigateRequested, this,
                    [&](const QUrl &url) { navigations << url; });
        });
        w->show();
        QVERIFY(fx->waitForTabs(1));
        TBrowserTab *tab = w->tabAt(0);
        QVERIFY(fx->waitForLoaded(tab, start));
        QVERIFY2(navigations.size() >= 2, qPrintable(QDebug::toString(navigations)));
        QCOMPARE(navigations.first(), QUrl(w->getHomePage()));
        QCOMPARE(navigations.last(), start);
        QCOMPARE(tab->FBrowserFrame->Homepage(), start.toString());
        QVERIFY(!w->startup);
    }

    void firstTabWithoutArgumentShowsHomePage()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        QVERIFY(fx->waitForLoaded(w->tabAt(0), QUrl(w->getHomePage())));
        QCOMPARE(w->tabAt(0)->FEditAddress->text(), w->getHomePage());
    }

    void firstTabOpensWhenEnvironmentIsReadyLater()
    {
        // A second loader stands in for an environment that is not ready yet.
        TWVLoader *ready = GlobalWebView2Loader;
        TWVLoader late;
        late.UserDataFolder = fx->exeDir.filePath("Late Cache");
        GlobalWebView2Loader = &late;
        late.OnEnvironmentCreated = [] {
            if (frmParent)
                QMetaObject::invokeMethod(frmParent, &TfrmParent::WVInitializedMsg,
                                          Qt::QueuedConnection);
        };
        TfrmParent *w = fx->openMainWindow({});
        dispatchPendingMessages();
        QCOMPARE(w->tabCount(), 0);
        late.StartWebView2();
        const bool opened = fx->waitForTabs(1);
        fx->destroyMainWindow();
        GlobalWebView2Loader = ready;
        QVERIFY(opened);
    }

    void environmentErrorShowsMessageAndNoTab()
    {
        TWVLoader *ready = GlobalWebView2Loader;
        TWVLoader broken;
        broken.failNextStartForTesting("The engine could not start.");
        broken.StartWebView2();
        QVERIFY(waitUntil([&] { return broken.InitializationError(); }));
        GlobalWebView2Loader = &broken;
        fx->prompts.messages.clear();
        TfrmParent *w = fx->openMainWindow({});
        QTest::qWait(50);
        const int tabs = w->tabCount();
        fx->destroyMainWindow();
        GlobalWebView2Loader = ready;
        QCOMPARE(tabs, 0);
        QCOMPARE(fx->prompts.texts(), QStringList{"The engine could not start."});
    }

    void newTabsAppendOrGoNextToActive()
    {
        TfrmParent *w = openWithTabs(3, false);
        QCOMPARE(w->activeIndex(), 2);
        QCOMPARE(tabIds(w), (QList<quint32>{1, 2, 3}));

        w->FNextToCurrentTabPage = true;
        w->activateTab(0);
        w->navigateURL = fx->server.url("/b.html").toString();
        w->FileNewItemClick();
        QVERIFY(fx->waitForTabs(4));
        QCOMPARE(tabIds(w), (QList<quint32>{1, 4, 2, 3}));
        QCOMPARE(w->activeIndex(), 1);
        QVERIFY(fx->waitForLoaded(w->tabAt(1), fx->server.url("/b.html")));

        // From the last tab the new tab lands right after it, which is last.
        w->activateTab(3);
        w->createFrame();
        QVERIFY(fx->waitForTabs(5));
        QCOMPARE(tabIds(w), (QList<quint32>{1, 4, 2, 3, 5}));
        QCOMPARE(w->activeIndex(), 4);
    }

    void newWindowTabsFollowThePlacementTable_data()
    {
        QTest::addColumn<bool>("contextMenu");
        QTest::addColumn<bool>("nextToCurrent");
        QTest::addColumn<int>("active");
        QTest::addColumn<QList<quint32>>("ids");
        QTest::addColumn<int>("activeAfter");
        QTest::newRow("menu, next") << true << true << 0 << QList<quint32>{1, 3, 2} << 0;
        QTest::newRow("menu, from last") << true << true << 1 << QList<quint32>{1, 2, 3} << 1;
        QTest::newRow("menu, append") << true << false << 0 << QList<quint32>{1, 2, 3} << 0;
        QTest::newRow("page, next") << false << true << 0 << QList<quint32>{1, 3, 2} << 1;
        QTest::newRow("page, from last") << false << true << 1 << QList<quint32>{1, 2, 3} << 2;
        QTest::newRow("page, append") << false << false << 0 << QList<quint32>{1, 2, 3} << 2;
    }
    void newWindowTabsFollowThePlacementTable()
    {
        QFETCH(bool, contextMenu);
        QFETCH(bool, nextToCurrent);
        QFETCH(int, active);
        QFETCH(QList<quint32>, ids);
        QFETCH(int, activeAfter);
        TfrmParent *w = openWithTabs(2);
        w->FNextToCurrentTabPage = nextToCurrent;
        w->activateTab(active);
        w->isContextMenuEnabledParent = contextMenu;
        w->navigateURL = fx->server.url("/a.html").toString();
        w->CreateNewTab(std::make_unique<NewWindowArgs>());
        QCOMPARE(tabIds(w), ids);
        QCOMPARE(w->activeIndex(), activeAfter);
        QVERIFY(!w->isContextMenuEnabledParent);
        QVERIFY(fx->waitForTabs(3));
    }

    void closeTabChoosesTheNextActive()
    {
        TfrmParent *w = openWithTabs(4);
        // Closing the active tab: its right neighbour takes over.
        w->activateTab(1);
        w->closeTab(1);
        QCOMPARE(tabIds(w), (QList<quint32>{1, 3, 4}));
        QCOMPARE(w->activeTab()->FTabID, 3u);
        // A tab left of the active one: the same tab stays active.
        w->closeTab(0);
        QCOMPARE(tabIds(w), (QList<quint32>{3, 4}));
        QCOMPARE(w->activeTab()->FTabID, 3u);
        // The active last tab: the new last tab.
        w->activateTab(1);
        w->closeTab(1);
        QCOMPARE(tabIds(w), (QList<quint32>{3}));
        QCOMPARE(w->activeIndex(), 0);
        // Out of range: nothing changes, flags are restored.
        w->closeTab(5);
        w->closeTab(-1);
        QCOMPARE(w->tabCount(), 1);
        QVERIFY(!w->tabExit);
        QVERIFY(w->btnTabClose->isEnabled());
        // Identifiers are never reused.
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        QCOMPARE(tabIds(w), (QList<quint32>{3, 5}));
    }

    void closingTheLastTabClosesTheWindow()
    {
        TfrmParent *w = openWithTabs(1);
        const int quits = BrowserFixture::quitRequests;
        w->closeTab(0);
        QVERIFY(w->appExit);
        QVERIFY(!w->isVisible());
        QCOMPARE(BrowserFixture::quitRequests, quits + 1);
    }

    void closeAllTabsKeepsTheFirst()
    {
        TfrmParent *w = openWithTabs(4);
        w->closeAllTabs();
        QCOMPARE(tabIds(w), (QList<quint32>{1}));
    }

    void tabsClosedAtEveryStageOfCreation()
    {
        TfrmParent *w = openWithTabs(1);
        // Stage by stage: requested, sheet made, view requested, view created.
        for (int stage = 0; stage < 6; ++stage) {
            w->navigateURL = fx->server.url("/a.html").toString();
            w->createFrame();
            for (int step = 0; step < stage; ++step)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            w->closeTab(w->tabCount() - 1);
            QTest::qWait(20);
            QVERIFY(w->tabCount() >= 1);
        }
        // Whatever was still queued has run or been dropped; the browser lives on.
        QTest::qWait(300);
        w->createFrame();
        QVERIFY(fx->waitForTabs(w->tabCount() >= 2 ? w->tabCount() : 2));
        QVERIFY(!w->appExit);
    }

    void tabClosedFromInsideEveryDispatchPointOfItsStart()
    {
        // A tab may be closed (its floating close button clicked) whenever the
        // browser lets pending events run: while its view is being set up, and
        // inside the start and end of its first navigation. Close it at the
        // n-th such point after it opened, for every n until it loads untouched.
        TfrmParent *w = openWithTabs(1);
        const QUrl page = fx->server.url("/b.html");
        bool loadedUntouched = false;
        int n = 1;
        for (; n <= 80 && !loadedUntouched; ++n) {
            QPointer<TBrowserTab> tab;
            bool closed = false;
            int seen = 0;
            const auto opened = connect(w, &TfrmParent::tabOpened, this,
                                        [&](TBrowserTab *t) { tab = t; });
            setDispatchObserverForTesting([&] {
                if (!tab || ++seen < n)
                    return;
                setDispatchObserverForTesting({});
                closed = true;
                for (int i = 0; i < w->tabCount(); ++i)
                    if (w->tabAt(i) == tab)
                        w->closeTab(i);
            });
            w->navigateURL = page.toString();
            w->createFrame();
            const bool settled = waitUntil([&] {
                if (closed)
                    return tab.isNull();
                return tab && tab->FBrowser->Source() == page.toString()
                       && !tab->FBrowser->IsNavigating();
            });
            setDispatchObserverForTesting({});
            disconnect(opened);
            QVERIFY2(settled, qPrintable(QString("closing at dispatch point %1").arg(n)));
            loadedUntouched = !closed;
            QCOMPARE(w->tabCount(), closed ? 1 : 2);
            if (!closed)
                w->closeTab(1);
            QTest::qWait(20); // whatever the closed tab had queued runs now
        }
        QVERIFY2(loadedUntouched, "more dispatch points than the test allows for");
        QVERIFY(n > 5);
        QVERIFY(!w->appExit);
        QCOMPARE(w->tabCount(), 1);
    }

    void newTabLoadsItsOwnAddressWhileAnotherTabNavigates()
    {
        // Every navigation that starts in any tab sets the window's
        // navigateURL, at any point where the browser lets events run; a tab
        // opened for an address of its own (a restored tab while the first
        // one starts its home page) still loads that address.
        TfrmParent *w = openWithTabs(1);
        const QString page = fx->server.url("/b.html").toString();
        const QString other = fx->server.url("/a.html").toString();
        QPointer<TBrowserTab> tab;
        bool setUp = false;
        const auto opened = connect(w, &TfrmParent::tabOpened, this, [&](TBrowserTab *t) {
            tab = t;
            connect(t->FBrowserFrame, &TFrameChild::setupFinished, this, [&] { setUp = true; });
        });
        setDispatchObserverForTesting([&] {
            if (!setUp)
                w->navigateURL = other;
        });
        w->newTab(page);
        const bool settled = waitUntil([&] { return setUp; });
        setDispatchObserverForTesting({});
        disconnect(opened);
        QVERIFY(settled);
        QVERIFY(fx->waitForLoaded(tab, QUrl(page)));
        QTest::qWait(300); // a second navigation would have started by now
        QCOMPARE(tab->FBrowser->Source(), page);
        w->closeTab(w->tabCount() - 1);
    }

    void closeStepThenRestartRelaunchesTheExecutable()
    {
        TfrmParent *w = openWithTabs(2);
        BrowserFixture::launches.clear();
        w->CloseAllWindows1Click();
        QVERIFY(w->refreshRestart);
        QVERIFY(w->appExit);
        QVERIFY(BrowserFixture::launches.isEmpty()); // only when the window is destroyed
        fx->destroyMainWindow();
        QCOMPARE(BrowserFixture::launches.size(), 1);
        QCOMPARE(BrowserFixture::launches[0].first, executablePath());
        QVERIFY(BrowserFixture::launches[0].second.isEmpty());
    }

    void closeStepSetsAppExitBeforeStoppingTheActiveTab()
    {
        HttpResponse slow = HttpResponse::page("Slow", QString(20000, QChar('x')));
        slow.chunkDelayMs = 200;
        slow.chunkSize = 1000;
        fx->server.route("/slow.html", slow);
        TfrmParent *w = openWithTabs(1);
        TBrowserTab *tab = w->activeTab();
        tab->FBrowser->Navigate(fx->server.url("/slow.html").toString());
        QVERIFY(waitUntil([&] { return tab->FBrowser->IsNavigating(); }));
        QList<bool> appExitWhenStopped;
        connect(tab->FBrowser, &TWVBrowser::NavigationCompleted, this,
                [&](bool, const QUrl &) { appExitWhenStopped << w->appExit; });
        w->close();
        QVERIFY(waitUntil([&] { return !appExitWhenStopped.isEmpty(); }, 5000));
        QCOMPARE(appExitWhenStopped.first(), true);
        QVERIFY(!tab->FBrowser->IsNavigating());
    }

    void exitWithoutRestartLaunchesNothing()
    {
        TfrmParent *w = openWithTabs(1);
        BrowserFixture::launches.clear();
        w->FileExitItemClick();
        QVERIFY(w->appExit);
        fx->destroyMainWindow();
        QVERIFY(BrowserFixture::launches.isEmpty());
    }

    void darkModeColoursTheActiveTab_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("panel");
        QTest::newRow("dark, panel on") << true << true;
        QTest::newRow("dark, panel off") << true << false;
        QTest::newRow("light, panel on") << false << true;
        QTest::newRow("light, panel off") << false << false;
    }
    void darkModeColoursTheActiveTab()
    {
        QFETCH(bool, dark);
        QFETCH(bool, panel);
        TfrmParent *w = openWithTabs(1);
        TBrowserTab *tab = w->activeTab();
        const QColor listBefore = tab->FAdListBox->palette().color(QPalette::Base);
        w->FDarkMode = dark;
        w->showPanelAdUrls = panel;
        w->setDarkMode();
        const QColor back = dark ? QColor(0, 0, 0) : QColor(0xEE, 0xEE, 0xEE);
        QCOMPARE(w->palette().color(QPalette::Window), back);
        QCOMPARE(tab->FToolbar->palette().color(QPalette::Window), back);
        QCOMPARE(tab->FAdBlockPanel->palette().color(QPalette::Window), back);
        QCOMPARE(tab->FNewWindowPanel->palette().color(QPalette::Window), back);
        QCOMPARE(tab->FEditAddress->palette().color(QPalette::Base),
                 dark ? QColor(0, 0, 0) : QColor(255, 255, 255));
        const QColor list = tab->FAdListBox->palette().color(QPalette::Base);
        if (panel)
            QCOMPARE(list, dark ? QColor(0x80, 0x80, 0x80) : QColor(255, 255, 255));
        else
            QCOMPARE(list, listBefore);
    }

    void newWindowAsksThePageWithAQuotedAddress()
    {
        TfrmParent *w = fx->openMainWindow({fx->server.url("/opener.html").toString()});
        QVERIFY(fx->waitForTabs(1));
        TBrowserTab *tab = w->activeTab();
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/opener.html")));
        const QString address = "http://127.0.0.1/x\"y');alert(1);//";
        tab->FEditAddress->setText(address);
        w->NewWindow1Click();
        QVERIFY(w->newWindowRequested);
        QVERIFY(waitUntil([&] { return evaluateScript(tab, "window.__opened || ''").toString() == address; }));
    }

    void newWindowWithoutTabOpensInterlude()
    {
        TfrmParent *w = fx->openMainWindow({});
        w->newWindow(); // no tab yet: the fallback opens the interlude page
        QCOMPARE(w->navigateURL, MakerSite::interludePage());
        QVERIFY(!w->newWindowRequested);
        QVERIFY(w->tbcChildrenTabs->isVisible());
    }

    void openFileShowsItInTheActiveTab()
    {
        TfrmParent *w = openWithTabs(1);
        fx->exeDir.writeFile("my page.html", "<title>Local</title>");
        fx->prompts.openFileAnswers.enqueue(fx->exeDir.filePath("my page.html"));
        w->OpenFile1Click();
        const QString expected = "file://" + fx->exeDir.filePath("my page.html");
        QCOMPARE(w->navigateURL, expected);
        QCOMPARE(w->activeTab()->FEditAddress->text(), expected);
        QCOMPARE(fx->prompts.dialogs.last().caption, QString("Open File"));
        // A missing file does nothing.
        w->LoadFromFileAsFileURI(fx->exeDir.filePath("missing.html"));
        QCOMPARE(w->navigateURL, expected);
    }

    void hideToolbarTogglesTheActiveTabAndLaterTabs()
    {
        TfrmParent *w = openWithTabs(2);
        w->activateTab(0);
        w->ShowToolbar1Click();
        QVERIFY(w->FHideToolbar);
        QVERIFY(w->tabAt(0)->FToolbar->isHidden());
        w->popToolbarPopup();
        QVERIFY(w->ShowToolbar1->isChecked());
        // The user switching tabs applies it to the other tab.
        QTest::mouseClick(w->tabStrip, Qt::LeftButton, {}, w->tabStrip->tabRect(1).center());
        QVERIFY(w->tabAt(1)->FToolbar->isHidden());
        w->ShowToolbar1Click();
        QVERIFY(!w->tabAt(1)->FToolbar->isHidden());
    }

    void focusOnTheViewClearsTheContextMenuMark()
    {
        TfrmParent *w = openWithTabs(1);
        QApplication::setActiveWindow(w);
        TFrameChild *frame = w->activeTab()->FBrowserFrame;
        frame->edtAddress->setFocus();
        frame->isContextMenuEnabled = true;
        frame->WVBrowser1->view()->setFocus();
        QVERIFY(waitUntil([&] { return !frame->isContextMenuEnabled; }, 3000));
    }

    void windowCommandsMoveBetweenTabs()
    {
        TfrmParent *w = openWithTabs(3);
        w->activateTab(2);
        w->StepToNextWindow1Click();
        QCOMPARE(w->activeIndex(), 0);
        w->lastActiveTabIndex = 7;
        w->FlipWindow1Click();
        QCOMPARE(w->activeIndex(), 0);
        QCOMPARE(w->lastActiveTabIndex, 0);
    }

    void blockListsLoadAtCreationAndGoAtClose()
    {
        fx->exeDir.writeFile("AdBlockURLs.txt", "ads.example\r\ntracker\r\n");
        fx->exeDir.writeFile("AdBlockWhitelistURLs.txt", "http://good.example/\r\n");
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(w->FAdBlocker);
        QVERIFY(w->ShouldBlockUrl("http://ADS.example/x.js"));
        QVERIFY(!w->ShouldBlockUrl("http://127.0.0.1/a.html"));
        QVERIFY(w->urlInWhitelist("http://good.example/page"));
        w->tabExit = true;
        QVERIFY(!w->ShouldBlockUrl("http://ads.example/x.js"));
        w->tabExit = false;
        w->close();
        QVERIFY(!w->ShouldBlockUrl("http://ads.example/x.js"));
        QVERIFY(w->adBlockLists.blockList() == nullptr);

        // Without the whitelist file the ad-blocker is off for this run only.
        QFile::remove(fx->exeDir.filePath("AdBlockWhitelistURLs.txt"));
        w = fx->openMainWindow({});
        QVERIFY(!w->FAdBlocker);
        QVERIFY(w->adBlockLists.blockList() != nullptr);
        QVERIFY(!fx->exeDir.exists("Settings.ini"));
        QFile::remove(fx->exeDir.filePath("AdBlockURLs.txt"));
    }

    void tabStripMouse()
    {
        TfrmParent *w = openWithTabs(3);
        QTabBar *strip = w->tabStrip;
        // The floating close button sits at the right edge of the tab under the pointer.
        const QRect second = strip->tabRect(1);
        QCursor::setPos(strip->mapToGlobal(second.center()));
        w->ShowTabCloseButtonOnHotTab();
        QVERIFY(w->btnTabClose->isVisible());
        QCOMPARE(w->btnTabClose->property("tag").toInt(), 1);
        QCOMPARE(w->btnTabClose->geometry().right(), second.right());
        QVERIFY(!w->btnHome->isVisible());
        // With the toolbars hidden the home button sits at its left edge.
        w->FHideToolbar = true;
        w->ShowTabCloseButtonOnHotTab();
        QVERIFY(w->btnHome->isVisible());
        QCOMPARE(w->btnHome->x(), second.left());
        w->FHideToolbar = false;
        // Clicking it closes that tab.
        QTest::mouseClick(w->btnTabClose, Qt::LeftButton);
        QCOMPARE(tabIds(w), (QList<quint32>{1, 3}));
        // Off the tabs both buttons hide and forget their tab.
        QCursor::setPos(strip->mapToGlobal(QPoint(strip->width() - 2, strip->height() / 2)));
        w->ShowTabCloseButtonOnHotTab();
        QVERIFY(!w->btnTabClose->isVisible());
        QCOMPARE(w->btnTabClose->property("tag").toInt(), -1);

        // A double click on the strip opens a tab at the home page.
        w->navigateURL = fx->server.url("/b.html").toString();
        w->isContextMenuEnabledParent = true;
        QTest::mouseDClick(strip, Qt::LeftButton, {}, strip->tabRect(0).center());
        QVERIFY(fx->waitForTabs(3));
        QCOMPARE(w->navigateURL, w->getHomePage());
        QVERIFY(!w->isContextMenuEnabledParent);
        QVERIFY(fx->waitForLoaded(w->tabAt(2), QUrl(w->getHomePage())));

    }

    // Drags the pointer from `from` to `to` over the strip with the left button held.
    static void dragAcross(QTabBar *strip, QPoint from, QPoint to, int pauseMs = 0)
    {
        QTest::mousePress(strip, Qt::LeftButton, {}, from);
        const int step = from.x() < to.x() ? 20 : -20;
        for (int x = from.x(); step > 0 ? x < to.x() : x > to.x(); x += step)
            QTest::mouseMove(strip, QPoint(x, from.y()));
        if (pauseMs)
            QTest::qWait(pauseMs);
        QTest::mouseMove(strip, to);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    }

    void onlyTheUsersSelectionRunsTheChangeSteps()
    {
        TfrmParent *w = openWithTabs(3);
        TTabStrip *strip = w->tabStrip;
        w->activateTab(0);
        QVERIFY(!w->tmrMouseDown->isActive()); // activation by the browser: no change steps
        w->lastActiveTabIndex = 0;

        // A right click on an inactive tab opens the strip's menu; the selection stays.
        QTimer::singleShot(200, w->popToolbar, &QMenu::close);
        QTest::mouseClick(strip, Qt::RightButton, {}, strip->tabRect(2).center());
        QCOMPARE(w->activeIndex(), 0);
        QCOMPARE(w->lastActiveTabIndex, 0);
        QVERIFY(!w->tmrMouseDown->isActive());

        // The wheel does not switch tabs.
        for (int delta : {-120, 120, -120}) {
            const QPoint at = strip->tabRect(1).center();
            QWheelEvent wheel(at, strip->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(strip, &wheel);
        }
        QCOMPARE(w->activeIndex(), 0);

        // A left click selects: the index left behind is remembered, the change steps run.
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(2).center());
        QCOMPARE(w->activeIndex(), 2);
        QCOMPARE(w->lastActiveTabIndex, 0);
        QVERIFY(w->tmrMouseDown->isActive());
        w->FlipWindow1Click();
        QCOMPARE(w->activeIndex(), 0);
        // Clicking the active tab is no change.
        QTest::qWait(350);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(0).center());
        QVERIFY(!w->tmrMouseDown->isActive());
        QCOMPARE(w->lastActiveTabIndex, 0);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab select as a click on the strip does: the
    // index left behind is remembered and the change steps run.
    void keyboardSwitchingRunsTheChangeSteps()
    {
        TfrmParent *w = openWithTabs(3);
        w->activateTab(0);
        w->lastActiveTabIndex = 0;
        w->ShowToolbar1Click(); // hidden tool bars: the change steps hide the next tab's too
        QVERIFY(w->FHideToolbar);
        struct Step
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int active;
            int last;
        };
        const Step steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 1, 0},
            {Qt::Key_Tab, Qt::ControlModifier, 2, 1},
            {Qt::Key_Tab, Qt::ControlModifier, 0, 2}, // round to the first
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2, 0},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 1, 2},
        };
        for (const Step &step : steps) {
            w->tmrMouseDown->stop();
            w->tabAt(step.active)->FToolbar->show();
            QTest::keyClick(w->activeTab()->FEditAddress, step.key, step.modifiers);
            QCOMPARE(w->activeIndex(), step.active);
            QCOMPARE(w->lastActiveTabIndex, step.last);
            QVERIFY(w->tmrMouseDown->isActive());
            QVERIFY(w->tabAt(step.active)->FToolbar->isHidden());
        }
        w->ShowToolbar1Click();
    }

    void addressFromAnotherStartOpensInANewTab()
    {
        // A window still waiting for its first tab opens the address after it.
        const QString a = fx->server.url("/a.html").toString();
        const QString b = fx->server.url("/b.html").toString();
        TfrmParent *w = fx->openMainWindow({a}, false);
        w->openFromAnotherStart(b);
        QTest::qWait(50);
        QCOMPARE(w->tabCount(), 0);
        w->show();
        QVERIFY(fx->waitForTabs(2));
        QVERIFY(fx->waitForLoaded(w->tabAt(0), QUrl(a)));
        QVERIFY(fx->waitForLoaded(w->tabAt(1), QUrl(b)));
        QCOMPARE(w->activeIndex(), 1);

        // An empty address is the home page; a minimised window comes back.
        w->showMinimized();
        w->openFromAnotherStart(QString());
        QVERIFY(fx->waitForTabs(3));
        QCOMPARE(w->activeIndex(), 2);
        QVERIFY(fx->waitForLoaded(w->tabAt(2), QUrl(w->getHomePage())));
        QVERIFY(!w->isMinimized());
    }

    void draggingMovesTheActiveTabOnTheDrop()
    {
        TfrmParent *w = openWithTabs(3);
        TTabStrip *strip = w->tabStrip;
        const auto centre = [&](int i) { return strip->tabRect(i).center(); };
        w->activateTab(0);
        int changes = 0;
        connect(strip, &TTabStrip::selectedByUser, this, [&] { ++changes; });

        // Dropped onto the last tab: the active tab moves there, and only then.
        QTest::mousePress(strip, Qt::LeftButton, {}, centre(0));
        for (int x = centre(0).x(); x < centre(2).x(); x += 20)
            QTest::mouseMove(strip, QPoint(x, centre(0).y()));
        QCOMPARE(tabIds(w), (QList<quint32>{1, 2, 3})); // nothing slides mid-drag
        QTest::mouseMove(strip, centre(2));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, centre(2));
        QCOMPARE(tabIds(w), (QList<quint32>{2, 3, 1}));
        QCOMPARE(w->activeTab()->FTabID, 1u);
        QCOMPARE(changes, 0);

        // Dropped beside every tab, or onto itself: nothing moves.
        const QPoint pastTheLast(strip->tabRect(2).right() + 40, centre(2).y());
        dragAcross(strip, centre(2), pastTheLast);
        dragAcross(strip, centre(2), centre(2) + QPoint(30, 0));
        QCOMPARE(tabIds(w), (QList<quint32>{2, 3, 1}));

        // A drag begun with the press that selected the tab ends 300 ms later.
        QTest::qWait(350);
        dragAcross(strip, centre(0), centre(2), 450);
        QCOMPARE(w->activeIndex(), 0);
        QCOMPARE(changes, 1);
        QCOMPARE(tabIds(w), (QList<quint32>{2, 3, 1}));
        // Begun on the tab that was already active, it lives on.
        QTest::qWait(350);
        dragAcross(strip, centre(0), centre(1), 450);
        QCOMPARE(tabIds(w), (QList<quint32>{3, 2, 1}));
        QCOMPARE(changes, 1);
    }

    void hardReloadBypassesTheCache()
    {
        TfrmParent *w = fx->openMainWindow({fx->server.url("/a.html").toString()});
        QVERIFY(fx->waitForTabs(1));
        QVERIFY(fx->waitForLoaded(w->activeTab(), fx->server.url("/a.html")));
        const int before = fx->server.requestCount("/a.html");
        w->Refresh1Click();
        QVERIFY(waitUntil([&] { return fx->server.requestCount("/a.html") > before; }));
        const HttpRequest last = fx->server.requests().last();
        QCOMPARE(last.header("Cache-Control"), QByteArray("no-cache"));
    }
};

TARVOLO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
