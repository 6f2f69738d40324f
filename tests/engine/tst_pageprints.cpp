// A new window's page prepares itself with a print, and the engine's handling
// of a print stops the browser when its page goes too early: when the page
// process dies before it has taken the print up, or when the page is freed
// before the engine's answer arrives (it reaches the page by a plain
// pointer). Pages and processes go only once that is past.
#include "engine/PageProcessEnd.h"
#include "engine/TWVLoader.h"
#include "engine/TWVPage.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>

class TestPagePrints : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    static constexpr int KILL_AFTER_MS = 1000;

    // A page that opens a blank window and writes into it as soon as it
    // runs: enough lines that printing them takes a while.
    static QByteArray openerPage()
    {
        return "<title>opener</title><script>"
               "var w = window.open('', 'written', 'width=320,height=240');"
               "if (w) { w.document.write('<title>written</title>'"
               "  + '<p>A line of text that the print has to lay out.</p>'.repeat(4000));"
               "  w.document.close(); }"
               "</script>";
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        fx->server.route("/opener.html", HttpResponse::html(openerPage()));
    }
    void cleanupTestCase() { fx.reset(); }

    // The browser ends a page process that does not answer (the user stops
    // it, or closes its tab); the process is busy in the script that has just
    // opened a blank window. It is ended once it has taken the new window's
    // print up, not before.
    void aBusyPageProcessEndsOnlyOnceItHasTakenUpTheNewWindowsPrint()
    {
        fx->server.route("/busy-opener.html", HttpResponse::html(
            "<title>busy</title><script>"
            "var w = window.open('', 'busy', 'width=320,height=240');"
            "if (w) w.document.write('<title>written</title>written');"
            "var start = Date.now(); while (Date.now() - start < 700) {}"
            "</script>"));
        QWebEngineView opener;
        auto *page = new TWVPage(fx->loader->profile(), &opener);
        opener.setPage(page);
        QPointer<QWebEnginePage> opened;
        connect(page, &QWebEnginePage::newWindowRequested, this, [&](QWebEngineNewWindowRequest &request) {
            opened = TWVPage::forNewWindow(fx->loader->profile(), request);
            PageProcessEnd::endWhenSafe(page->renderProcessPid());
        });
        bool ended = false;
        connect(page, &QWebEnginePage::renderProcessTerminated, this, [&] { ended = true; });
        opener.load(fx->server.url("/busy-opener.html"));
        QVERIFY(waitUntil([&] { return ended; }, 10000));
        TWVPage::release(opened.data());
        QVERIFY(waitUntil([&] { return opened.isNull(); }, 5000));
    }

    // The opener writes into the blank window and at once sends it to
    // another site, whose page process takes over from the one that prints.
    void aWrittenWindowSentToAnotherSiteAtOnce()
    {
        QUrl other = fx->server.url("/plain.html");
        other.setHost(QStringLiteral("localhost"));
        fx->server.route("/plain.html", HttpResponse::page("Plain"));
        fx->server.route("/sender.html", HttpResponse::html(
            "<title>sender</title><script>"
            "for (let i = 0; i < 5; ++i) {"
            "  var w = window.open('', 'sent' + i, 'width=320,height=240');"
            "  if (w) { w.document.write('written'); w.location = '" + other.toString().toUtf8() + "?' + i; }"
            "}</script>"));
        QWebEngineView opener;
        auto *page = new TWVPage(fx->loader->profile(), &opener);
        opener.setPage(page);
        QList<QPointer<QWebEnginePage>> opened;
        connect(page, &QWebEnginePage::newWindowRequested, this, [&](QWebEngineNewWindowRequest &request) {
            opened << TWVPage::forNewWindow(fx->loader->profile(), request);
        });
        opener.load(fx->server.url("/sender.html"));
        QVERIFY(waitUntil([&] {
            return opened.size() == 5 && std::all_of(opened.begin(), opened.end(), [&](const QPointer<QWebEnginePage> &p) {
                return p && p->url().host() == QStringLiteral("localhost") && p->title() == QStringLiteral("Plain");
            });
        }, 10000));
        for (const QPointer<QWebEnginePage> &p : opened)
            TWVPage::release(p.data());
    }

    // The blank window's page prepares itself with a print, and is released
    // at once; then the page process that served it dies, and the engine
    // answers the print afterwards. The page waits for that answer, and still
    // goes in the end.
    void aReleasedPageOutlivesTheAnswerToItsPrintWhenItsProcessDies()
    {
        QList<QPointer<QWebEnginePage>> released;
        for (int round = 0; round < 6; ++round) {
            QWebEngineView opener;
            auto *page = new TWVPage(fx->loader->profile(), &opener);
            opener.setPage(page);
            bool killed = false;
            connect(page, &QWebEnginePage::newWindowRequested, this,
                    [&](QWebEngineNewWindowRequest &request) {
                        TWVPage *opened = TWVPage::forNewWindow(fx->loader->profile(), request);
                        released << opened;
                        TWVPage::release(opened);
                        // Once the print is under way: a process that dies
                        // before the print has even begun stops the engine
                        // itself.
                        QTimer::singleShot(KILL_AFTER_MS, this, [&] {
                            ::kill(pid_t(page->renderProcessPid()), SIGKILL);
                            killed = true;
                        });
                    });
            opener.load(fx->server.url("/opener.html"));
            QVERIFY(waitUntil([&] { return killed; }, 10000));
            // The engine's answers to the prints arrive in the meantime.
            QTest::qWait(300);
        }
        QVERIFY(waitUntil([&] {
            return std::all_of(released.begin(), released.end(),
                               [](const QPointer<QWebEnginePage> &p) { return p.isNull(); });
        }, 10000));
    }
};

TARVOLO_TEST_MAIN(TestPagePrints)
#include "tst_pageprints.moc"
