// A page heavy with ads, loaded from loopback with the ad-blocker and its
// filter lists (EasyList and EasyPrivacy from the system, compiled) on and
// with the ad-blocker off, side by side: blocks of loads alternate the two so
// drift in the machine's load hits both alike.
//
// The page has 40 pictures and 10 scripts of its own and 160 requests that
// the lists refuse (banners, trackers, pop-under and ad scripts). An ad
// server is far away and busy: every ad request is answered after
// AD_DELAY_MS, and an ad script does AD_SCRIPT_MS of work when it runs; the
// page's own files are answered at once. With a delay of 0 (the first
// argument) ads cost only their own work, the hardest case for the lists.
// Run under Xvfb (scripts/bench.sh) or with QT_QPA_PLATFORM=offscreen.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "blocking/FilterSubscriptions.h"
#include "blocking/filterlists/FilterEngine.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "platform/ExecutableDir.h"
#include "platform/IniFile.h"
#include "settings/SettingsRecord.h"
#include "support/BenchEngine.h"
#include "support/BenchUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int BLOCKS = 8;
constexpr int BLOCK_LOADS = 5;
int AD_DELAY_MS = 60; // bench_adpage [DELAY_MS]: 0 leaves the matching alone to compare
constexpr int AD_SCRIPT_MS = 4;

// Paths the lists refuse (checked with tools/filter_check), each used with a number.
const char *const AD_PATHS[] = {
    "/banners/ad-160x600_%1.gif",     "/banners/ad-300x250_%1.gif", "/static/x-tracking-pixel.gif?%1",
    "/assets/ad-120x600-%1.gif",
};
const char *const AD_SCRIPTS[] = {
    "/js/x-track-inview.%1.js", "/jquery.popunder.js?v=%1", "/js/flyad.js?%1",
    "/analytics.beacon.min.js?%1",
};

bool isAd(const QByteArray &path)
{
    return path.contains("x600") || path.contains("x250") || path.contains("tracking-pixel")
           || path.contains("track-inview") || path.contains("popunder") || path.contains("flyad")
           || path.contains("beacon");
}

QByteArray heavyPage()
{
    QByteArray html = "<!DOCTYPE html><html><head><title>Heavy</title><link rel=\"icon\" href=\"data:,\"></head><body>";
    for (int i = 0; i < 10; ++i)
        html += QStringLiteral("<script src=\"/content/article-%1.js\"></script>").arg(i).toUtf8();
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<p>Paragraph %1 of the article.</p><img src=\"/img/photo-%1.gif\" width=\"40\" height=\"30\">")
                    .arg(i)
                    .toUtf8();
    for (int i = 0; i < 80; ++i)
        html += QStringLiteral("<div class=\"ad-slot\"><img src=\"%1\"></div>")
                    .arg(QString::fromLatin1(AD_PATHS[i % 4]).arg(i))
                    .toUtf8();
    for (int i = 0; i < 80; ++i)
        html += QStringLiteral("<script async src=\"%1\"></script>").arg(QString::fromLatin1(AD_SCRIPTS[i % 4]).arg(i)).toUtf8();
    return html + "</body></html>";
}

// Keep-alive loopback server that answers ads late.
class AdServer : public QTcpServer
{
public:
    QByteArray page;
    int adRequests = 0;

    AdServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress(QStringLiteral("127.0.0.2")));
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.2:%1%2").arg(serverPort()).arg(path); }

private:
    void serve(QTcpSocket *s)
    {
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        int end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
            static const QByteArray gif =
                QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
            QByteArray type = "image/gif";
            QByteArray body = gif;
            if (path == "/heavy") {
                type = "text/html";
                body = page;
            } else if (path.contains(".js")) {
                type = "text/javascript";
                body = isAd(path) ? QByteArray("(function(){var t=performance.now();while(performance.now()-t<")
                                        + QByteArray::number(AD_SCRIPT_MS) + ");})();"
                                  : QByteArray("window.n=(window.n||0)+1;");
            }
            const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: " + type
                                      + "\r\nCache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size())
                                      + "\r\n\r\n" + body;
            if (isAd(path) && AD_DELAY_MS > 0) {
                ++adRequests;
                QPointer<QTcpSocket> socket(s);
                QTimer::singleShot(AD_DELAY_MS, this, [socket, answer] {
                    if (socket)
                        socket->write(answer);
                });
            } else {
                adRequests += isAd(path);
                s->write(answer);
            }
        }
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1)
        AD_DELAY_MS = std::atoi(argv[1]);
    QTemporaryDir exeDir;
    setExecutableDirOverride(exeDir.path());
    EngineOptions options;
    options.enableGPU = false;
    prepareBenchEngine(options, false);
    QApplication app(argc, argv);
    AdServer server;
    server.page = heavyPage();

    // The user's lists empty, the system's EasyList and EasyPrivacy on.
    for (const char *name : {"AdBlockURLs.txt", "AdBlockWhitelistURLs.txt"}) {
        QFile f(pathInDataDir(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
    }
    FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), FilterSubscriptions::firstStartRecord());
    IniFile(settingsFilePath()).writeBool(QStringLiteral("General Settings"), QStringLiteral("AdBlocker"), true);

    TWVLoader loader;
    if (!startBenchEngine(loader, exeDir.path())) {
        std::printf("the engine did not start\n");
        return 1;
    }
    TfrmParent browser;
    browser.commandLineArguments = {server.url("/blank")};
    browser.resize(1200, 800);
    browser.show();
    if (!browser.filterLists.waitUntilLoaded(60000) || !browser.filterLists.current()) {
        std::printf("the filter lists did not compile\n");
        return 1;
    }
    waitFor([&] { return browser.tabCount() == 1 && browser.tabAt(0)->FBrowserFrame->GetInitialized(); });
    TBrowserTab *tab = browser.tabAt(0);
    waitFor([&] { return tab->FBrowserFrame->btnNewTab->isEnabled(); });

    auto loadOnce = [&]() -> double {
        bool finished = false;
        QElapsedTimer t;
        auto c = QObject::connect(tab->FBrowser->page(), &QWebEnginePage::loadFinished, [&] { finished = true; });
        t.start();
        tab->FBrowser->Navigate(server.url("/heavy"));
        const bool done = waitFor([&] { return finished; }, 60000);
        const double ms = t.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        return done ? ms : -1;
    };

    // The tab's filter sees every request whichever way the switch is (it
    // was made with the ad-blocker on); the switch decides whether the
    // lists are asked, as it does in the browser.
    for (int i = 0; i < 3; ++i)
        loadOnce();
    QList<double> on, off, pairRatios;
    int adsOn = 0, adsOff = 0;
    for (int block = 0; block < 2 * BLOCKS; ++block) {
        const bool blocking = block % 2 == 0;
        browser.FAdBlocker = blocking;
        QList<double> &into = blocking ? on : off;
        for (int i = 0; i <= BLOCK_LOADS; ++i) {
            const int before = server.adRequests;
            const double ms = loadOnce();
            if (ms < 0) {
                std::printf("a load did not finish\n");
                return 1;
            }
            (blocking ? adsOn : adsOff) += server.adRequests - before;
            if (i > 0)
                into << ms;
        }
        if (!blocking)
            pairRatios << median(on.mid(on.size() - BLOCK_LOADS)) / median(off.mid(off.size() - BLOCK_LOADS));
    }
    const double mOn = median(on), mOff = median(off);
    std::printf("Heavy-ad page (50 own resources, 160 ad requests; ads answered after %d ms, ad scripts %d ms),\n"
                "navigation to load finished, %d loads each (median):\n",
                AD_DELAY_MS, AD_SCRIPT_MS, BLOCKS * BLOCK_LOADS);
    std::printf("  ad-blocker and filter lists on: %8.1f ms  (%d ad requests reached the server)\n", mOn, adsOn);
    std::printf("  ad-blocker off:                 %8.1f ms  (%d ad requests reached the server)\n", mOff, adsOff);
    std::printf("  ratio of the medians:           %8.3f\n", mOn / mOff);
    std::printf("  median ratio of blocks:         %8.3f\n", median(pairRatios));
    std::printf("  lists compiled in %lld ms (%s)\n", static_cast<long long>(browser.filterLists.loadMilliseconds()),
                browser.filterLists.loadedFromCache() ? "from the cache" : "from the text");
    return 0;
}
