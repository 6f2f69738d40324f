// A page goes only once the engine has answered every print it started: the
// engine's answer to a print reaches the page that asked by a plain pointer,
// so a page freed before it arrives takes the browser down with it.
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
