// The frame driving its view: the address box and its menu, the tool-bar
// buttons, the navigation events, tab captions and pictures, the engine's
// own pages with the surfing history, and web messages.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "storage/HistoryStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "pagerules/NavigationRules.h"
#include "frame/TFrameChild.h"
#include "pagerules/TitleRules.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "look/TabPictures.h"
#include "platform/EventLoop.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {


HttpResponse pageWithIcon(const QString &title, const QString &iconPath)
{
    // The title fills both the head and the body, and the link element points the page at the
    // given icon path.
    return HttpResponse::html(QStringLiteral("<!DOCTYPE html><html><head><title>%1</title>"
                                             "<link rel=\"icon\" href=\"%2\"></head><body>%1</body></html>")
                                  .arg(title, iconPath)
                                  .toUtf8());
}


// The window caption that comes back when no link is under the pointer.
const QString MAIN_CAPTION = QStringLiteral("Tarvolo - Vantor Class | Created by Ombrix Office");

} // namespace

class TestFrameNavigation : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // A full address string on the fixture server, the form the address box and navigateURL hold.
    QString address(const QString &path) const { return fx->server.url(path).toString(); }

    // A main window with one tab that has loaded `path`.
    TBrowserTab *openTab(const QString &path = QStringLiteral("/a.html"))
    {
        return fx->openWindowOn(fx->server.url(path));
    }

    bool loadIn(TBrowserTab *tab, const QString &path)
    {
        // The spy is made before Navigate, so an end handled quickly is not missed.
        QSignalSpy ended(tab->FBrowserFrame, &TFrameChild::navigationEndHandled);
        tab->FBrowser->Navigate(address(path));
        // True only once the page has loaded and the frame has run its own end handler, so the
        // tool-bar state is final.
        return fx->waitForLoaded(tab, fx->server.url(path))
               && waitUntil([&] { return !ended.isEmpty(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/a.html", HttpResponse::page("Page A"));
        fx->server.route("/b.html", HttpResponse::page("Page B"));
        HttpResponse slow = HttpResponse::page("Slow page");
        // A 150 ms delay between chunks keeps the load running long enough for its start state to
        // be seen.
        slow.chunkDelayMs = 150;
        fx->server.route("/slow.html", slow);
        fx->server.route("/long-title.html",
                         HttpResponse::page("A title that is well over twenty-seven characters"));
        fx->server.route("/short-title.html", HttpResponse::page("Hi"));
        fx->server.route("/iconic.html", pageWithIcon("Iconic", "/red.png"));
        fx->server.route("/red.png", HttpResponse{200, {}, {{"Content-Type", "image/png"}},
                                                  encodedImage(Qt::red, "PNG")});
        // At load the page posts an object and a string to the host, and it records every message
        // it receives as JSON text.
        fx->server.route("/echo.html", HttpResponse::page("Echo", R"(<script>
            window.__echo = [];
            chrome.webview.addEventListener('message', function (e) {
              window.__echo.push(JSON.stringify(e.data));
            });
            chrome.webview.postMessage({greeting: 'hi', list: [1, 2, 'three'], nested: {ok: true}});
            chrome.webview.postMessage('plain text');
            </script>)"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    void cleanup()
    {
        if (TfrmParent *w = fx->window())
            w->appExit = w->tabExit = false;
        fx->destroyMainWindow();
    }

    void enterNavigatesToAddressesAndSearches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("search");
        QTest::newRow("address") << "http://127.0.0.1:1/x.html" << false;
        QTest::newRow("capital scheme") << "HTTP://127.0.0.1:1/x.html" << false;
        // Text that starts with an engine page word but is no address is still sent as typed.
        QTest::newRow("engine page word") << "edge detection" << false;
        QTest::newRow("bare host") << "example.com" << true;
        // A leading space stops the text from counting as an address, so it goes to the search.
        QTest::newRow("leading space") << " http://127.0.0.1:1/" << true;
        QTest::newRow("phrase with ampersand") << "cats & dogs" << true;
        // Empty text becomes the search prefix alone.
        QTest::newRow("empty") << "" << true;
    }
    void enterNavigatesToAddressesAndSearches()
    {
        QFETCH(QString, typed);
        QFETCH(bool, search);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        QSignalSpy requested(tab->FBrowser, &TWVBrowser::NavigateRequested);
        // A search is the prefix followed by the raw typed text, with no encoding added by the
        // test.
        const QString expected = search ? NavigationRules::vurdleSearchPrefix() + typed : typed;
        tab->FEditAddress->setText(typed);
        QTest::keyClick(tab->FEditAddress, Qt::Key_Return);
        // One Enter must give exactly one navigation request.
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().toUrl(), QUrl(expected));
    }

    void enterLoadsTheTypedAddress()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        tab->FEditAddress->setText(address("/b.html"));
        // Keypad Enter loads the typed address just as Return does.
        QTest::keyClick(tab->FEditAddress, Qt::Key_Enter);
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/b.html")));
        QTRY_COMPARE(tab->FEditAddress->text(), address("/b.html"));
    }

    void navigationStartAndEndDriveTheToolBar_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("adBlocker");
        QTest::newRow("light, ad-blocker on") << false << true;
        QTest::newRow("dark, ad-blocker off") << true << false;
    }
    void navigationStartAndEndDriveTheToolBar()
    {
        QFETCH(bool, dark);
        QFETCH(bool, adBlocker);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        w->FDarkMode = dark;
        w->FAdBlocker = adBlocker;
        // Stale values are planted first, so any value the start handler resets shows up as
        // changed.
        frame->btnAdBlocker->setText("17");
        w->navigateURL = "stale";
        frame->edtAddress->setText("typed but not sent");
        tab->setImageIndex(5);

        // Seen right after the frame's own start handler has run.
        struct
        {
            QString navigateURL, box, source, counter;
            bool light = false, darkPicture = false, complete = true, running = false;
            int image = -1;
        } atStart;
        // Connected after the frame's own handler, and Qt calls slots in connection order, so this
        // one sees the state that handler left.
        connect(tab->FBrowser, &TWVBrowser::NavigationStarting, this, [&] {
            atStart = {w->navigateURL, frame->edtAddress->text(), tab->FBrowser->Source(),
                       frame->btnAdBlocker->text(), !frame->imgAnimate->isHidden(),
                       !frame->imgAnimateDark->isHidden(), !frame->imgComplete->isHidden(),
                       frame->isLoadingPictureRunning(), tab->imageIndex()};
        });
        QVERIFY(loadIn(tab, "/slow.html"));
        // At start, navigateURL already holds the new target.
        QCOMPARE(atStart.navigateURL, address("/slow.html"));
        QCOMPARE(atStart.box, TitleRules::addressBoxText(atStart.source));
        // The ad-blocker counter is reset to "0" when blocking is on and emptied when it is off.
        QCOMPARE(atStart.counter, adBlocker ? QString("0") : QString());
        // The light or dark loading picture shows according to the mode; the completed picture is
        // hidden.
        QCOMPARE(atStart.light, !dark);
        QCOMPARE(atStart.darkPicture, dark);
        QVERIFY(!atStart.complete);
        QVERIFY(atStart.running);
        // The tab picture is reset to 0 when a navigation starts.
        QCOMPARE(atStart.image, 0);

        // After the end, both loading pictures are hidden and stopped, and the completed picture
        // shows the page title as its tooltip.
        QVERIFY(frame->imgAnimate->isHidden());
        QVERIFY(frame->imgAnimateDark->isHidden());
        QVERIFY(!frame->imgComplete->isHidden());
        QVERIFY(!frame->isLoadingPictureRunning());
        QCOMPARE(frame->imgComplete->toolTip(), QString("Slow page"));
    }

    void titleChangeSetsTheTabCaption_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // Captions are exactly 27 characters: the long title is cut to "A title that is well over
        // t".
        QTest::newRow("cut") << "/long-title.html" << "A title that is well over t";
        // "Hi" plus 25 spaces makes 27.
        QTest::newRow("padded") << "/short-title.html" << QString("Hi") + QString(25, ' ');
    }
    void titleChangeSetsTheTabCaption()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TBrowserTab *tab = openTab(path);
        QVERIFY(tab);
        QTRY_COMPARE(tab->caption(), caption);
        TfrmParent *w = fx->window();
        // The tab strip shows the same text as the tab's caption.
        QCOMPARE(w->tbcChildrenTabs->tabText(w->tbcChildrenTabs->indexOf(tab)), caption);
    }

    void specialPagesShowTheirNamesPicturesAndContent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<int>("image");
        QTest::newRow("history") << "edge://history" << "Tarvolo Surfing History" << 2;
        QTest::newRow("downloads") << "edge://downloads" << "Tarvolo Download History" << 3;
        QTest::newRow("wallet") << "edge://wallet/" << "Tarvolo Password Manager" << 0;
        QTest::newRow("flags") << "edge://flags" << "Tarvolo Experimental Flags" << 0;
        // The about: form of the flags page gets the same name as the other form.
        QTest::newRow("about flags") << "about://flags/" << "Tarvolo Experimental Flags" << 0;
        QTest::newRow("interlude") << MakerSite::interludePage() << MakerSite::interludePage() << 5;
    }
    void specialPagesShowTheirNamesPicturesAndContent()
    {
        QFETCH(QString, address);
        QFETCH(QString, boxText);
        QFETCH(int, image);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        tab->FBrowser->Navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(tab->FEditAddress->text(), boxText, 10000);
        // The picture index is read only after navigation and the loading picture have finished.
        QTRY_VERIFY(!tab->FBrowser->IsNavigating() && tab->FBrowserFrame->imgAnimate->isHidden());
        QTRY_COMPARE(tab->imageIndex(), image);
        // Pages whose scheme is not http come from the browser itself, and their document title
        // must equal the name in the box.
        if (address.contains("://") && !address.startsWith("http"))
            QTRY_COMPARE(tab->FBrowser->DocumentTitle(), boxText); // served by the browser
    }

    void localFileShowsTheLocalFilePicture()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        fx->exeDir.writeFile("notes.txt", "plain words");
        const QString file = "file://" + fx->exeDir.filePath("notes.txt");
        tab->FBrowser->Navigate(file);
        QTRY_COMPARE(tab->FEditAddress->text(), file);
        QTRY_COMPARE(tab->imageIndex(), int(TitleRules::TabPicture::LocalFile));
    }

    void servedPngIconIsAppendedAndShown()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        // Before any served icon, the list holds only the fixed pictures.
        QCOMPARE(w->ImageList1.size(), FIXED_TAB_PICTURES);
        QVERIFY(loadIn(tab, "/iconic.html"));
        QTRY_VERIFY(w->ImageList1.size() > FIXED_TAB_PICTURES);
        // The served icon is added at the end of the list, and the tab points at it.
        QTRY_COMPARE(tab->imageIndex(), int(w->ImageList1.size()) - 1);
        const QImage shown = w->ImageList1[tab->imageIndex()].pixmap(24, 24).toImage();
        QCOMPARE(shown.size(), QSize(24, 24));
        // The centre pixel proves the added icon is the red PNG and not some other picture.
        QCOMPARE(shown.pixelColor(12, 12), QColor(Qt::red));
        // The tab strip shows the same picture.
        const QIcon onStrip = w->tbcChildrenTabs->tabIcon(w->tbcChildrenTabs->indexOf(tab));
        QCOMPARE(onStrip.pixmap(24, 24).toImage().pixelColor(12, 12), QColor(Qt::red));
    }

    void pageIconAnswersDecideTheTabPicture_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("closing"); // 0 none, 1 tab closing, 2 browser closing
        QTest::addColumn<QString>("expected"); // "new", "kept" or "generic"
        const QByteArray png = encodedImage(Qt::blue, "PNG");
        QTest::newRow("png") << true << png << 0 << "new";
        // Only PNG bytes are taken: JPEG data, garbage and empty data all leave the tab's picture
        // as it was.
        QTest::newRow("jpeg is not a png") << true << encodedImage(Qt::blue, "JPG") << 0 << "kept";
        QTest::newRow("garbage") << true << QByteArray("GIF89a not really") << 0 << "kept";
        QTest::newRow("no bytes") << true << QByteArray() << 0 << "kept";
        // A failed request sets the generic picture 0 instead.
        QTest::newRow("request failed") << false << QByteArray() << 0 << "generic";
        // While a tab or the whole browser is closing, even a good PNG is ignored.
        QTest::newRow("tab closing") << true << png << 1 << "kept";
        QTest::newRow("browser closing") << true << png << 2 << "kept";
    }
    void pageIconAnswersDecideTheTabPicture()
    {
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        QFETCH(int, closing);
        QFETCH(QString, expected);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        // MultiMedia is the starting picture so that "kept" can be told apart from the generic 0.
        tab->setImageIndex(int(TitleRules::TabPicture::MultiMedia));
        const qsizetype before = w->ImageList1.size();
        w->tabExit = closing == 1;
        w->appExit = closing == 2;
        // The answer is raised by hand, so no real icon request is involved.
        Q_EMIT tab->FBrowser->GetFaviconCompleted(ok, bytes);
        // The closing flags are cleared before any check, so a failing check does not leave the
        // window marked as closing.
        w->tabExit = w->appExit = false;
        if (expected == "new") {
            QCOMPARE(w->ImageList1.size(), before + 1);
            QCOMPARE(tab->imageIndex(), int(before));
            // The pixel at (3, 3) of the added icon must be blue.
            QCOMPARE(w->ImageList1.last().pixmap(24, 24).toImage().pixelColor(3, 3), QColor(Qt::blue));
        } else {
            QCOMPARE(w->ImageList1.size(), before);
            QCOMPARE(tab->imageIndex(), expected == "kept" ? int(TitleRules::TabPicture::MultiMedia) : 0);
        }
    }

    void iconsArrivingWhileATabClosesAreDropped()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        const qsizetype before = w->ImageList1.size();
        QSignalSpy answers(tab->FBrowser, &TWVBrowser::GetFaviconCompleted);
        // Marking the tab as closing before the load makes the real icon answer arrive during the
        // close.
        w->tabExit = true;
        QVERIFY(loadIn(tab, "/iconic.html"));
        // Waits for an answer that carries bytes, meaning the real icon arrived, not an empty
        // answer.
        QVERIFY(waitUntil([&] {
            for (const QList<QVariant> &answer : answers)
                if (!answer.at(1).toByteArray().isEmpty())
                    return true;
            return false;
        }));
        // Runs queued handlers, so a late icon handler would have run before the checks.
        dispatchPendingMessages();
        QCOMPARE(w->ImageList1.size(), before);
        // The picture stays at 0, the value set when the navigation started.
        QCOMPARE(tab->imageIndex(), 0);
    }

    void webMessagesAreEchoedToThePage()
    {
        TBrowserTab *tab = openTab("/echo.html");
        QVERIFY(tab);
        // The messages as the page's JSON.stringify writes them, in the order they were posted.
        const QStringList expected{R"({"greeting":"hi","list":[1,2,"three"],"nested":{"ok":true}})",
                                   R"("plain text")"};
        QVERIFY(waitUntil([&] { return evaluateScript(tab, "window.__echo").toStringList() == expected; }));
        // Only one JSON value at a time reaches a page.
        QVERIFY(tab->FBrowser->PostWebMessageAsJson("42"));
        QVERIFY(!tab->FBrowser->PostWebMessageAsJson("{\"open\": "));
        QVERIFY(!tab->FBrowser->PostWebMessageAsJson("1, 2"));
        QVERIFY(!tab->FBrowser->PostWebMessageAsJson(""));
        // The one valid message brings the record up to three entries.
        QVERIFY(waitUntil([&] { return evaluateScript(tab, "window.__echo.length").toInt() == 3; }));
        QCOMPARE(evaluateScript(tab, "window.__echo[2]").toString(), QString("42"));
    }

    void historyPageListsVisitsAfterTheStoreIsReopened()
    {
        TBrowserTab *tab = openTab("/b.html");
        QVERIFY(tab);
        // A private view records nothing.
        TfrmParent *w = fx->window();
        // Private mode is on only while the second tab is created, so just that tab is private.
        w->FPrivateMode = true;
        w->navigateURL = address("/a.html?private");
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        QVERIFY(fx->waitForLoaded(w->tabAt(1), fx->server.url("/a.html?private")));
        // The end of the loading picture means the private visit is finished, so any record of it
        // would already exist.
        QVERIFY(waitUntil([&] { return w->tabAt(1)->FBrowserFrame->imgAnimate->isHidden(); }));
        w->FPrivateMode = false;

        // As after a restart: the store is read back from its file.
        fx->loader->closeHistory();
        fx->loader->openHistory();
        QVERIFY(fx->loader->history());
        const QList<HistoryEntry> entries = fx->loader->history()->entries();
        QVERIFY(!entries.isEmpty());
        // The test expects the first entry to be the /b.html visit, with its title.
        QCOMPARE(entries.first().url, address("/b.html"));
        QCOMPARE(entries.first().title, QString("Page B"));
        // No entry may come from the private tab.
        for (const HistoryEntry &entry : entries)
            QVERIFY(!entry.url.contains("private"));

        w->activateTab(0);
        tab->FBrowser->Navigate("edge://history");
        QTRY_COMPARE(tab->FEditAddress->text(), QString("Tarvolo Surfing History"));
        // The history page must list the visit's title and its address in its text.
        QVERIFY(waitUntil([&] {
            const QString text = evaluateScript(tab, "document.body ? document.body.innerText : ''").toString();
            return text.contains("Page B") && text.contains(address("/b.html"));
        }));
        // The history page itself is not a visit.
        fx->loader->closeHistory();
        fx->loader->openHistory();
        // After the history page has been viewed, the first entry still does not have that page's
        // scheme.
        QVERIFY(!fx->loader->history()->entries().first().url.startsWith("edge:"));
    }

    // The address box's Enter counts as a typed visit, which the address
    // box's suggestions rank above a link followed; a reload as a reload.
    void typedAndFollowedVisitsAreToldApart()
    {
        TBrowserTab *tab = openTab("/a.html");
        QVERIFY(tab);
        HistoryStore *history = fx->loader->history();
        // The store is emptied, so the counts below come from this test's two visits only.
        QVERIFY(history->clear());
        TFrameChild *frame = tab->FBrowserFrame;
        frame->edtAddress->setText(address("/b.html"));
        // Raising returnPressed follows the same path as pressing Enter in the box.
        Q_EMIT frame->edtAddress->returnPressed();
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/b.html")));
        QTRY_COMPARE(history->entries().size(), 1);
        tab->FBrowser->Navigate(address("/a.html"));
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/a.html")));
        QTRY_COMPARE(history->entries().size(), 2);
        // value(0) gives an empty match when nothing is found, so the comparison fails rather than
        // reading out of range.
        const HistoryMatch typed = history->suggest("b.html", 1).value(0);
        QCOMPARE(typed.url, address("/b.html"));
        QCOMPARE(typed.typedCount, 1);
        const HistoryMatch followed = history->suggest("a.html", 1).value(0);
        // Navigate counts as a visit, but not as a typed one.
        QCOMPARE(followed.visitCount, 1);
        QCOMPARE(followed.typedCount, 0);
    }

    void toolBarButtonsDriveTheView()
    {
        TBrowserTab *tab = openTab("/a.html");
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        QVERIFY(loadIn(tab, "/b.html"));

        frame->btnBack->click();
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/a.html")));
        frame->btnForward->click();
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/b.html")));

        const int before = fx->server.requestCount("/b.html");
        frame->btnRefresh->click();
        // The refresh must reach the server again, not be answered from the cache.
        QVERIFY(waitUntil([&] { return fx->server.requestCount("/b.html") > before; }));
        // The reload request carries Cache-Control: no-cache.
        QCOMPARE(fx->server.requests().last().header("Cache-Control"), QByteArray("no-cache"));
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/b.html")));

        frame->btnHome->click();
        QVERIFY(fx->waitForLoaded(tab, QUrl(w->getHomePage())));
    }

    void newTabButtonOpensHomeOrTheInterlude()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        QVERIFY(tab->FBrowserFrame->btnNewTab->isEnabled());

        w->isContextMenuEnabledParent = true;
        tab->FBrowserFrame->btnNewTab->click();
        QVERIFY(fx->waitForTabs(2));
        // Opening a new tab clears the context-menu flag.
        QVERIFY(!w->isContextMenuEnabledParent);
        QVERIFY(fx->waitForLoaded(w->activeTab(), QUrl(w->getHomePage())));

        // With showDummyPage set, the next new tab opens the interlude page; the flag is cleared
        // once it is used.
        w->showDummyPage = true;
        tab->FBrowserFrame->btnNewTab->click();
        QVERIFY(fx->waitForTabs(3));
        QVERIFY(!w->showDummyPage);
        QVERIFY(fx->waitForLoaded(w->activeTab(), QUrl(MakerSite::interludePage())));
        QTRY_COMPARE(w->activeTab()->imageIndex(), int(TitleRules::TabPicture::InterludePage));
    }

    void newTabButtonWaitsForTheFirstCompletedNavigation()
    {
        TfrmParent *w = fx->openMainWindow({address("/slow.html")});
        // Waits until the tab and its frame exist before the button is read.
        QVERIFY(waitUntil([&] { return w->tabCount() == 1 && w->tabAt(0)->FBrowserFrame; }));
        TFrameChild *frame = w->tabAt(0)->FBrowserFrame;
        // The new-tab button stays disabled until the first navigation has completed.
        QVERIFY(!frame->btnNewTab->isEnabled());
        QVERIFY(fx->waitForLoaded(w->tabAt(0), fx->server.url("/slow.html")));
        QTRY_VERIFY(frame->btnNewTab->isEnabled());
    }

    void editMenuItemsAndShortcuts()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        TAddressBox *box = frame->edtAddress;
        QStringList captions;
        for (QAction *action : frame->popEdit->actions())
            captions << (action->isSeparator() ? "-" : action->text() + "|" + action->shortcut().toString());
        // "&" marks an accelerator in a caption, and "&&" shows a literal ampersand.
        QCOMPARE(captions, (QStringList{"Cu&t|Ctrl+X", "&Copy|Ctrl+C", "&Paste|Ctrl+V", "-",
                                        "Paste && Go|Ctrl+Alt+L", "-", "Select All|Ctrl+A", "-",
                                        "Clear All|", "Clear Selection|", "-",
                                        "Add Domain to Whitelist|"}));

        // Paste & Go sends the clipboard as it is, never as a search.
        QSignalSpy requested(tab->FBrowser, &TWVBrowser::NavigateRequested);
        QGuiApplication::clipboard()->setText("plain words");
        box->setText("old");
        frame->PasteGo1->trigger();
        QCOMPARE(box->text(), QString("plain words"));
        QCOMPARE(w->navigateURL, QString("plain words"));
        // The clipboard text is requested as an address even when it is plain words.
        QCOMPARE(requested.last().first().toUrl(), QUrl("plain words"));

        // The menu's keys act in the box ahead of the edit's own: Copy puts
        // the caret back at the start, which the edit's own copy would not.
        box->setText("http://copied.example/");
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("http://copied.example/"));
        // Copy through the menu's shortcut puts the caret back at position 0.
        QCOMPARE(box->cursorPosition(), 0);

        QGuiApplication::clipboard()->setText(address("/b.html"));
        box->setFocus();
        // Ctrl+Alt+L pastes the clipboard address and goes to it.
        QTest::keyClick(box, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/b.html")));

        box->setText("https://keep.example/drop-this");
        box->setSelection(21, 9);
        frame->ClearSelection1->trigger();
        QCOMPARE(box->text(), QString("https://keep.example/"));
        frame->ClearSelection1->trigger(); // nothing selected: nothing deleted
        QCOMPARE(box->text(), QString("https://keep.example/"));
        frame->SelectAll1->trigger();
        QCOMPARE(box->selectedText(), box->text());
        frame->Copy1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("https://keep.example/"));
        frame->ClearAll1->trigger();
        QVERIFY(box->text().isEmpty());
    }

    void addressBoxFontFollowsTheFocus()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TAddressBox *box = tab->FEditAddress;
        // Large grey italic type filling the tool bar's height.
        QCOMPARE(box->font().family(), QString("Calibri Light"));
        // 33-pixel type, and the box is as tall as Panel1.
        QCOMPARE(box->font().pixelSize(), 33);
        QCOMPARE(box->height(), tab->FBrowserFrame->Panel1->height());
        // Focus events are sent directly rather than moving the real focus: focus in turns italic
        // off, and focus out turns it back on.
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &in);
        QVERIFY(!box->font().italic());
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &out);
        QVERIFY(box->font().italic());
    }

    void pagesCannotWriteTheClipboardOnTheirOwn()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        QGuiApplication::clipboard()->setText("the user's own");
        const QVariant copied = evaluateScript(tab, R"(
            (function () {
              var t = document.createElement('textarea');
              t.value = 'planted by the page';
              document.body.appendChild(t);
              t.select();
              return document.execCommand('copy');
            })())");
        // A copy started by script without a user gesture returns false.
        QCOMPARE(copied.toBool(), false);
        // Gives any late clipboard write time to land before the text is read.
        QTest::qWait(100);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("the user's own"));
    }

    void linkUnderThePointerShowsInTheWindowCaption()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        // The signal is raised directly: the link text replaces the window caption, and empty text
        // puts MAIN_CAPTION back.
        Q_EMIT tab->FBrowser->StatusTextChanged("http://127.0.0.1/somewhere");
        QCOMPARE(w->windowTitle(), QString("http://127.0.0.1/somewhere"));
        Q_EMIT tab->FBrowser->StatusTextChanged(QString());
        QCOMPARE(w->windowTitle(), MAIN_CAPTION);
    }
};

TARVOLO_TEST_MAIN(TestFrameNavigation)
#include "tst_framenavigation.moc"
