// The ad-blocker's cost on a page: a loopback page with 200 images, half of
// whose addresses contain an entry of the real block list, loaded in a tab
// with the ad-blocker on and in one with it off; and the main-thread time the
// resource filter spends per request. Run under Xvfb (scripts/bench.sh).
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "blocking/BlockListFile.h"
#include "engine/EngineBootstrap.h"
#include "engine/RequestUrlText.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "platform/ExecutableDir.h"
#include "support/BenchHttpServer.h"
#include "support/BenchEngine.h"
#include "support/BenchUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const QString DATA = QStringLiteral(TARVOLO_SHARED_DATA_DIR) + "/blocklist-fragments.txt";



// 100 addresses that contain a list entry and 100 that contain none.
QByteArray buildPage(const BenchHttpServer &server, const TfrmParent &browser,
                     const QStringList &entries)
{
    QByteArray html = "<!DOCTYPE html><html><head><title>Two hundred</title></head><body>";
    QRandomGenerator rng(7);
    int blocked = 0, clean = 0;
    while (blocked < 100) {
        const QString entry = entries.at(rng.bounded(int(entries.size())));
        if (entry.isEmpty() || entry.contains(' ') || entry.contains('"') || entry.contains('#')
            || entry.contains('?') || entry.contains('%'))
            continue;
        const QString url = server.url(QStringLiteral("/b%1/").arg(blocked)) + entry;
        if (!browser.ShouldBlockUrl(url))
            continue;
        html += "<img src=\"" + url.toUtf8() + "\">";
        ++blocked;
    }
    for (int tries = 0; clean < 100 && tries < 100000; ++tries) {
        const QString url = server.url(QStringLiteral("/c/%1.gif").arg(rng.generate(), 0, 36));
        if (browser.ShouldBlockUrl(url))
            continue;
        html += "<img src=\"" + url.toUtf8() + "\">";
        ++clean;
    }
    return html + "</body></html>";
}

} // namespace

int main(int argc, char *argv[])
{
    if (!QFile::exists(DATA)) {
        std::printf("%s is missing: nothing to measure\n", qPrintable(DATA));
        return 0;
    }
    QTemporaryDir exeDir;
    setExecutableDirOverride(exeDir.path());
    prepareBenchEngine(EngineOptions{}, true);
    QApplication app(argc, argv);
    BenchHttpServer server;
    MakerSite::setBaseUrl(server.url());

    ListFileRead list = readListFile(DATA);
    QFile::copy(DATA, exeDir.filePath("AdBlockURLs.txt"));
    QFile whitelist(exeDir.filePath("AdBlockWhitelistURLs.txt"));
    whitelist.open(QIODevice::WriteOnly);
    whitelist.close();

    TWVLoader loader;
    startBenchEngine(loader, exeDir.path());

    TfrmParent browser;
    browser.commandLineArguments = {server.url("/blank")};
    server.pages.insert("/blank", "<title>blank</title>");
    server.pages.insert("/page", buildPage(server, browser, list.entries));
    browser.resize(1200, 800);
    browser.show();
    waitFor([&] { return browser.tabCount() == 1 && browser.tabAt(0)->FBrowserFrame->GetInitialized(); });
    TBrowserTab *withBlocker = browser.tabAt(0);
    browser.FAdBlocker = false;
    browser.createFrame();
    waitFor([&] { return browser.tabCount() == 2 && browser.tabAt(1)->FBrowserFrame->GetInitialized(); });
    TBrowserTab *without = browser.tabAt(1);
    browser.FAdBlocker = true;

    QList<double> filterNs, refusedNs, passedNs;
    auto filter = withBlocker->FBrowser->OnWebResourceRequested;
    // With SPLIT set, a stand-in for the handler times the two stages that
    // dominate its cost on the same cold requests: the URL's conversion to
    // text and the block-list matcher.
    QList<double> convNs, matchNs;
    if (qEnvironmentVariableIsSet("SPLIT")) {
        filter = [&](WebResourceRequest &r) {
            QElapsedTimer t;
            t.start();
            const QString url = requestUrlText(r.url);
            const double converted = double(t.nsecsElapsed());
            const bool listed = browser.adBlockLists.shouldBlockUrl(url, {});
            convNs << converted;
            matchNs << double(t.nsecsElapsed()) - converted;
            if (listed)
                r.refuse("text/plain");
        };
    }
    withBlocker->FBrowser->OnWebResourceRequested = [&](WebResourceRequest &r) {
        QElapsedTimer t;
        t.start();
        filter(r);
        const double ns = double(t.nsecsElapsed());
        filterNs << ns;
        (r.refused ? refusedNs : passedNs) << ns;
    };

    auto loadOnce = [&](TBrowserTab *tab) {
        bool finished = false;
        auto c = QObject::connect(tab->FBrowser, &TWVBrowser::NavigationCompleted,
                                  [&](bool, const QUrl &url) { finished |= url.path() == "/page"; });
        QElapsedTimer t;
        t.start();
        tab->FBrowser->Navigate(server.url("/page"));
        waitFor([&] { return finished; });
        QObject::disconnect(c);
        const double ms = t.nsecsElapsed() / 1e6;
        tab->FBrowser->Navigate(server.url("/blank"));
        QEventLoop idle;
        QTimer::singleShot(100, &idle, &QEventLoop::quit);
        idle.exec();
        return ms;
    };

    int requests = 0;
    server.onRequest = [&](const QByteArray &) { ++requests; };
    loadOnce(withBlocker);
    loadOnce(without); // warm both
    QList<double> on, off;
    const int runs = argc > 1 ? atoi(argv[1]) : 15;
    for (int i = 0; i < runs; ++i) {
        requests = 0;
        off << loadOnce(without);
        const int offRequests = requests;
        requests = 0;
        on << loadOnce(withBlocker);
        if (i == 0)
            std::printf("requests reaching the server: %d with the ad-blocker off, %d with it on\n",
                        offRequests, requests);
    }
    const double mOn = median(on), mOff = median(off);
    std::printf("page with 200 images (100 listed), %d runs: ad-blocker on %.1f ms, off %.1f ms "
                "median (on/off = %.3f)\n",
                runs, mOn, mOff, mOff > 0 ? mOn / mOff : 0.0);
    std::printf("resource filter on the main thread: %.2f us median per request over %d requests "
                "(refused %.2f us, let through %.2f us)\n",
                median(filterNs) / 1000.0, int(filterNs.size()), median(refusedNs) / 1000.0,
                median(passedNs) / 1000.0);
    if (!convNs.isEmpty())
        std::printf("stages, median per request: conversion to text %.2f us, matcher %.2f us\n",
                    median(convNs) / 1000.0, median(matchNs) / 1000.0);
    // The same handler called back to back on the page's requests (warm caches).
    QStringList urls;
    QRegularExpression img(QStringLiteral("src=\"([^\"]+)\""));
    for (auto it = img.globalMatch(QString::fromUtf8(server.pages.value("/page"))); it.hasNext();)
        urls << it.next().captured(1);
    QList<double> warmNs;
    for (int round = 0; round < 20; ++round)
        for (const QString &u : urls) {
            WebResourceRequest r{QUrl(u), WebResourceContext::Image};
            QElapsedTimer t;
            t.start();
            filter(r);
            warmNs << double(t.nsecsElapsed());
        }
    std::printf("the same handler back to back: %.2f us median per request\n", median(warmNs) / 1000.0);
    GlobalWebView2Loader = nullptr;
    return 0;
}
