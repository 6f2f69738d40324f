// The resource filter of a tab against pages from the local server: what is
// refused, counted and listed with the ad-blocker, with image blocking, with
// neither and with both; the navigation check; the whitelist and image-block
// commands.
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "blocking/ResourceFilter.h"
#include "engine/TWVBrowser.h"
#include "engine/WebResourceRequest.h"
#include "frame/FilterResultsPanel.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/IniFile.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QWebEnginePage>

namespace {


// Each resource reports whether it loaded into window.results.
const char *MIXED_PAGE = R"HTML(<!DOCTYPE html><html><head><title>Mixed</title>
<link rel="icon" href="data:,">
<script>window.results = {}; function r(k, ok) { window.results[k] = ok; }</script></head><body>
<img src="/img/ok.png" onload="r('img-ok', 1)" onerror="r('img-ok', 0)">
<img src="/adserver/banner.png" onload="r('img-ad', 1)" onerror="r('img-ad', 0)">
<script src="/js/ok.js" onload="r('js-ok', 1)" onerror="r('js-ok', 0)"></script>
<script src="/adserver/track.js" onload="r('js-ad', 1)" onerror="r('js-ad', 0)"></script>
<iframe src="/frame/ok.html"></iframe>
<iframe src="/adserver/frame.html"></iframe>
</body></html>)HTML";


// The engine's request for the previous page's icon may arrive while the next
// page loads; it belongs to neither side of a comparison.
bool isLateIconRequest(const QString &url)
{
    // The path suffix alone decides, so an icon request to any host is dropped from both listed()
    // and received().
    return url.endsWith(QLatin1String("/favicon.ico"));
}

// The panel's entries, without icon requests and sorted, so a comparison with received() ignores
// the order of arrival.
QStringList listed(TBrowserTab *tab)
{
    QStringList items;
    for (int i = 0; i < tab->FAdListBox->count(); ++i)
        if (!isLateIconRequest(tab->FAdListBox->item(i)->text()))
            items << tab->FAdListBox->item(i)->text();
    items.sort();
    return items;
}

} // namespace

// One engine and one local server serve every test, while cleanup() destroys the main window after
// each one. Each test then opens a fresh window that reads the settings it has just written.
class TestResourceFilter : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // The block list holds the single entry "adserver", and the whitelist starts empty. Both files
    // and both switches are written before the window opens, so the window starts with them.
    // Waiting for the blank page to load keeps its requests out of what a later test inspects.
    TfrmParent *openBrowser(bool adBlocker, bool blockImages)
    {
        fx->exeDir.writeFile("AdBlockURLs.txt", "adserver\r\n");
        fx->exeDir.writeFile("AdBlockWhitelistURLs.txt", "");
        IniFile ini(settingsFilePath());
        ini.writeBool("General Settings", "AdBlocker", adBlocker);
        ini.writeBool("Environment Settings", "BlockImages", blockImages);
        TfrmParent *w = fx->openMainWindow({fx->server.url("/blank.html").toString()});
        fx->waitForTabs(1);
        fx->waitForLoaded(w->activeTab(), fx->server.url("/blank.html"));
        return w;
    }

    // Loads the mixed page and waits until all four scripted resources reported.
    bool loadMixedPage(TBrowserTab *tab)
    {
        // Clearing first means received() holds only the requests that this page caused.
        fx->server.clearRequests();
        tab->FBrowser->Navigate(fx->server.url("/mixed.html").toString());
        tab->FEditAddress->setText(fx->server.url("/mixed.html").toString());
        // The page reports exactly four keys: the two images and the two scripts. The iframes do
        // not report, so tests check them through the server's request counts.
        return waitUntil([&] {
            return evaluateScript(tab, "window.results ? Object.keys(window.results).length : 0").toInt() == 4;
        });
    }

    // The server logs request targets, which are turned into full addresses with the server's base
    // so they can match the panel's text. Sorting and removing duplicates make a repeated fetch
    // count once.
    QStringList received() const
    {
        QStringList urls;
        for (const HttpRequest &r : fx->server.requests())
            if (!isLateIconRequest(r.target))
                urls << fx->server.url(r.target).toString();
        urls.sort();
        urls.removeDuplicates();
        return urls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/blank.html", HttpResponse::page("Blank"));
        fx->server.route("/mixed.html", HttpResponse::html(MIXED_PAGE));
        // Each "ok" path and its "adserver" twin get identical content, so only the path decides
        // whether the filter refuses a resource.
        for (const char *path : {"/img/ok.png", "/adserver/banner.png"})
            fx->server.route(path, HttpResponse{200, {}, {{"Content-Type", "image/png"}}, encodedImage(Qt::red, "PNG")});
        for (const char *path : {"/js/ok.js", "/adserver/track.js"})
            fx->server.route(path, HttpResponse{200, {}, {{"Content-Type", "text/javascript"}}, "1;"});
        for (const char *path : {"/frame/ok.html", "/adserver/frame.html"})
            fx->server.route(path, HttpResponse::page("Frame"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    void cleanup() { fx->destroyMainWindow(); }

    void adBlockerRefusesCountsAndLists()
    {
        // The counter is reset to "0" so the expected count of 3 covers only this page.
        // showPanelAdUrls must be on for the panel to list anything.
        TfrmParent *w = openBrowser(true, false);
        TBrowserTab *tab = w->activeTab();
        w->showPanelAdUrls = true;
        tab->FAdBlockerBtn->setText("0");
        QVERIFY(loadMixedPage(tab));
        // The iframes do not report to window.results, so the passing frame is confirmed through
        // the server instead.
        QVERIFY(waitUntil([&] { return fx->server.requestCount("/frame/ok.html") == 1; }));
        // Passing the sorted key array as the replacer fixes the key order, so the string compares
        // exactly: ads 0, the rest 1.
        QCOMPARE(evaluateScript(tab, "JSON.stringify(window.results, Object.keys(window.results).sort())").toString(),
                 QString(R"({"img-ad":0,"img-ok":1,"js-ad":0,"js-ok":1})"));
        // None of the three ad paths reaches the server, because they are refused before sending.
        // The counter's expected "3" is one for each of them.
        for (const char *path : {"/adserver/banner.png", "/adserver/track.js", "/adserver/frame.html"})
            QCOMPARE(fx->server.requestCount(path), 0);
        // The counter and the panel catch up with the requests within moments.
        QTRY_COMPARE(tab->FAdBlockerBtn->text(), QString("3"));
        // The panel lists exactly what went through to the server.
        QTRY_COMPARE(listed(tab), received());
    }

    // The counter and the panel are brought up to date later; a command that
    // changes them first shows what is pending, so nothing is lost, shown
    // twice, or shown after a clear.
    void pendingResultsAreShownBeforeCommands()
    {
        TfrmParent *w = openBrowser(true, false);
        TFrameChild *frame = w->activeTab()->FBrowserFrame;
        w->showPanelAdUrls = true;
        frame->btnAdBlocker->setText("0");
        // These requests are built by hand on a host that the server does not own. The handler is
        // called directly, so no page load takes part.
        WebResourceRequest ad{QUrl("http://x.example/adserver/banner.png"), WebResourceContext::Image};
        WebResourceRequest passed{QUrl("http://x.example/img/ok.png"), WebResourceContext::Image};
        frame->WVBrowser1WebResourceRequested(ad);
        frame->WVBrowser1WebResourceRequested(passed);
        QVERIFY(ad.refused);
        QVERIFY(!passed.refused);
        // The ad was counted and the passing request was shown before the clear, which then
        // removed it. The counter reads "1", and the list stays empty instead of filling later
        // with the cleared entry.
        frame->pnlAdList->clearList();
        QCOMPARE(frame->btnAdBlocker->text(), QString("1"));
        QCOMPARE(frame->pnlAdList->lstAdUrls->count(), 0);
        frame->WVBrowser1WebResourceRequested(passed);
        frame->WVBrowser1WebResourceRequested(ad);
        // The page's own requests (its icon) may be listed as well.
        const QString passedText = passed.url.toString();
        // Exact matching counts only entries of this address, so other requests of the page cannot
        // change the count.
        auto timesListed = [&] { return frame->pnlAdList->lstAdUrls->findItems(passedText, Qt::MatchExactly).size(); };
        QTRY_COMPARE(timesListed(), 1);
        QCOMPARE(frame->btnAdBlocker->text(), QString("2"));
        // The wait gives any late update time to arrive; the count must still be one entry and
        // "2".
        QTest::qWait(150);
        QCOMPARE(timesListed(), 1);
        QCOMPARE(frame->btnAdBlocker->text(), QString("2"));
    }

    void whitelistedPageRefusesNothing()
    {
        TfrmParent *w = openBrowser(true, false);
        TBrowserTab *tab = w->activeTab();
        // Whitelisting the server's root covers the mixed page. All four resources load, nothing
        // is counted, and nothing is listed.
        w->adBlockLists.setWhitelist({fx->server.url("/").toString()});
        w->showPanelAdUrls = true;
        tab->FAdBlockerBtn->setText("0");
        QVERIFY(loadMixedPage(tab));
        QCOMPARE(evaluateScript(tab, "JSON.stringify(window.results, Object.keys(window.results).sort())").toString(),
                 QString(R"({"img-ad":1,"img-ok":1,"js-ad":1,"js-ok":1})"));
        QCOMPARE(tab->FAdBlockerBtn->text(), QString("0"));
        QVERIFY(listed(tab).isEmpty());
    }

    void imageBlockingRefusesImagesOnly()
    {
        // With image blocking alone, both images are refused, the plain one included, and it never
        // reaches the server. Both scripts load because the ad-blocker is off, and image refusals
        // add nothing to the panel.
        TfrmParent *w = openBrowser(false, true);
        TBrowserTab *tab = w->activeTab();
        w->showPanelAdUrls = true;
        QVERIFY(loadMixedPage(tab));
        QCOMPARE(evaluateScript(tab, "JSON.stringify(window.results, Object.keys(window.results).sort())").toString(),
                 QString(R"({"img-ad":0,"img-ok":0,"js-ad":1,"js-ok":1})"));
        QCOMPARE(fx->server.requestCount("/img/ok.png"), 0);
        QVERIFY(listed(tab).isEmpty());
    }

    void neitherSwitchReportsNoRequest()
    {
        TfrmParent *w = openBrowser(false, false);
        TBrowserTab *tab = w->activeTab();
        int reported = 0;
        // The existing handler is kept and still called, so counting the calls does not change how
        // requests are handled.
        auto handler = tab->FBrowser->OnWebResourceRequested;
        tab->FBrowser->OnWebResourceRequested = [&](WebResourceRequest &r) {
            ++reported;
            if (handler)
                handler(r);
        };
        w->showPanelAdUrls = true;
        QVERIFY(loadMixedPage(tab));
        QCOMPARE(evaluateScript(tab, "JSON.stringify(window.results, Object.keys(window.results).sort())").toString(),
                 QString(R"({"img-ad":1,"img-ok":1,"js-ad":1,"js-ok":1})"));
        // Zero calls means that with both switches off, the handler is never invoked for any
        // resource of the page.
        QCOMPARE(reported, 0);
        QVERIFY(listed(tab).isEmpty());
    }

    void bothSwitchesRefuseEverything()
    {
        TfrmParent *w = openBrowser(true, true);
        TBrowserTab *tab = w->activeTab();
        QVERIFY(w->FAdBlocker && w->FBlockImages);
        // With both switches on, even the page request is refused. The navigation completes as
        // failed, and the server logs no request at all.
        fx->server.clearRequests();
        tab->FBrowser->Navigate(fx->server.url("/mixed.html").toString());
        QSignalSpy done(tab->FBrowser, &TWVBrowser::NavigationCompleted);
        QVERIFY(done.wait(10000));
        // The first argument of NavigationCompleted is false, so the navigation did not succeed.
        QVERIFY(!done.last().at(0).toBool());
        QCOMPARE(fx->server.requests().size(), 0);
    }

    // navigationBlockCheck returns false when it only stops the navigation. It returns true when
    // the address is whitelisted or when the check closes the frame's own tab.
    void navigationCheckStopsAndClosesTheActiveTab()
    {
        TfrmParent *w = openBrowser(true, false);
        TBrowserTab *only = w->activeTab();
        // One tab: only stopped.
        QVERIFY(!only->FBrowserFrame->navigationBlockCheck("http://adserver.test/x"));
        QCOMPARE(w->tabCount(), 1);
        // Whitelisted addresses end the check at once.
        w->adBlockLists.setWhitelist({"http://adserver.test/"});
        QVERIFY(only->FBrowserFrame->navigationBlockCheck("http://adserver.test/x"));
        // An empty whitelist lets the checks below block again.
        w->adBlockLists.setWhitelist({});

        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *active = w->activeTab();
        // The QPointer turns null when the frame is deleted, which shows that the tab's close has
        // gone through.
        QPointer<TFrameChild> frame = active->FBrowserFrame;
        // The frame whose own tab closes ends its handler: true.
        QVERIFY(frame->navigationBlockCheck("http://adserver.test/x"));
        QVERIFY(waitUntil([&] { return w->tabCount() == 1; }));
        QVERIFY(frame.isNull());
        QCOMPARE(w->activeTab(), only);
        // An allowed address clears the visible panel's list.
        w->showPanelAdUrls = true;
        // With the panel shown, an allowed address returns false and empties the listed entries.
        w->showAdPanel();
        only->FAdListBox->addItem("x");
        QVERIFY(!only->FBrowserFrame->navigationBlockCheck("http://fine.test/"));
        QCOMPARE(only->FAdListBox->count(), 0);
    }

    void navigatingToABlockedAddress()
    {
        TfrmParent *w = openBrowser(true, false);
        // The ad page's route is added after the window opens; requests for it are refused before
        // they reach the server anyway.
        fx->server.route("/adserver/page.html", HttpResponse::page("Ad page"));
        const QString blocked = fx->server.url("/adserver/page.html").toString();
        // With one tab the navigation is only stopped.
        w->activeTab()->FBrowser->Navigate(blocked);
        // The test waits a fixed time, then checks that the tab stayed and that its source is not
        // the blocked address.
        QTest::qWait(300);
        QCOMPARE(w->tabCount(), 1);
        QVERIFY(w->activeTab()->FBrowser->Source() != blocked);
        // With two, the active tab closes. (The stopped navigation left its
        // address in navigateURL; a new tab would go there and close at once.)
        w->navigateURL = fx->server.url("/blank.html").toString();
        // The new tab becomes active and loads the blank page, which the wait below confirms
        // before the blocked navigation.
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        QPointer<TBrowserTab> second = w->activeTab();
        QVERIFY(fx->waitForLoaded(second, fx->server.url("/blank.html")));
        second->FBrowser->Navigate(blocked);
        QVERIFY(waitUntil([&] { return w->tabCount() == 1; }));
        QVERIFY(second.isNull());
        // Closing the second tab left the application running.
        QVERIFY(!w->appExit);
    }

    void navigationCheckJudgesTheAddressAsTheFilterDoes_data()
    {
        // Each entry is in encoded form, while the address is written decoded, so each entry
        // matches only the fully encoded form. For example, "c d.html" encodes to "c%20d.html",
        // the host "bücher.test" becomes "xn--bcher-kva.test", and "ä" becomes "%C3%A4".
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QUrl>("address");
        QTest::newRow("percent escape") << "a%20b" << QUrl("http://127.0.0.1/a%20b.html");
        QTest::newRow("space") << "c%20d" << QUrl("http://127.0.0.1/c d.html");
        QTest::newRow("punycode host") << "xn--bcher-kva.test" << QUrl("http://b\u00fccher.test/");
        QTest::newRow("user info") << "us%20er@" << QUrl("http://us er@127.0.0.1/x.html");
        QTest::newRow("query") << "q=%C3%A4" << QUrl("http://127.0.0.1/?q=\u00e4");
    }

    void navigationCheckJudgesTheAddressAsTheFilterDoes()
    {
        // The same entry stops a navigation that it refuses as a subresource:
        // both judge the fully encoded address.
        QFETCH(QString, entry);
        QFETCH(QUrl, address);
        TfrmParent *w = openBrowser(true, false);
        w->adBlockLists.setBlockList({entry});
        // This confirms that the filter's own check refuses the encoded form before the navigation
        // path is tested.
        QVERIFY(w->ShouldBlockUrl(address.toString(QUrl::FullyEncoded)));
        w->navigateURL = fx->server.url("/blank.html").toString();
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        QPointer<TBrowserTab> second = w->activeTab();
        QVERIFY(fx->waitForLoaded(second, fx->server.url("/blank.html")));
        // The signal is emitted directly with the decoded QUrl. The tab closes only if the
        // navigation check encodes it the same way, so no real load to these hosts is needed.
        Q_EMIT second->FBrowser->NavigationStarting(address);
        QVERIFY(waitUntil([&] { return second.isNull(); }, 5000));
        QCOMPARE(w->tabCount(), 1);
    }

    void addDomainToWhitelistOnceAndWritesTheFile()
    {
        TfrmParent *w = openBrowser(true, false);
        TFrameChild *frame = w->activeTab()->FBrowserFrame;
        frame->edtAddress->setText("https://host.example/a/b?c");
        // The address is cut down to scheme, host and slash. The second click finds that entry
        // already present and adds nothing.
        frame->AddtoWhitelist1Click();
        frame->AddtoWhitelist1Click();
        QCOMPARE(*w->adBlockLists.whitelist(), QStringList{"https://host.example/"});
        // The whitelist file holds the one entry with a CRLF ending.
        QCOMPARE(fx->exeDir.readFile("AdBlockWhitelistURLs.txt"), QByteArray("https://host.example/\r\n"));
        frame->edtAddress->clear();
        // With an empty address, the command adds no entry.
        frame->AddtoWhitelist1Click();
        QCOMPARE(w->adBlockLists.whitelist()->size(), 1);
    }

    void blockImagesSwitchesTheAdBlockerOff()
    {
        TfrmParent *w = openBrowser(true, false);
        TFrameChild *frame = w->activeTab()->FBrowserFrame;
        frame->btnAdBlocker->setText("5");
        // Clearing the recorded prompts leaves only this command's message to be counted.
        fx->prompts.messages.clear();
        // Turning image blocking on switches the ad-blocker off and empties its counter text. It
        // shows one message and writes both settings.
        frame->BlockImages1Click();
        QVERIFY(w->FBlockImages);
        QVERIFY(!w->FAdBlocker);
        QCOMPARE(frame->btnAdBlocker->text(), QString());
        QCOMPARE(fx->prompts.texts(),
                 QStringList{"Ad-Blocker will be disabled. Image Block will activate on New Tab."});
        IniFile ini(settingsFilePath());
        QVERIFY(ini.readBool("Environment Settings", "BlockImages", false));
        QVERIFY(!ini.readBool("General Settings", "AdBlocker", true));
        // Again: image blocking off, no message, the ad-blocker stays off.
        frame->BlockImages1Click();
        QVERIFY(!w->FBlockImages);
        QVERIFY(!w->FAdBlocker);
        QCOMPARE(fx->prompts.messages.size(), 1);
        QVERIFY(!IniFile(settingsFilePath()).readBool("Environment Settings", "BlockImages", true));
    }

    void hideAndClearList()
    {
        TfrmParent *w = openBrowser(true, false);
        TFrameChild *frame = w->activeTab()->FBrowserFrame;
        w->showPanelAdUrls = true;
        w->showAdPanel();
        QVERIFY(frame->pnlAdList->isVisible());
        // The hide button sits 100 pixels from the panel's right edge once layout is done; the
        // wait makes sure the panel is laid out.
        QVERIFY(waitUntil([&] { return frame->pnlAdList->btnHide->x() == frame->pnlAdList->width() - 100; }));
        frame->pnlAdList->lstAdUrls->addItem("a");
        frame->pnlAdList->clearList();
        QCOMPARE(frame->pnlAdList->lstAdUrls->count(), 0);
        frame->pnlAdList->lstAdUrls->addItem("b");
        // Hiding turns showPanelAdUrls off, hides the panel and empties its list.
        frame->btnHideClick();
        QVERIFY(!w->showPanelAdUrls);
        QVERIFY(!frame->pnlAdList->isVisible());
        QCOMPARE(frame->pnlAdList->lstAdUrls->count(), 0);
    }
};

TARVOLO_TEST_MAIN(TestResourceFilter)
#include "tst_resourcefilter.moc"
