// Closed tabs come back: the list's rule (newest first, capped, no private
// tabs) and the window reopening a closed tab at its address and place, by
// Ctrl+Shift+T in the page and by the Close menu's entry.
#include "app/ClosedTabs.h"
#include "app/MainWindowClosedTabs.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/BrowsingData.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "platform/EventLoop.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QAction>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWebEngineView>

class TestClosedTabs : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // The main window opens with one tab, so `count - 1` more are created. The helper waits until
    // all `count` tabs exist and each has loaded the home page.
    TfrmParent *openWithTabs(int count)
    {
        TfrmParent *w = fx->openMainWindow();
        for (int i = 1; i < count; ++i) {
            w->createFrame();
            dispatchPendingMessages();
        }
        fx->waitForTabs(count);
        for (int i = 0; i < w->tabCount(); ++i)
            fx->waitForLoaded(w->tabAt(i), QUrl(w->getHomePage()));
        return w;
    }

private Q_SLOTS:
    // The entries are added with titles 0 through CAPACITY+4, and only the newest CAPACITY are
    // kept, so titles 5 through CAPACITY+4 remain.
    void listKeepsTheNewestFirst()
    {
        ClosedTabs list;
        QVERIFY(!list.takeNewest());
        for (int i = 0; i < ClosedTabs::CAPACITY + 5; ++i)
            QVERIFY(list.remember({QStringLiteral("https://%1.example/").arg(i), QString::number(i), i % 3}, false));
        QCOMPARE(list.entries().size(), ClosedTabs::CAPACITY);
        QVERIFY(list.entries().size() >= 10);
        // The newest taken, CAPACITY+3 is now at index 0, so index 1 holds CAPACITY+2.
        QCOMPARE(list.takeNewest()->title, QString::number(ClosedTabs::CAPACITY + 4));
        QCOMPARE(list.take(1)->title, QString::number(ClosedTabs::CAPACITY + 2));
        QCOMPARE(list.entries().last().title, QStringLiteral("5")); // the oldest ones went
        // Two entries are gone, so index CAPACITY lies beyond the list and gives nothing.
        QVERIFY(!list.take(ClosedTabs::CAPACITY));

        // Private tabs and tabs that never had an address leave nothing.
        ClosedTabs other;
        // A true second argument marks the tab as private, and the list refuses it.
        QVERIFY(!other.remember({"https://secret.example/", "Secret", 0}, true));
        // An address of spaces alone counts as none.
        QVERIFY(!other.remember({"  ", "Blank", 0}, false));
        QVERIFY(other.isEmpty());
    }

    // Both pages are served by the fixture's own server, so loads need no network. The engine
    // starts once for the whole test case.
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/a.html", HttpResponse::page("Page A"));
        fx->server.route("/b.html", HttpResponse::page("Page B"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    // Each test opens its own main window, and this destroys it so the next test starts fresh.
    void cleanup() { fx->destroyMainWindow(); }

    void closedTabsReopenAtTheirAddressAndPlace()
    {
        TfrmParent *w = openWithTabs(4);
        const QUrl a = fx->server.url("/a.html");
        const QUrl b = fx->server.url("/b.html");
        w->tabAt(1)->FBrowser->Navigate(a);
        w->tabAt(2)->FBrowser->Navigate(b);
        QVERIFY(fx->waitForLoaded(w->tabAt(1), a));
        QVERIFY(fx->waitForLoaded(w->tabAt(2), b));

        // Closing place 1 twice closes A and then B, so B is the newest closed tab.
        w->closeTab(1); // A, then B (which had moved to place 1)
        w->closeTab(1);
        QCOMPARE(w->tabCount(), 2);
        QCOMPARE(MainWindowClosedTabs::closedTabsOf(w).entries().size(), 2);

        w->activateTab(0);
        pressInPage(w->tabAt(0), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(w->tabCount(), 3);
        // The reopened tab becomes the active one at its old place 1.
        QCOMPARE(w->activeIndex(), 1);
        QVERIFY(fx->waitForLoaded(w->tabAt(1), b));

        // The Close menu's entry reopens the next one, at its old place.
        TFrameChild *frame = w->activeTab()->FBrowserFrame;
        QAction *reopen = frame->commandAction(QStringLiteral("ReopenClosedTab1"));
        QVERIFY(reopen);
        // The entry reopens A at place 1 and pushes B to place 2, as the following checks show.
        reopen->trigger();
        QTRY_COMPARE(w->tabCount(), 4);
        QCOMPARE(w->activeIndex(), 1);
        QVERIFY(fx->waitForLoaded(w->tabAt(1), a));
        QCOMPARE(w->tabAt(2)->FBrowser->Source(), b.toString());
        QVERIFY(MainWindowClosedTabs::closedTabsOf(w).isEmpty());

        // With nothing left to reopen, the key does nothing.
        pressInPage(w->tabAt(1), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        // No tab can appear, so there is nothing to wait for; a fixed pause gives a stray reopen
        // time to show up.
        QTest::qWait(300);
        QCOMPARE(w->tabCount(), 4);
    }

    void privateTabsAreNotKept()
    {
        TfrmParent *w = openWithTabs(1);
        // The flag is set before `createFrame`, so only the new tab is private.
        w->FPrivateMode = true;
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *privateTab = w->tabAt(1);
        QVERIFY(privateTab->FBrowser->IsInPrivateModeEnabled);
        const QUrl a = fx->server.url("/a.html");
        privateTab->FBrowser->Navigate(a);
        QVERIFY(fx->waitForLoaded(privateTab, a));
        w->closeTab(1);
        QCOMPARE(w->tabCount(), 1);
        QVERIFY(MainWindowClosedTabs::closedTabsOf(w).isEmpty());
        w->FPrivateMode = false;
    }

    // Clearing the browsing history leaves no address that Ctrl+Shift+T
    // could bring back.
    void clearingTheHistoryForgetsTheClosedTabs()
    {
        TfrmParent *w = openWithTabs(2);
        const QUrl a = fx->server.url("/a.html");
        w->tabAt(1)->FBrowser->Navigate(a);
        QVERIFY(fx->waitForLoaded(w->tabAt(1), a));
        w->closeTab(1);
        QCOMPARE(MainWindowClosedTabs::closedTabsOf(w).entries().size(), 1);
        // Clearing the history is expected to be accepted and to empty the window's closed-tab
        // list.
        QCOMPARE(clearBrowsingData(w->tabAt(0)->FBrowser, BrowsingDataKind::BrowsingHistory, {}),
                 ClearRequest::Accepted);
        QVERIFY(MainWindowClosedTabs::closedTabsOf(w).isEmpty());
        // Reopening at an empty list must leave the window's single tab alone.
        MainWindowClosedTabs::reopen(w, 0);
        QCOMPARE(w->tabCount(), 1);
    }
};

TARVOLO_TEST_MAIN(TestClosedTabs)
#include "tst_closedtabs.moc"
