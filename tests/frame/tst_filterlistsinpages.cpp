// The subscribed filter lists at work in real pages from the local server:
// requests refused by the lists and by the user's own list are counted
// together and what went through is listed; element hiding applies from the
// document's creation; a whitelisted page and a switched-off ad-blocker get
// neither. And the move away from a flattened list of an earlier version,
// offered once.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "blocking/BlockListFile.h"
#include "blocking/DefaultLists.h"
#include "blocking/FilterSubscriptions.h"
#include "blocking/FlattenedList.h"
#include "engine/TWVBrowser.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/IniFile.h"
#include "settings/SettingsRecord.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QListWidget>
#include <QPushButton>

namespace {

const QByteArray kList = "[Adblock Plus 2.0]\n"
                         "! Title: Local test list\n"
                         "/ads/*$image\n"
                         "@@/ads/allowed-$image\n"
                         "/tracker.js$script\n"
                         "##.ad-box\n"
                         "127.0.0.1###local-ad\n"
                         "@@/frames/ok/$document\n"
                         "@@/exempt/$elemhide\n";

// A frame of another site than its page reports to the page what became of
// its ad box and of its tracker.
const char *kFrame = R"HTML(<!DOCTYPE html><html><body><div class="ad-box" id="box">ad</div>
<script>function done(ok) {
  parent.postMessage({box: getComputedStyle(document.getElementById('box')).display, tracker: ok}, '*');
}</script>
<script src="/tracker.js?frame" onload="done(1)" onerror="done(0)"></script>
</body></html>)HTML";
const char *kFramedPage = R"HTML(<!DOCTYPE html><html><body>
<script>window.addEventListener('message', function (e) { window.frameReport = JSON.stringify(e.data); });</script>
<iframe src="%1"></iframe></body></html>)HTML";

// Each resource reports whether it loaded into window.results; the page
// notes at its first script whether the ad box was already hidden then.
const char *kPage = R"HTML(<!DOCTYPE html><html><head><title>Ads</title>
<link rel="icon" href="data:,">
<script>window.results = {}; function r(k, ok) { window.results[k] = ok; }</script></head><body>
<div class="ad-box" id="box">ad</div><div id="local-ad">ad</div><div id="content">text</div>
<script>window.hiddenEarly = getComputedStyle(document.getElementById('box')).display;</script>
<img src="/ads/banner.png%1" onload="r('ad', 1)" onerror="r('ad', 0)">
<img src="/ads/allowed-1.png%1" onload="r('allowed', 1)" onerror="r('allowed', 0)">
<script src="/tracker.js%1" onload="r('tracker', 1)" onerror="r('tracker', 0)"></script>
<script src="/mine-only.js%1" onload="r('mine', 1)" onerror="r('mine', 0)"></script>
</body></html>)HTML";

} // namespace

class TestFilterListsInPages : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    TfrmParent *openBrowser(bool adBlocker)
    {
        fx->exeDir.writeFile("AdBlockURLs.txt", "mine-only\r\n");
        fx->exeDir.writeFile("AdBlockWhitelistURLs.txt", "/white/\r\n");
        fx->exeDir.writeFile("Filter Lists/List 1.txt", kList);
        SubscriptionRecord record = FilterSubscriptions::recordWithoutFile();
        FilterSubscription local;
        local.title = "Local";
        local.address = fx->server.url("/list.txt").toString();
        local.file = "List 1.txt";
        record.subscriptions.push_back(local);
        record.flattenedListQuestionAnswered = true;
        FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), record);
        IniFile ini(settingsFilePath());
        ini.writeBool("General Settings", "AdBlocker", adBlocker);
        ini.writeBool("Environment Settings", "BlockImages", false);
        TfrmParent *w = fx->openMainWindow({fx->server.url("/blank.html").toString()});
        w->filterLists.waitUntilLoaded();
        fx->waitForTabs(1);
        fx->waitForLoaded(w->activeTab(), fx->server.url("/blank.html"));
        return w;
    }

    bool loadPage(TBrowserTab *tab, const QString &path)
    {
        tab->FBrowser->Navigate(fx->server.url(path).toString());
        tab->FEditAddress->setText(fx->server.url(path).toString());
        // The page before still shows its own results until this one is in.
        const QString done = QStringLiteral("location.pathname == '%1' && window.results"
                                            " && Object.keys(window.results).length == 4")
                                 .arg(path);
        return waitUntil([&] { return evaluateScript(tab, done).toBool(); });
    }

    QString results(TBrowserTab *tab)
    {
        return evaluateScript(tab, "JSON.stringify(window.results, Object.keys(window.results).sort())").toString();
    }

    QString display(TBrowserTab *tab, const char *id)
    {
        return evaluateScript(tab, QStringLiteral("getComputedStyle(document.getElementById('%1')).display").arg(id))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/blank.html", HttpResponse::page("Blank"));
        // The whitelisted page's resources have addresses of their own, so
        // that nothing the engine kept from the other page answers them.
        fx->server.route("/page.html", HttpResponse::html(QString::fromUtf8(kPage).arg(QString()).toUtf8()));
        fx->server.route("/white/page.html", HttpResponse::html(QString::fromUtf8(kPage).arg("?white").toUtf8()));
        for (const char *path : {"/ads/banner.png", "/ads/allowed-1.png"})
            fx->server.route(path, HttpResponse{200, {}, {{"Content-Type", "image/png"}}, encodedImage(Qt::red, "PNG")});
        for (const char *path : {"/tracker.js", "/mine-only.js"})
            fx->server.route(path, HttpResponse{200, {}, {{"Content-Type", "text/javascript"}}, "1;"});
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    void cleanup() { fx->destroyMainWindow(); }

    void listsAndUserListRefuseCountAndHide()
    {
        TfrmParent *w = openBrowser(true);
        QVERIFY(w->filterLists.current());
        TBrowserTab *tab = w->activeTab();
        w->showPanelAdUrls = true;
        QVERIFY(loadPage(tab, "/page.html"));
        QCOMPARE(results(tab), QString(R"({"ad":0,"allowed":1,"mine":0,"tracker":0})"));
        for (const char *path : {"/ads/banner.png", "/tracker.js", "/mine-only.js"})
            QCOMPARE(fx->server.requestCount(path), 0);
        // Both kinds of refusal count on the one counter; the panel lists
        // what went through, the exception's request among it.
        QTRY_COMPARE(tab->FAdBlockerBtn->text(), QString("3"));
        QTRY_VERIFY(!tab->FAdListBox->findItems(fx->server.url("/ads/allowed-1.png").toString(), Qt::MatchExactly).isEmpty());
        QVERIFY(tab->FAdListBox->findItems(fx->server.url("/ads/banner.png").toString(), Qt::MatchExactly).isEmpty());
        // Hidden by the generic rule and by the host's rule, from the start.
        QCOMPARE(evaluateScript(tab, "window.hiddenEarly").toString(), QString("none"));
        QCOMPARE(display(tab, "box"), QString("none"));
        QCOMPARE(display(tab, "local-ad"), QString("none"));
        QCOMPARE(display(tab, "content"), QString("block"));

        // A whitelisted page: nothing refused, counted, listed or hidden.
        tab->FAdListBox->clear();
        QVERIFY(loadPage(tab, "/white/page.html"));
        QCOMPARE(results(tab), QString(R"({"ad":1,"allowed":1,"mine":1,"tracker":1})"));
        QCOMPARE(tab->FAdBlockerBtn->text(), QString("0"));
        QCOMPARE(display(tab, "box"), QString("block"));
        QCOMPARE(display(tab, "local-ad"), QString("block"));
    }

    void hidingReachesAPageOfAnotherSite()
    {
        // Another site's page opens in a page process of its own, which may
        // be running before the hiding script for the new address reaches it.
        TfrmParent *w = openBrowser(true);
        TBrowserTab *tab = w->activeTab();
        QUrl other = fx->server.url("/page.html");
        other.setHost(QStringLiteral("localhost"));
        tab->FBrowser->Navigate(other.toString());
        QVERIFY(waitUntil([&] {
            return evaluateScript(tab, "location.hostname == 'localhost' && !!window.results"
                                       " && Object.keys(window.results).length == 4")
                .toBool();
        }));
        QTRY_COMPARE(display(tab, "box"), QString("none"));
        QCOMPARE(display(tab, "local-ad"), QString("block"));
        QCOMPARE(display(tab, "content"), QString("block"));
    }

    // A frame's requests are judged with the frame's own address, so its
    // $document exception reaches them; a page exempt from hiding gives its
    // frames no hiding styles either.
    void framesJudgedByTheirOwnAddress_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("report");
        QTest::newRow("frame with a $document exception") << "/framed.html" << "/frames/ok/frame.html"
                                                          << R"({"box":"none","tracker":1})";
        QTest::newRow("page exempt from hiding") << "/exempt/framed.html" << "/frames/plain/frame.html"
                                                 << R"({"box":"block","tracker":0})";
    }
    void framesJudgedByTheirOwnAddress()
    {
        QFETCH(QString, page);
        QFETCH(QString, frame);
        QFETCH(QString, report);
        fx->server.route(frame, HttpResponse::html(kFrame));
        fx->server.route(page, HttpResponse::html(QString::fromUtf8(kFramedPage)
                                                      .arg(fx->server.url(frame).toString())
                                                      .toUtf8()));
        TfrmParent *w = openBrowser(true);
        TBrowserTab *tab = w->activeTab();
        QUrl address = fx->server.url(page);
        address.setHost(QStringLiteral("localhost"));
        tab->FBrowser->Navigate(address.toString());
        QVERIFY(waitUntil([&] { return !evaluateScript(tab, "window.frameReport || ''").toString().isEmpty(); }));
        QCOMPARE(evaluateScript(tab, "window.frameReport").toString(), report);
    }

    void adBlockerOffMeansNoListsEither()
    {
        TfrmParent *w = openBrowser(false);
        TBrowserTab *tab = w->activeTab();
        QVERIFY(loadPage(tab, "/page.html"));
        QCOMPARE(results(tab), QString(R"({"ad":1,"allowed":1,"mine":1,"tracker":1})"));
        QCOMPARE(display(tab, "box"), QString("block"));
    }

    void flattenedListOfEarlierVersionIsOfferedTheMove()
    {
        const QStringList flattened = defaultBlockList();
        if (flattened.size() < kMinFlattenedEntries)
            QSKIP("built without Debian's filter lists");
        for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
            QFile::remove(FilterSubscriptions::recordPath());
            const QStringList old = flattened + QStringList{QStringLiteral("mine.test")};
            QVERIFY(writeListFile(fx->exeDir.filePath("AdBlockURLs.txt"), old));
            const QByteArray before = fx->exeDir.readFile("AdBlockURLs.txt");
            fx->prompts.messages.clear();
            fx->prompts.answers.enqueue(answer);
            TfrmParent *w = fx->openMainWindow({fx->server.url("/blank.html").toString()});
            QTRY_COMPARE(fx->prompts.messages.size(), 1);
            QCOMPARE(fx->prompts.messages.first().kind, MessageKind::Question);
            QVERIFY(fx->prompts.messages.first().text.contains(QStringLiteral("Move to the subscriptions?")));
            const SubscriptionRecord record = FilterSubscriptions::readRecord(FilterSubscriptions::recordPath());
            QVERIFY(record.flattenedListQuestionAnswered);
            if (answer == PromptAnswer::No) {
                // Never rewritten without the user's yes, and not asked again.
                QCOMPARE(fx->exeDir.readFile("AdBlockURLs.txt"), before);
                QVERIFY(!record.subscriptions[0].enabled);
                fx->openMainWindow({fx->server.url("/blank.html").toString()});
                QTest::qWait(200);
                QCOMPARE(fx->prompts.messages.size(), 1);
            } else {
                QCOMPARE(fx->exeDir.readFile("AdBlockURLs.txt"), QByteArray("mine.test\r\n"));
                QCOMPARE(*w->adBlockLists.blockList(), QStringList{QStringLiteral("mine.test")});
                QVERIFY(record.subscriptions[0].enabled && record.subscriptions[1].enabled);
                QVERIFY(w->filterLists.waitUntilLoaded(60000));
                QVERIFY(w->filterLists.current());
            }
            fx->destroyMainWindow();
        }
    }
};

TARVOLO_TEST_MAIN(TestFilterListsInPages)
#include "tst_filterlistsinpages.moc"
