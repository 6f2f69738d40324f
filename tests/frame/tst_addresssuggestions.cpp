// The address box's suggestions in a real window: the list under the box,
// its keys, the inline completion and the search keywords, over pages of the
// local server that the tab visited.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"
#include "engine/PageTextReader.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/AddressSuggester.h"
#include "frame/HistoryLookup.h"
#include "frame/SuggestionPopup.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QSignalSpy>

class TestAddressSuggestionsInFrame : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    TBrowserTab *tab = nullptr;

    QString address(const QString &path) const { return fx->server.url(path).toString(); }
    TAddressBox *box() const { return tab->FEditAddress; }
    SuggestionPopup *popup() const { return tab->FBrowserFrame->suggester()->popup(); }

    bool loadIn(const QString &path)
    {
        QSignalSpy ended(tab->FBrowserFrame, &TFrameChild::navigationEndHandled);
        tab->FBrowser->Navigate(address(path));
        return fx->waitForLoaded(tab, fx->server.url(path)) && waitUntil([&] { return !ended.isEmpty(); });
    }

    // Types into the focused box key by key and waits for the list to follow,
    // with the history's answer that comes from the lookup's thread.
    void type(const QString &text)
    {
        AddressSuggester *suggester = tab->FBrowserFrame->suggester();
        QSignalSpy updated(suggester, &AddressSuggester::suggestionsUpdated);
        QTest::keyClicks(box(), text);
        QVERIFY(waitUntil([&] {
            return !updated.isEmpty() && !HistoryLookup::instance()->isSearching() && suggester->isUpToDate();
        }));
    }

    void focusBox()
    {
        tab->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tab->window()));
        box()->setFocus();
        QTRY_VERIFY(box()->hasFocus());
        box()->selectAll();
    }

    QStringList shownUrls() const
    {
        QStringList urls;
        for (const SuggestionRow &row : popup()->rows())
            urls << row.url;
        return urls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/", HttpResponse::page("Root"));
        fx->server.route("/zebra.html", HttpResponse::page("Zebra stripes"));
        fx->server.route("/yak.html", HttpResponse::page("Yak wool"));
        fx->server.route("/article.html", HttpResponse::page("Island notes", "<p>The quokka lives on Rottnest</p>"));
        // The page's own scripts change what its main world reads; the
        // browser reads in a world of its own.
        fx->server.route("/spoofing.html",
                         HttpResponse::page("Spoofing", "<p>A bilby burrows</p><script>"
                                                        "Object.defineProperty(HTMLElement.prototype, 'innerText',"
                                                        " {get() { return 'platypus'; }});</script>"));
        fx->server.route("/private.html", HttpResponse::page("Private notes", "<p>A wombat digs</p>"));
        fx->server.route("/switched-off.html", HttpResponse::page("Other notes", "<p>A numbat eats termites</p>"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }

    // Each test starts on a window that has visited both pages.
    void init()
    {
        tab = fx->openWindowOn(fx->server.url("/zebra.html"));
        QVERIFY(tab);
        QVERIFY(loadIn("/yak.html"));
        focusBox();
    }
    void cleanup()
    {
        if (TfrmParent *w = fx->window())
            w->appExit = w->tabExit = false;
        fx->destroyMainWindow();
        tab = nullptr;
    }

    void twoLettersOfATitleListThePageAndEnterOnItsRowOpensIt()
    {
        type("ze");
        QVERIFY(popup()->isVisible());
        QCOMPARE(shownUrls().first(), address("/zebra.html"));
        QCOMPARE(popup()->rows().first().title, QStringLiteral("Zebra stripes"));
        QCOMPARE(popup()->rows().first().titleMatches, (QList<TextRange>{{0, 2}}));
        QCOMPARE(popup()->rows().last().kind, SuggestionKind::Search);
        // Not the start of an address: nothing is completed.
        QCOMPARE(box()->text(), QStringLiteral("ze"));

        QTest::keyClick(box(), Qt::Key_Down);
        QCOMPARE(popup()->currentRow(), 0);
        QTest::keyClick(box(), Qt::Key_Return);
        QVERIFY(!popup()->isVisible());
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/zebra.html")));
        QTRY_COMPARE(box()->text(), address("/zebra.html"));
    }

    void aClickOnARowOpensIt()
    {
        type("zebra");
        QCOMPARE(shownUrls().first(), address("/zebra.html"));
        QTest::mouseClick(popup(), Qt::LeftButton, {}, popup()->rowRect(0).center());
        QVERIFY(!popup()->isVisible());
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/zebra.html")));
    }

    void theStartOfAnAddressIsCompletedUpToItsHost()
    {
        type("12");
        const QString host = fx->server.url("/").authority() + "/";
        QCOMPARE(box()->text(), host);
        QCOMPARE(box()->selectionStart(), 2);
        QCOMPARE(box()->selectedText(), host.mid(2));

        // Deleting takes the completion away and brings none back.
        QTest::keyClick(box(), Qt::Key_Backspace);
        QTRY_COMPARE(box()->text(), QStringLiteral("12"));
        QTest::qWait(50);
        QCOMPARE(box()->text(), QStringLiteral("12"));

        // Typed on, the host is completed again, and Enter opens it.
        type("7");
        QCOMPARE(box()->text(), host);
        QTest::keyClick(box(), Qt::Key_Return);
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/")));
    }

    void escapeRestoresThePageAddress()
    {
        const QString shown = box()->text();
        QCOMPARE(shown, address("/yak.html"));
        type("ya");
        QVERIFY(popup()->isVisible());
        QTest::keyClick(box(), Qt::Key_Escape);
        QVERIFY(!popup()->isVisible());
        QCOMPARE(box()->text(), shown);
    }

    void theListFollowsTheWindow()
    {
        type("ya");
        QVERIFY(popup()->isVisible());
        QCOMPARE(popup()->pos(), box()->mapToGlobal(QPoint(0, box()->height())));
        const QPoint before = popup()->pos();
        QWidget *window = tab->window();
        window->move(window->pos() + QPoint(40, 30));
        QTRY_COMPARE(popup()->pos(), before + QPoint(40, 30));
    }

    void altEnterOpensTheRowInANewTab()
    {
        type("zebra");
        QTest::keyClick(box(), Qt::Key_Down);
        QTest::keyClick(box(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(fx->waitForTabs(2));
        TfrmParent *w = fx->window();
        TBrowserTab *opened = w->tabAt(1);
        QVERIFY(fx->waitForLoaded(opened, fx->server.url("/zebra.html")));
        // The first tab shows its own page again.
        QCOMPARE(box()->text(), address("/yak.html"));
    }

    void anOpenTabIsOfferedAsTabToSwitchTo()
    {
        TfrmParent *w = fx->window();
        w->navigateURL = address("/zebra.html");
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *second = w->tabAt(1);
        QVERIFY(fx->waitForLoaded(second, fx->server.url("/zebra.html")));
        w->activateTab(0);
        focusBox();

        type("stripes");
        QCOMPARE(popup()->rows().first().kind, SuggestionKind::OpenTab);
        QTest::keyClick(box(), Qt::Key_Down);
        QTest::keyClick(box(), Qt::Key_Return);
        QTRY_COMPARE(w->activeTab(), second);
        QCOMPARE(w->tabCount(), 2);
        QCOMPARE(box()->text(), address("/yak.html"));
    }

    void shiftDeleteRemovesTheAddressFromTheHistory()
    {
        type("wool");
        QCOMPARE(shownUrls().first(), address("/yak.html"));
        QVERIFY(popup()->rows().first().inHistory);
        QTest::keyClick(box(), Qt::Key_Down);
        QTest::keyClick(box(), Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(!shownUrls().contains(address("/yak.html")));
        QCOMPARE(box()->text(), QStringLiteral("wool"));
        for (const HistoryEntry &visit : fx->loader->history()->entries())
            QVERIFY(visit.url != address("/yak.html"));
    }

    void aKeywordSearchesItsEngineWithTheTextEncoded()
    {
        // Written out: as a QUrl, "%s" and the encoded text would be changed.
        const QString engine = address("/") + "search-engine?q=";
        fx->window()->FSearchKeywords = "t=" + engine + "%s";
        QSignalSpy requested(tab->FBrowser, &TWVBrowser::NavigateRequested);
        type("t tea & cake");
        QCOMPARE(box()->text(), QStringLiteral("t tea & cake")); // a search is never completed
        QCOMPARE(popup()->rows().last().url, engine + "tea%20%26%20cake");
        QTest::keyClick(box(), Qt::Key_Return);
        QCOMPARE(requested.size(), 1);
        QCOMPARE(requested.first().first().toUrl(), QUrl(engine + "tea%20%26%20cake"));
        QTRY_VERIFY(tab->FBrowser->DocumentTitle().startsWith(QStringLiteral("Results for")));
    }

    QList<HistoryMatch> pagesWithText(const QString &words) const
    {
        return PageTextIndex(*fx->loader->history()).find(words, 10);
    }

    // With the switch on, a page's text is read after it loaded, and a word
    // only its body holds lists it, below the title and address matches
    // and marked; a private tab lists nothing of it.
    void aWordReadOnAPageFindsIt()
    {
        fx->window()->FRememberPageText = true;
        QSignalSpy kept(HistoryLookup::instance(), &HistoryLookup::pageTextKept);
        QVERIFY(loadIn("/article.html"));
        QVERIFY(kept.wait(15000));
        QCOMPARE(kept.first(), (QVariantList{address("/article.html"), true}));

        focusBox();
        type("quokka rott");
        QCOMPARE(shownUrls().first(), address("/article.html"));
        const SuggestionRow row = popup()->rows().first();
        QVERIFY(row.foundInPageText);
        QVERIFY(row.inHistory);
        QCOMPARE(row.title, QStringLiteral("Island notes"));
        QCOMPARE(suggestionNote(row), QStringLiteral("Found in page text"));

        QTest::keyClick(box(), Qt::Key_Escape);
        tab->FBrowser->IsInPrivateModeEnabled = true;
        focusBox();
        type("quokka");
        QCOMPARE(popup()->rows().size(), 1);
        QCOMPARE(popup()->rows().first().kind, SuggestionKind::Search);
    }

    void theTextIsReadInTheBrowsersOwnScriptWorld()
    {
        fx->window()->FRememberPageText = true;
        QSignalSpy kept(HistoryLookup::instance(), &HistoryLookup::pageTextKept);
        QVERIFY(loadIn("/spoofing.html"));
        QCOMPARE(evaluateScript(tab, "document.body.innerText").toString(), QStringLiteral("platypus"));
        QVERIFY(kept.wait(15000));
        QCOMPARE(pagesWithText("bilby").size(), 1);
        QVERIFY(pagesWithText("platypus").isEmpty());
    }

    // Neither a private tab's page nor any page while the switch is off is read.
    void pagesAreNotReadInPrivateTabsOrWithTheSwitchOff()
    {
        QSignalSpy kept(HistoryLookup::instance(), &HistoryLookup::pageTextKept);
        tab->FBrowser->IsInPrivateModeEnabled = true;
        fx->window()->FRememberPageText = true;
        QVERIFY(loadIn("/private.html"));
        tab->FBrowser->IsInPrivateModeEnabled = false;
        fx->window()->FRememberPageText = false;
        QVERIFY(loadIn("/switched-off.html"));
        QTest::qWait(PageTextReader::DELAY_MS + 1500);
        QVERIFY(kept.isEmpty());
        QVERIFY(pagesWithText("wombat").isEmpty());
        QVERIFY(pagesWithText("numbat").isEmpty());

        // Nor is it listed with the switch off, though its text was kept before.
        fx->window()->FRememberPageText = true;
        QVERIFY(loadIn("/switched-off.html"));
        QVERIFY(kept.wait(15000));
        QCOMPARE(pagesWithText("numbat").size(), 1);
        fx->window()->FRememberPageText = false;
        focusBox();
        type("numbat");
        QVERIFY(!shownUrls().contains(address("/switched-off.html")));
    }

    void aPrivateTabSuggestsNoHistory()
    {
        tab->FBrowser->IsInPrivateModeEnabled = true;
        type("wool");
        QCOMPARE(popup()->rows().size(), 1);
        QCOMPARE(popup()->rows().first().kind, SuggestionKind::Search);
    }
};

TARVOLO_TEST_MAIN(TestAddressSuggestionsInFrame)
#include "tst_addresssuggestions.moc"
