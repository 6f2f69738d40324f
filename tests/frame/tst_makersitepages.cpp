// The maker's site answered by the browser itself, through the real engine:
// searches reach the web search engine, the start pages and the interlude
// page load from the browser without any request, and the rest of the web is
// untouched.
#include "pagerules/HomePages.h"
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "pagerules/WebApps.h"
#include "engine/MakerSiteRedirect.h"
#include "engine/TWVBrowser.h"
#include "pagerules/NavigationRules.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QSignalSpy>
#include <algorithm>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

// Runs the real engine against the fixture's local server. The server's request log shows which
// loads left the browser, and cleanup destroys the main window after every test function and data
// row, so no tab carries over.
class TestMakerSitePages : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // Opens a window on the plain page, which initTestCase routes before starting the engine.
    TBrowserTab *openTab() { return fx->openWindowOn(fx->server.url("/plain.html")); }

    // Navigates and waits for the end of the navigation; true when it succeeded.
    bool navigate(TBrowserTab *tab, const QString &address)
    {
        // Attached before Navigate so a quick completion is still caught.
        QSignalSpy completed(tab->FBrowser, &TWVBrowser::NavigationCompleted);
        tab->FBrowser->Navigate(address);
        // A timeout returns false, the same as a failed navigation.
        if (!waitUntil([&] { return !completed.isEmpty(); }))
            return false;
        // Only the last completion counts, and its first argument is the success flag.
        return completed.last().first().toBool();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/plain.html", HttpResponse::page("Plain"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    void cleanup() { fx->destroyMainWindow(); }

    void typedSearchReachesTheSearchEngineEncoded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("target");
        // Spaces become %20 rather than +, & and + are escaped so they stay inside the query, and
        // non-ASCII text is percent-encoded as UTF-8.
        QTest::newRow("ampersand") << "cats & dogs" << "/search-engine?q=cats%20%26%20dogs";
        QTest::newRow("plus signs") << "c++" << "/search-engine?q=c%2B%2B";
        QTest::newRow("non-ASCII") << "Grüße" << "/search-engine?q=Gr%C3%BC%C3%9Fe";
    }
    void typedSearchReachesTheSearchEngineEncoded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, target);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        // Cleared after the tab has opened, so only requests caused by the typed text are counted.
        fx->server.clearRequests();
        tab->FEditAddress->setText(typed);
        QTest::keyClick(tab->FEditAddress, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(fx->server.requestCount("/search-engine"), 1, 15000);
        // The opened tab's own requests (its picture) may still come in between.
        const auto requests = fx->server.requests();
        // Finds the search request by its prefix rather than taking the last request, since other
        // requests can arrive after it.
        const auto search = std::find_if(requests.begin(), requests.end(), [](const auto &r) {
            return r.target.startsWith(QStringLiteral("/search-engine"));
        });
        QVERIFY(search != requests.end());
        QCOMPARE(search->target, target);
        QTRY_VERIFY_WITH_TIMEOUT(tab->FBrowser->DocumentTitle().startsWith("Results for"), 10000);
        // The server root is never requested, so the typed text was not loaded as a page of the
        // server.
        QCOMPARE(fx->server.requestCount("/"), 0);
    }

    void makerPagesLoadFromTheBrowser_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        for (int i = 0; i < HOME_PAGE_COUNT; ++i) {
            const HomePageEntry entry = homePageEntry(i);
            // Only home-page entries whose address begins with the maker's base address become
            // rows.
            if (entry.address.startsWith(MakerSite::baseUrl()))
                QTest::addRow("home page %d", i) << entry.address << entry.caption;
        }
        QTest::newRow("interlude") << MakerSite::interludePage() << "Tarvolo";
        // The bare search prefix, an empty search, is expected to show the caption of home-page
        // entry 4.
        QTest::newRow("empty search") << NavigationRules::vurdleSearchPrefix() << homePageEntry(4).caption;
        QTest::newRow("web apps") << webAppsOverview() << "Ombrix Web Apps";
        QTest::newRow("first web app") << webAppAddress(WEB_APPS.front()) << WEB_APPS.front().caption;
        QTest::newRow("last web desktop") << webAppAddress(WEB_APPS.back()) << WEB_APPS.back().caption;
    }
    void makerPagesLoadFromTheBrowser()
    {
        QFETCH(QString, address);
        QFETCH(QString, title);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        fx->server.clearRequests();
        QVERIFY(navigate(tab, address));
        QTRY_COMPARE(tab->FBrowser->DocumentTitle(), title);
        // The address stays as given, after QUrl normalizes it, so no redirect replaced it.
        QCOMPARE(tab->FBrowser->Source(), QUrl(address).toString());
        // The server saw no request at all, so the page came from the browser itself.
        QCOMPARE(fx->server.requests().size(), 0);
    }

    void startPageSearchesLikeTheAddressBox()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        QVERIFY(navigate(tab, homePageAddress(0)));
        fx->server.clearRequests();
        // Submits the start page's own form with the same kinds of characters as the address-box
        // rows; the expected target shows they are encoded the same way.
        evaluateScript(tab, "document.getElementById('query').value = 'tea & c++';"
                            "document.getElementById('search').requestSubmit()");
        QTRY_COMPARE_WITH_TIMEOUT(fx->server.requestCount("/search-engine"), 1, 15000);
        QCOMPARE(fx->server.requests().last().target, QString("/search-engine?q=tea%20%26%20c%2B%2B"));
    }

    void startPageOpensTheBrowsersOwnPages()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        QVERIFY(navigate(tab, homePageAddress(1)));
        evaluateScript(tab, "document.querySelector('a[href=\"edge://history\"]').click()");
        QTRY_COMPARE_WITH_TIMEOUT(tab->FBrowser->Source(), QString("edge://history/"), 10000);
    }

    // Matches of `text` in the tab's page and all its frames.
    int matchesOf(TBrowserTab *tab, const QString &text)
    {
        // Attached to the page before findText so the result is not missed. A timeout returns -1,
        // which stays distinct from zero matches.
        QSignalSpy found(tab->FBrowser->page(), &QWebEnginePage::findTextFinished);
        tab->FBrowser->page()->findText(text);
        if (!waitUntil([&] { return !found.isEmpty(); }))
            return -1;
        const int matches = found.first().first().value<QWebEngineFindTextResult>().numberOfMatches();
        // Searching for an empty string ends the find, so the next call starts fresh.
        tab->FBrowser->page()->findText(QString());
        return matches;
    }

    // A page of the web frames the start page, by the own scheme and by the
    // maker's address: neither loads, so its links to the browser's own
    // pages never show under the web page's control.
    void webPagesCannotFrameTheMakersPages()
    {
        const QUrl start(homePageAddress(1));
        // The redirect gives the browser's own address for the same start page. The frames page
        // embeds both that address and the maker's address.
        const std::optional<QUrl> own = MakerSiteRedirect::redirectFor(start);
        QVERIFY(own);
        fx->server.route("/frames.html",
                         HttpResponse::html(QStringLiteral("<title>Frames</title><script>let loaded = 0;</script>"
                                                           "<iframe onload='loaded++' src='%1'></iframe>"
                                                           "<iframe onload='loaded++' src='%2'></iframe>")
                                                .arg(own->toString(), start.toString())
                                                .toUtf8()));
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/frames.html"));
        QVERIFY(tab);
        // Waits until both iframes have fired onload; on failure, the message reports the count
        // they reached.
        QVERIFY2(waitUntil([&] { return evaluateScript(tab, "loaded").toInt() == 2; }),
                 qPrintable(evaluateScript(tab, "loaded").toString()));
        // Zero matches of the link text means neither frame rendered the start page.
        QCOMPARE(matchesOf(tab, "Surfing history"), 0);

        // The same page opened by the browser shows them.
        QVERIFY(navigate(tab, start.toString()));
        // The same text matches once when the tab itself navigates to the start page.
        QCOMPARE(matchesOf(tab, "Surfing history"), 1);
    }

    void otherUnreachableHostsStillShowTheEnginesError()
    {
        // The .invalid domain is reserved and never resolves, so the navigation fails and Source
        // keeps the address unchanged.
        const QString address = QStringLiteral("http://tarvolo-test.invalid/home.html");
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        QVERIFY(!navigate(tab, address));
        QCOMPARE(tab->FBrowser->Source(), address);
    }
};

TARVOLO_TEST_MAIN(TestMakerSitePages)
#include "tst_makersitepages.moc"
