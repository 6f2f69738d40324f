// The frame's command menus with real tabs: their contents, where they open,
// the Settings menu's check marks, the commands they alone reach, dialogs over
// an interlude tab, developer tools and the task manager.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "app/ToolWindows.h"
#include "pagerules/WebApps.h"
#include "engine/TWVBrowser.h"
#include "engine/TaskManagerWindow.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "look/RichMenuStyle.h"
#include "platform/ExecutableDir.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTcpServer>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// "name|caption|shortcut|image" per item, "-" per separator.
QStringList describe(const QMenu *menu)
{
    // Flattens a menu into one text row per action, so a whole menu can be compared with a list
    // literal.
    QStringList rows;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            rows << QStringLiteral("-");
            continue;
        }
        // The first arg call fills %1 to %3 with strings; the image index is an int, so it needs a
        // second arg call. An action with no "imageIndex" property reads as 0. The shortcut uses
        // PortableText so the row does not depend on locale key names.
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(action->objectName(), action->text(),
                         action->shortcut().toString(QKeySequence::PortableText))
                    .arg(action->property("imageIndex").toInt());
    }
    return rows;
}

} // namespace

class TestFrameMenus : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // openMainWindow already gives one tab, so count - 1 frames are added. The helper returns only
    // when every tab has loaded the home page.
    TfrmParent *openWithTabs(int count)
    {
        TfrmParent *w = fx->openMainWindow({});
        for (int i = 1; i < count; ++i)
            w->createFrame();
        fx->waitForTabs(count);
        for (int i = 0; i < w->tabCount(); ++i)
            fx->waitForLoaded(w->tabAt(i), QUrl(w->getHomePage()));
        return w;
    }
    TFrameChild *activeFrame(TfrmParent *w) { return w->activeTab()->FBrowserFrame; }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        // "/big.html" is never requested in the tests shown.
        fx->server.route("/big.html", HttpResponse::page("Big", "<p>big</p>"));
        // A frame whose document never finishes keeps the load going (a picture
        // would not: its first bytes fail to decode, and that ends it).
        HttpResponse stalled = HttpResponse::html(QByteArray(4096, 'x'));
        // The stalled response never finishes, so the iframe that loads it keeps the held page's
        // load running after its document is parsed.
        stalled.stall = true;
        fx->server.route("/stalled.html", stalled);
        // The script holds the document's parsing for 1.5 s, so that the test
        // brings the main window forward after the load has begun and before
        // its document is ready.
        fx->server.route("/held.html", HttpResponse::html(
            "<title>held</title><script>var start = Date.now(); while (Date.now() - start < 1500) {}</script>"
            "<iframe src=\"/stalled.html\"></iframe>"));
        QVERIFY(fx->startEngine());
    }
    // Each test closes its own window in cleanup, so only the fixture is left to free here.
    void cleanupTestCase() { fx.reset(); }
    void cleanup()
    {
        // Puts back the default tool-window hooks and pointers, so a hook set by one test cannot
        // answer a dialog in another.
        toolWindows() = ToolWindows();
        // Prompts from one test must not show up in the next test's texts().
        fx->prompts.messages.clear();
        fx->destroyMainWindow();
    }

    // A tool window that is up comes to the front when the page's document
    // is parsed, before a picture that never arrives ends the load, and when
    // a load fails.
    void toolWindowComesBackWhenTheDocumentIsReadyOrTheLoadFails()
    {
        TfrmParent *w = openWithTabs(1);
        QDialog settings;
        settings.show();
        toolWindows().settings = &settings;
        TWVBrowser *browser = w->activeTab()->FBrowser;
        // Makes the main window active and fails the test unless it really becomes the active
        // window within 5 s.
        auto bringMainWindowForward = [&] {
            w->activateWindow();
            QVERIFY(waitUntil([&] { return QApplication::activeWindow() == w; }, 5000));
        };

        // The home page has loaded and its last events are handled, so none
        // of them ends the next load; whatever they raised is put back behind
        // the main window once that load has begun.
        QVERIFY(waitUntil([&] { return !browser->IsNavigating(); }));
        QTest::qWait(300);
        const QUrl held = fx->server.url("/held.html");
        QSignalSpy starts(browser, &TWVBrowser::NavigationStarting);
        browser->Navigate(held);
        // Waits for a start with exactly the held URL; a start left over from earlier would
        // otherwise count.
        QVERIFY(waitUntil([&] {
            return std::any_of(starts.cbegin(), starts.cend(),
                               [&](const QList<QVariant> &start) { return start.at(0).toUrl() == held; });
        }, 10000));
        bringMainWindowForward();
        // The settings dialog must come forward while the held load is still running.
        QVERIFY(waitUntil([&] { return QApplication::activeWindow() == &settings; }, 10000));
        // Still navigating here proves that the raise came when the document was ready, not when
        // the load ended.
        QVERIFY(browser->IsNavigating());
        browser->Stop();
        // The stopped load ends (and may raise the window once more) before the next one.
        QVERIFY(waitUntil([&] { return !browser->IsNavigating(); }));
        QTest::qWait(300);

        bringMainWindowForward();
        // Opening and then closing a listener gives a local port where nothing listens, so the
        // next load fails with a refused connection.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl refused(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
        closed.close();
        browser->Navigate(refused);
        // The failed load must bring the settings dialog forward again.
        QVERIFY(waitUntil([&] { return QApplication::activeWindow() == &settings; }, 10000));
    }

    void menusHoldTheirItemsInOrder()
    {
        TfrmParent *w = openWithTabs(1);
        TFrameChild *f = activeFrame(w);
        // The expected rows pin the object name, caption, shortcut and picture index of each Tools
        // item, in order.
        QCOMPARE(describe(f->popTools), (QStringList{
            "OpenFile1|Open File...|Ctrl+O|3", "SaveToFile1|Save To File...|Ctrl+S|5", "-",
            "Print1|Print...|Ctrl+P|4", "PrinttoPDF1|Print to PDF...|Ctrl+Alt+P|8", "-",
            "Zoom1|Zoom||10", "-", "Bookmarks1|Bookmarks||69", "-",
            "OmbrixWebApps1|Ombrix Web Apps||27", "OmbrixMediaplayer1|Ombrix Media-Player...||48",
            "DeveloperTools1|Open Developer Tools...||9", "BrowserTaskManager1|Tarvolo Task Manager...||14"}));
        QCOMPARE(describe(f->Zoom1), (QStringList{
            "ResetZoom1|Reset Zoom     Ctrl + 0||13", "-",
            "IncrementZoom1|Increment Zoom     Ctrl + +||11", "DecrementZoom1|Decrement Zoom    Ctrl + -||12"}));
        QCOMPARE(describe(f->popSettings), (QStringList{
            "DeleteAllCookies1|Delete All Cookies||19", "ClearDomainData1|Clear Domain Data...||15",
            "ClearCache1|Clear Selected Data...||25", "ClearBrowsingHistory1|Clear All Surfing Data||49", "-",
            "VisualSetting1|Custom Visual Settings||41", "-", "Settings1|Settings...||21", "-",
            "InternalFlags1|Internal Flags...||67", "PasswordManager1|Password Manager...||68", "-",
            "History1|Open History Page...|Ctrl+H|22", "DownloadSettings1|Open Downloads Page...|Ctrl+J|20", "-",
            "Extensions1|Extension Manager...||66", "-", "About1|About Tarvolo Browser...||17"}));
        QCOMPARE(describe(f->VisualSetting1), (QStringList{
            "DarkMode1|Dark Mode|Ctrl+D|43", "BlockImages1|Block Images||30", "PrivateMode1|Private Mode|Ctrl+M|26",
            "-", "BigScreen1|Go Big Screen|Ctrl+Alt+B|28", "MenuToolbar1|Main Menu||29",
            "HideToolbar1|Hide Toolbar|Ctrl+Alt+T|46", "ToolbarHints1|Toolbar Hints||40",
            "ViewLinkStatusbar1|View Link Statusbar||42"}));
        QCOMPARE(describe(f->popClose), (QStringList{
            "CloseWindow1|Close Active Tab|Ctrl+W|7", "ReopenClosedTab1|Reopen Closed Tab|Ctrl+Shift+T|73",
            "CloseAllWindows1|Refresh and Restart Tarvolo||36", "-",
            "AccessNASDevice1|Access NAS Device||65", "InternetRouter1|Access Internet Router||62",
            "WindowsTaskManager1|Windows Task Manager...||64",
            "OpenNetworkConnections1|Open Network Connections...||63", "-", "Exit1|Exit Tarvolo Browser||0"}));
        const QStringList news = describe(f->popNew);
        // Only the fixed head of the New menu is spelled out; the rows after it are counted below.
        QCOMPARE(news.mid(0, 4), (QStringList{"NewWindow1|New Window...|Ctrl+N|44",
                                              "NewTarvolo1|New Tarvolo...|Ctrl+Alt+N|45", "-",
                                              "Parcelo1|Parcelo||60"}));
        // 4 fixed rows, then 10 further items and 1 separator, which makes 15 rows.
        QCOMPARE(news.size(), 4 + 10 + 1);
        // The separator sits WEB_APPS_FIRST_GROUP rows after the fixed head.
        QCOMPARE(news[4 + WEB_APPS_FIRST_GROUP], QString("-"));
        // NewWindow1 is listed in the menu but hidden.
        QVERIFY(!f->commandAction("NewWindow1")->isVisible());
        // Every item shows its picture, in the frame's menu look.
        for (QMenu *menu :
             {f->popTools, f->popSettings, f->popClose, f->popNew, f->Zoom1, f->VisualSetting1, f->popEdit}) {
            // The menus must share the one style object built for FRAME_MENU_METRICS; the pointers
            // are compared, not just the look.
            QCOMPARE(menu->style(), static_cast<QStyle *>(richMenuStyle(FRAME_MENU_METRICS)));
            for (QAction *action : menu->actions())
                QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->objectName()));
        }
    }

    void buttonsOpenTheirMenusAndSettingsShowsTheSwitches()
    {
        TfrmParent *w = openWithTabs(1);
        TFrameChild *f = activeFrame(w);
        const QList<QPair<GradientButton *, QMenu *>> pairs = {
            {f->btnTools, f->popTools}, {f->btnSettings, f->popSettings},
            {f->btnDDClose, f->popClose}, {f->btnDDWindows, f->popNew}};
        // Each button must open its own menu; each menu is closed before the next button is
        // clicked.
        for (const auto &[button, menu] : pairs) {
            button->click();
            // Structured bindings cannot be captured by a lambda before C++20, so menu is copied
            // into an init-capture.
            QVERIFY(waitUntil([menu = menu] { return menu->isVisible(); }, 3000));
            menu->close();
        }
        // The Tools menu opens 150 pixels left of its button, below the tool bar's buttons.
        const QPoint tools = f->commandMenuPoint(f->popTools);
        // The expected point is the button's x - 150 and y + 41, mapped through
        // btnTools->mapToGlobal.
        QCOMPARE(tools, f->btnTools->mapToGlobal(QPoint(f->btnTools->x() - 150, f->btnTools->y() + 41)));

        // The window's flags are set by hand before the menu opens, so the check marks shown must
        // follow these flags.
        w->FBlockImages = true;
        w->FDarkMode = false;
        w->FPrivateMode = true;
        w->FHideToolbar = false;
        w->FToolbarHints = true;
        f->btnSettings->click();
        QVERIFY(waitUntil([f] { return f->popSettings->isVisible(); }, 3000));
        QVERIFY(f->commandAction("BlockImages1")->isChecked());
        QVERIFY(!f->commandAction("DarkMode1")->isChecked());
        QVERIFY(f->commandAction("PrivateMode1")->isChecked());
        QVERIFY(!f->commandAction("HideToolbar1")->isChecked());
        QVERIFY(f->commandAction("ToolbarHints1")->isChecked());
        f->popSettings->close();
        // Block Images and Private Mode are turned back off because later tests load pages in this
        // process; Toolbar Hints is left on.
        w->FBlockImages = false;
        w->FPrivateMode = false;
    }

    void dialogOverAnInterludeTabReturnsToTheTab()
    {
        TfrmParent *w = openWithTabs(5);
        // With FNextToCurrentTabPage set, the interlude tab opens next to the active tab (index
        // 2).
        w->FNextToCurrentTabPage = true;
        w->activateTab(2);
        const QList<quint32> before = tabIds(w);
        int tabsWhileUp = 0;
        QString interludeShown;
        // This hook stands in for the dialog and runs while the dialog would be up, so it sees the
        // interlude tab and its page.
        toolWindows().showSettings = [&] {
            // The new tab opens while the dialog is up.
            fx->waitForTabs(6);
            tabsWhileUp = w->tabCount();
            fx->waitForLoaded(w->activeTab(), QUrl(MakerSite::interludePage()));
            interludeShown = w->activeTab()->FBrowser->Source();
        };
        // The checks right after this call rely on the hook having run before Settings1Click
        // returns.
        activeFrame(w)->Settings1Click();
        QCOMPARE(tabsWhileUp, 6);
        QCOMPARE(interludeShown, MakerSite::interludePage());
        // Once the dialog has ended, the interlude tab closes, leaving the same five tab ids in
        // the same order.
        QVERIFY(waitUntil([&] { return w->tabCount() == 5; }, 3000));
        QCOMPARE(tabIds(w), before);
        QCOMPARE(w->activeIndex(), 2);
        // The address to open goes back to the home page, not the interlude page.
        QCOMPARE(w->navigateURL, w->getHomePage());
        QVERIFY(w->tbcChildrenTabs->isVisible());
    }

    void interludeStaysUnlessTheDialogEndsAsAsked()
    {
        TfrmParent *w = openWithTabs(2);
        w->activateTab(0);
        // The extension manager closed some other way, and the media list left
        // with Play: the interlude tab stays as an ordinary tab.
        toolWindows().showExtensionManager = [&] { fx->waitForTabs(3); return 2; };
        activeFrame(w)->Extensions1Click();
        // Gives a closing that should not happen time to happen before the count is read.
        QTest::qWait(200);
        QCOMPARE(w->tabCount(), 3);
        w->activateTab(0);
        // Returning false from the media-player hook also leaves its interlude tab in place.
        toolWindows().showMediaPlayer = [&] { fx->waitForTabs(4); return false; };
        activeFrame(w)->OmbrixMediaplayer1Click();
        QTest::qWait(200);
        QCOMPARE(w->tabCount(), 4);
        // Ended with Close, it goes.
        w->activateTab(1);
        // Ending with MODAL_RESULT_CLOSE removes the interlude tab, and the tab that was active
        // before, index 1, is active again.
        toolWindows().showExtensionManager = [&] { fx->waitForTabs(5); return MODAL_RESULT_CLOSE; };
        activeFrame(w)->Extensions1Click();
        QVERIFY(waitUntil([&] { return w->tabCount() == 4; }, 3000));
        QCOMPARE(w->activeIndex(), 1);
    }

    void pageCommandsOpenTabs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("address");
        QTest::newRow("flags") << "InternalFlags1" << "edge://flags/";
        QTest::newRow("passwords") << "PasswordManager1" << "edge://wallet/passwords";
        QTest::newRow("history") << "History1" << "edge://history/all";
        QTest::newRow("web apps") << "OmbrixWebApps1" << "/categories/webapps.htm";
    }
    void pageCommandsOpenTabs()
    {
        QFETCH(QString, command);
        QFETCH(QString, address);
        TfrmParent *w = openWithTabs(1);
        // Paths that start with "/" belong to the fixture server; other addresses are used exactly
        // as written.
        const QUrl expected = address.startsWith('/') ? fx->server.url(address) : QUrl(address);
        activeFrame(w)->commandAction(command)->trigger();
        QVERIFY(fx->waitForTabs(2));
        // If the wait fails, the message shows where the second tab really went and its title.
        QVERIFY2(fx->waitForLoaded(w->tabAt(1), expected),
                 qPrintable(w->tabAt(1)->FBrowser->Source() + " " + w->tabAt(1)->FBrowser->DocumentTitle()));
    }

    void historyIsRefusedInPrivateMode()
    {
        TfrmParent *w = openWithTabs(1);
        w->FPrivateMode = true;
        activeFrame(w)->History1Click();
        // Gives a tab time to open if one were going to; the count must stay at one.
        QTest::qWait(300);
        QCOMPARE(w->tabCount(), 1);
        // The refusal must be the only prompt, shown as information.
        QCOMPARE(fx->prompts.texts(), QStringList{"There Is No History In Private Mode."});
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Information);
        w->FPrivateMode = false;
    }

    void webAppOpensInTheSameTab()
    {
        TfrmParent *w = openWithTabs(1);
        // Web app 0 must replace the current page rather than open a tab.
        activeFrame(w)->openWebApp(0);
        // navigateURL is checked straight away, before the load ends.
        QCOMPARE(w->navigateURL, fx->server.url("/webapps/notes.htm").toString());
        QVERIFY(fx->waitForLoaded(w->activeTab(), fx->server.url("/webapps/notes.htm")));
        QCOMPARE(w->tabCount(), 1);
    }

    void closingCommands()
    {
        // Close Active Tab on the last tab closes the main window.
        TfrmParent *w = openWithTabs(2);
        activeFrame(w)->CloseWindow1Click();
        QCOMPARE(w->tabCount(), 1);
        const int quits = BrowserFixture::quitRequests;
        // With one tab left, closing it must end the application and ask to quit exactly once.
        activeFrame(w)->CloseWindow1Click();
        QVERIFY(w->appExit);
        QCOMPARE(BrowserFixture::quitRequests, quits + 1);

        // Restart: every tab but the first goes, then the window closes and relaunches.
        w = openWithTabs(3);
        const quint32 first = w->tabAt(0)->FTabID;
        BrowserFixture::launches.clear();
        QList<int> tabsWhenClosing;
        connect(w, &TfrmParent::destroyed, this, [] {});
        activeFrame(w)->CloseAllWindows1Click();
        // Restart closes every tab except the first and sets both restart and exit flags.
        QCOMPARE(tabIds(w), QList<quint32>{first});
        QVERIFY(w->refreshRestart && w->appExit);
        // Destroying the window is what starts the relaunch, so launches is only checked after
        // this.
        fx->destroyMainWindow();
        QCOMPARE(BrowserFixture::launches.size(), 1);
        QCOMPARE(BrowserFixture::launches[0].first, executablePath());
    }

    void parceloStartsOnlyWhenItIsThere()
    {
        TfrmParent *w = openWithTabs(1);
        BrowserFixture::launches.clear();
        // No file named Parcelo in the executable's directory, so nothing is launched.
        activeFrame(w)->Parcelo1Click();
        QVERIFY(BrowserFixture::launches.isEmpty());
        fx->exeDir.writeFile("Parcelo", "#!/bin/sh\n");
        activeFrame(w)->Parcelo1Click();
        // A file that exists but lacks execute permission is not launched either.
        QVERIFY(BrowserFixture::launches.isEmpty()); // not executable
        QFile::setPermissions(fx->exeDir.filePath("Parcelo"), QFile::ReadOwner | QFile::ExeOwner);
        activeFrame(w)->Parcelo1Click();
        QCOMPARE(BrowserFixture::launches.size(), 1);
        QCOMPARE(BrowserFixture::launches[0].first, fx->exeDir.filePath("Parcelo"));
        // Parcelo is started with no arguments.
        QVERIFY(BrowserFixture::launches[0].second.isEmpty());
        // Removed so later tests do not find the file.
        QFile::remove(fx->exeDir.filePath("Parcelo"));
    }

    void developerToolsInspectTheTabsPage()
    {
        TfrmParent *w = openWithTabs(1);
        TFrameChild *f = activeFrame(w);
        f->DeveloperTools1Click();
        // The click attaches a developer-tools page to the tab's view page.
        QWebEnginePage *tools = f->WVBrowser1->page()->devToolsPage();
        QVERIFY(tools);
        QWidget *window = QWebEngineView::forPage(tools);
        QVERIFY(window && window->isVisible());
        // Loading can lag behind creation, so the wait runs until the tools page's URL has the
        // devtools scheme.
        QVERIFY(waitUntil([tools] { return tools->url().scheme() == "devtools"; }, 10000));
        // Asking again raises the same window.
        f->DeveloperTools1Click();
        // A second click reuses the attached page and does not create a new one.
        QCOMPARE(f->WVBrowser1->page()->devToolsPage(), tools);
        window->close();
    }

    void taskManagerListsEveryTabWithItsRenderer()
    {
        TfrmParent *w = openWithTabs(2);
        fx->waitForLoaded(w->tabAt(1), QUrl(w->getHomePage()));
        activeFrame(w)->BrowserTaskManager1Click();
        // The window may or may not be a child of the application object, so the top-level widgets
        // are searched as well.
        auto *manager = qApp->findChild<TaskManagerWindow *>();
        if (!manager)
            for (QWidget *top : QApplication::topLevelWidgets())
                if ((manager = qobject_cast<TaskManagerWindow *>(top)))
                    break;
        QVERIFY(manager);
        QTableWidget *rows = manager->lstTasks;
        // One row per tab, in tab order.
        QCOMPARE(rows->rowCount(), 2);
        // Column 0 keeps the memory figure as a number under Qt::UserRole; it is compared with
        // byte counts below.
        const auto memoryOf = [&](int row) { return rows->item(row, 0)->data(Qt::UserRole).toLongLong(); };
        for (int row = 0; row < 2; ++row) {
            const qint64 pid = rows->item(row, 1)->text().toLongLong();
            // Column 1 holds the tab's renderer process id, and /proc confirms that the process is
            // alive.
            QCOMPARE(pid, w->tabAt(row)->FBrowser->page()->renderProcessPid());
            QVERIFY(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
            QVERIFY(memoryOf(row) > 0);
            QVERIFY(!rows->item(row, 2)->text().isEmpty());
        }
        // A page that takes 300 MB shows it within a refresh or two.
        const qint64 before = memoryOf(0);
        // fill(7) writes every byte, so the pages really are committed; the trailing 1 gives the
        // script a plain result to return.
        evaluateScript(w->tabAt(0), "window.__big = new Uint8Array(300 * 1024 * 1024).fill(7); 1");
        // A threshold of 200 MiB against the 300 MiB allocated leaves room for other changes in
        // the renderer's memory.
        QVERIFY(waitUntil([&] { return memoryOf(0) > before + 200 * 1024 * 1024; }, 5000));
        // Column 3 shows a percentage.
        QVERIFY(waitUntil([&] { return rows->item(0, 3)->text().endsWith('%'); }, 3000));
        manager->close();
    }
};

TARVOLO_TEST_MAIN(TestFrameMenus)
#include "tst_framemenus.moc"
