// The bookmarks and the history as a user reaches them: the key and the
// Tools menu's "Bookmarks" submenu (with the bookmarks and their folders),
// import and export through the file dialogs, and the own pages
// "edge://bookmarks" and "edge://history" changing the stores when their
// links are clicked in a real page.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "storage/BookmarkStore.h"
#include "storage/HistoryStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/BookmarkCommands.h"
#include "frame/TFrameChild.h"
#include "look/RichMenuStyle.h"
#include "platform/EventLoop.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>

// Every slot shares one browser engine, started once in initTestCase. init empties the bookmark
// store before each test, and cleanup closes the main window after it, so each test starts with no
// bookmarks and opens its own window.
class TestBookmarkCommands : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // The store is read through the fixture's loader on every call, so this is valid only after
    // initTestCase has created fx and started the engine.
    BookmarkStore *store() const { return fx->loader->bookmarks(); }

    // Only the top-level children are removed. A failing QVERIFY here returns from this helper
    // alone, but QTest still marks the calling test as failed.
    void emptyStore()
    {
        for (const Bookmark &b : store()->children(BookmarkStore::TOP_LEVEL))
            QVERIFY(store()->remove(b.id));
    }

    static QMenu *bookmarksMenu(TFrameChild *frame)
    {
        // The submenu is found by its object name under the frame's Tools popup. The result is
        // null when it is absent, which callers check with QVERIFY where it matters.
        QMenu *menu = frame->popTools->findChild<QMenu *>(QStringLiteral("popBookmarks"));
        if (menu)
            Q_EMIT menu->aboutToShow(); // filled as it opens
        return menu;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        // The ampersand in this title lets the menu test check that captions show it doubled
        // rather than taking it as a mnemonic marker.
        fx->server.route("/a.html", HttpResponse::page("Page A & more"));
        fx->server.route("/b.html", HttpResponse::page("Page B"));
        QVERIFY(fx->startEngine());
        QVERIFY(store());
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs before every test function, so bookmarks never carry over from one test to the next.
    void init() { emptyStore(); }
    void cleanup() { fx->destroyMainWindow(); }

    void keyBookmarksThePageOnceAndTheMenuListsIt()
    {
        const QUrl a = fx->server.url("/a.html");
        TBrowserTab *tab = fx->openWindowOn(a);
        QVERIFY(tab);
        // With nothing bookmarked yet, "Bookmark This Page" starts enabled.
        QVERIFY(bookmarksMenu(tab->FBrowserFrame)->actions()[0]->isEnabled());
        pressInPage(tab, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        // The second press on an already bookmarked page adds nothing, so exactly one bookmark is
        // expected below.
        pressInPage(tab, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        const QList<Bookmark> top = store()->children(BookmarkStore::TOP_LEVEL);
        QCOMPARE(top.size(), 1);
        QCOMPARE(top[0].title, QStringLiteral("Page A & more"));
        QCOMPARE(top[0].url, a.toString());

        // The folder is added straight to the store after the page's bookmark, so the menu lists
        // the bookmark first and the folder last, after the four commands and a separator.
        const qint64 folder = store()->addFolder(BookmarkStore::TOP_LEVEL, "Folder & Co");
        store()->addLink(folder, "B", fx->server.url("/b.html").toString());
        TFrameChild *frame = tab->FBrowserFrame;
        QMenu *menu = bookmarksMenu(frame);
        QVERIFY(menu);
        // Each '&' in a title shows as "&&" in the caption, so "Page A & more" appears as "Page A
        // && more".
        QCOMPARE(menuCaptions(menu), (QStringList{"Bookmark This Page", "Open Bookmarks Page...", "Import Bookmarks...",
                                              "Export Bookmarks...", "-", "Page A && more", "Folder && Co"}));
        QVERIFY(!menu->actions()[0]->isEnabled()); // the page is bookmarked already
        QCOMPARE(menu->actions()[0]->shortcut(), QKeySequence("Ctrl+Shift+D"));
        // The style is compared by pointer, so the menu and its folder submenus must share the
        // single style object that richMenuStyle returns.
        QCOMPARE(menu->style(), static_cast<QStyle *>(richMenuStyle(FRAME_MENU_METRICS)));
        // The last entry is the folder, and its submenu holds only the link "B".
        QMenu *sub = menu->actions().last()->menu();
        QVERIFY(sub);
        QCOMPARE(sub->style(), static_cast<QStyle *>(richMenuStyle(FRAME_MENU_METRICS)));
        QCOMPARE(menuCaptions(sub), QStringList{"B"});
        // Every entry other than a separator must carry an icon; the failure message names the
        // entry's text.
        for (QAction *action : menu->actions())
            QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->text()));

        // A bookmark of the menu opens in this tab.
        sub->actions()[0]->trigger();
        // Triggering the link loads b.html in the same tab rather than a new one.
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/b.html")));
        // Opened again, the menu is made afresh for this page, which is in the folder.
        menu = bookmarksMenu(frame);
        // b.html is bookmarked only inside the folder, so the "already bookmarked" check must look
        // into folders as well as the top level.
        QVERIFY(!menu->actions()[0]->isEnabled());
        // Still 7 captions, because loading a page does not change the store.
        QCOMPARE(menuCaptions(menu).size(), 7);
    }

    void importAndExportGoThroughTheFileDialogs()
    {
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/a.html"));
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        QTemporaryDir dir;
        const QString fixture = QFINDTESTDATA("pagerules/fixtures/bookmarks-export.html");

        fx->prompts.messages.clear();
        // The queued path is what the fixture hands back in place of the open-file dialog's
        // answer.
        fx->prompts.openFileAnswers.enqueue(fixture);
        BookmarkCommands::importBookmarks(frame);
        // The file is read on a worker thread: the message comes after.
        QTRY_COMPARE_WITH_TIMEOUT(fx->prompts.texts(), QStringList{"5 bookmarks imported."}, 10000);
        // This counts folders and links directly under the top level, so it differs from the 5
        // reported in the message.
        QCOMPARE(store()->children(BookmarkStore::TOP_LEVEL).size(), 4);

        const QString exported = dir.filePath("out.html");
        fx->prompts.saveFileAnswers.enqueue(exported);
        // The file is opened right after this call with no wait, so export finishes before it
        // returns, unlike import.
        BookmarkCommands::exportBookmarks(frame);
        QFile out(exported);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QFile in(fixture);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The round trip is compared by parsed nodes rather than bytes, so differences in the
        // writer's formatting do not fail it.
        QCOMPARE(BookmarkFile::read(out.readAll()).nodes, BookmarkFile::read(in.readAll()).nodes);

        // A file that is not a bookmark file: an error, and nothing changes.
        const QString junk = dir.filePath("junk.html");
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write("just some text");
        j.close();
        fx->prompts.messages.clear();
        fx->prompts.openFileAnswers.enqueue(junk);
        BookmarkCommands::importBookmarks(frame);
        // The wait accepts one message of any kind, and the checks below then require an error
        // about the file's content.
        QTRY_COMPARE_WITH_TIMEOUT(fx->prompts.messages.size(), 1, 10000);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
        QVERIFY(fx->prompts.messages[0].text.contains("not a bookmark file"));
        // Still 4, so a failed import adds nothing to the store.
        QCOMPARE(store()->children(BookmarkStore::TOP_LEVEL).size(), 4);

        // A folder that cannot take the file: an error, and the file stays away.
        fx->prompts.messages.clear();
        // The subfolders do not exist inside the temporary directory, so the file cannot be
        // created there. The error is checked at once, without waiting.
        fx->prompts.saveFileAnswers.enqueue(dir.filePath("missing/folder/out.html"));
        BookmarkCommands::exportBookmarks(frame);
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
    }

    // A bookmarklet would run its script in whatever page the tab shows:
    // an import leaves them out and says how many, and one kept from
    // before is shown greyed out and never runs.
    void scriptBookmarksAreNeverRun()
    {
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/a.html"));
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        QTemporaryDir dir;
        const QString file = dir.filePath("scripts.html");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The third link starts with a space and writes "JavaScript" in mixed case, so dropping it
        // requires a check that trims and ignores case. It also sits inside folder F.
        f.write("<DL><DT><A HREF=\"https://kept.example/\">Kept</A>"
                "<DT><A HREF=\"javascript:document.title='ran'\">Bookmarklet</A>"
                "<DT><H3>F</H3><DL><DT><A HREF=\" JavaScript:alert(1)\">Another</A></DL></DL>");
        f.close();
        fx->prompts.messages.clear();
        fx->prompts.openFileAnswers.enqueue(file);
        BookmarkCommands::importBookmarks(frame);
        QTRY_COMPARE_WITH_TIMEOUT(fx->prompts.messages.size(), 1, 10000);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Information);
        QVERIFY2(fx->prompts.messages[0].text.startsWith("1 bookmark imported. 2 bookmarklets"),
                 qPrintable(fx->prompts.messages[0].text));
        const QList<Bookmark> top = store()->children(BookmarkStore::TOP_LEVEL);
        // Left at the top level are the kept link and folder F. F must end up empty, because its
        // only link was a bookmarklet.
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].url, QStringLiteral("https://kept.example/"));
        QVERIFY(store()->children(top[1].id).isEmpty());

        // A link added straight to the store bypasses the import's filtering, like one kept from
        // before.
        store()->addLink(BookmarkStore::TOP_LEVEL, "Old bookmarklet", "javascript:document.title='ran'");
        QMenu *menu = bookmarksMenu(frame);
        QAction *script = menu->actions().last();
        QCOMPARE(script->text(), QStringLiteral("Old bookmarklet"));
        QVERIFY(!script->isEnabled());
        // Enabling the action by force checks that triggering it still runs nothing.
        script->setEnabled(true); // even forced, it has nothing to run
        script->trigger();
        QTest::qWait(500);
        // Had the script run, the title would have changed to 'ran'. After half a second it still
        // reads the page's own title.
        QCOMPARE(evaluateScript(tab, "document.title").toString(), QStringLiteral("Page A & more"));
    }

    void bookmarksPageChangesTheBookmarksInTheEngine()
    {
        // The markup in the title checks that the page escapes titles instead of rendering them.
        const qint64 doomed = store()->addLink(BookmarkStore::TOP_LEVEL, "Doomed <b>", "https://doomed.example/");
        store()->addLink(BookmarkStore::TOP_LEVEL, "Kept", "https://kept.example/");
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/a.html"));
        QVERIFY(tab);
        // Ctrl+Shift+O opens the bookmarks page in a second tab; the first tab stays on a.html.
        pressInPage(tab, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        TfrmParent *w = fx->window();
        QTRY_COMPARE(w->tabCount(), 2);
        TBrowserTab *page = w->tabAt(1);
        QVERIFY(fx->waitForLoaded(page, QUrl("edge://bookmarks/")));
        // One li.link for each of the two links added above.
        QTRY_COMPARE_WITH_TIMEOUT(evaluateScript(page, "document.querySelectorAll('li.link').length").toInt(), 2, 10000);

        // Rename through the page's own form.
        evaluateScript(page, QStringLiteral("var f = document.querySelector('li[data-id=\"%1\"] form');"
                                            "f.elements['title'].value = 'Renamed & <i>'; f.submit();").arg(doomed));
        // The form submission reaches the store, and the title is kept exactly as typed, markup
        // included.
        QTRY_COMPARE_WITH_TIMEOUT(store()->item(doomed)->title, QStringLiteral("Renamed & <i>"), 10000);
        // The list comes back with the new title (escaped by the page).
        QTRY_VERIFY_WITH_TIMEOUT(evaluateScript(page, QStringLiteral("document.querySelector('li[data-id=\"%1\"] a')"
                                                                     ".textContent").arg(doomed)).toString()
                                     == QStringLiteral("Renamed & <i>"), 10000);

        // Delete through the page's link.
        QTRY_VERIFY_WITH_TIMEOUT(evaluateScript(page, QStringLiteral("!!document.querySelector('li[data-id=\"%1\"] a.delete')").arg(doomed)).toBool(), 10000);
        evaluateScript(page, QStringLiteral("document.querySelector('li[data-id=\"%1\"] a.delete').click()").arg(doomed));
        // item() yields nothing once the bookmark is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!store()->item(doomed), 10000);
        QCOMPARE(store()->children(BookmarkStore::TOP_LEVEL).size(), 1);
        // The page's list refreshes to the one remaining link.
        QTRY_COMPARE_WITH_TIMEOUT(evaluateScript(page, "document.querySelectorAll('li.link').length").toInt(), 1, 10000);
    }

    void historyPageSearchesAndDeletes()
    {
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/b.html"));
        QVERIFY(tab);
        HistoryStore *history = fx->loader->history();
        QVERIFY(history);
        // Clearing first leaves the store holding only the three visits recorded below.
        QVERIFY(history->clear());
        const QDateTime now = QDateTime::currentDateTime();
        // The visits are 3, 2 and 1 seconds old. "alpha" occurs in the first one's title and in
        // the third one's address.
        QVERIFY(history->record("https://one.example/", "Alpha one", now.addSecs(-3)));
        QVERIFY(history->record("https://two.example/", "Beta two", now.addSecs(-2)));
        QVERIFY(history->record("https://three.example/alpha", "Gamma", now.addSecs(-1)));
        tab->FBrowser->Navigate(QUrl("edge://history/"));
        QVERIFY(fx->waitForLoaded(tab, QUrl("edge://history/")));
        QTRY_COMPARE_WITH_TIMEOUT(evaluateScript(tab, "document.querySelectorAll('#visits li').length").toInt(), 3, 10000);

        // The search field, as the user types into it and presses Return.
        evaluateScript(tab, "var s = document.getElementById('search'); s.value = 'ALPHA'; s.form.submit();");
        // The form submits by GET, so the query appears in the page's address.
        QTRY_COMPARE_WITH_TIMEOUT(tab->FBrowser->Source(), QStringLiteral("edge://history/?q=ALPHA"), 10000);
        // The match ignores case and covers both titles and addresses: 'ALPHA' finds "Alpha one"
        // and the "/alpha" address, which makes 2.
        QTRY_COMPARE_WITH_TIMEOUT(evaluateScript(tab, "document.querySelectorAll('#visits li').length").toInt(), 2, 10000);
        QCOMPARE(evaluateScript(tab, "document.getElementById('search').value").toString(), QStringLiteral("ALPHA"));

        // Deleting one entry comes back to the same search.
        evaluateScript(tab, "document.querySelector('#visits li a.delete').click()");
        // The first listed entry was deleted, leaving 2 of the 3 visits.
        QTRY_COMPARE_WITH_TIMEOUT(history->entries().size(), 2, 10000);
        const QList<HistoryEntry> left = history->visits("alpha", std::nullopt, 10).visits;
        QCOMPARE(left.size(), 1);
        // The entry deleted was the newer "/alpha" visit, which shows that the list puts the
        // newest visit first.
        QCOMPARE(left[0].title, QStringLiteral("Alpha one")); // the newest one went
        QTRY_COMPARE_WITH_TIMEOUT(evaluateScript(tab, "document.querySelectorAll('#visits li').length").toInt(), 1, 10000);
        // After the deletion the page comes back with the same search query.
        QCOMPARE(QUrl(tab->FBrowser->Source()).query(), QStringLiteral("q=ALPHA"));
    }
};

TARVOLO_TEST_MAIN(TestBookmarkCommands)
#include "tst_bookmarkcommands.moc"
