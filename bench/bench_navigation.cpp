// From pressing Enter in the address box to the end of the frame's
// navigation-end steps, for a small loopback page: with the surfing history
// recording every visit, and with the history closed. Blocks of loads
// alternate the two so drift in the machine's load hits both alike. Run under Xvfb
// (scripts/bench.sh) or with QT_QPA_PLATFORM=offscreen.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/EngineBootstrap.h"
#include "storage/HistoryStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/ExecutableDir.h"
#include "support/BenchHttpServer.h"
#include "support/BenchEngine.h"
#include "support/BenchUtil.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int BLOCKS = 15;
constexpr int BLOCK_LOADS = 10;



void pressEnter(QWidget *box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir exeDir;
    setExecutableDirOverride(exeDir.path());
    EngineOptions options;
    options.enableGPU = false;
    prepareBenchEngine(options, false);
    QApplication app(argc, argv);
    BenchHttpServer server;
    MakerSite::setBaseUrl(server.url());
    const QByteArray page = "<!DOCTYPE html><html><head><title>Small page</title></head><body>"
                            + QByteArray("<p>A few words of text on a small page.</p>").repeated(20)
                            + "</body></html>";
    server.pages.insert("/blank", "<title>blank</title>");
    server.pages.insert("/one", page);
    server.pages.insert("/two", page);

    TWVLoader loader;
    if (!startBenchEngine(loader, exeDir.path())) {
        std::printf("the engine did not start\n");
        return 1;
    }

    TfrmParent browser;
    browser.commandLineArguments = {server.url("/blank")};
    browser.resize(1200, 800);
    browser.show();
    waitFor([&] { return browser.tabCount() == 1 && browser.tabAt(0)->FBrowserFrame->GetInitialized(); });
    TBrowserTab *tab = browser.tabAt(0);
    TFrameChild *frame = tab->FBrowserFrame;
    waitFor([&] { return frame->btnNewTab->isEnabled(); }); // the set-up's navigation has ended

    int next = 0;
    QList<double> engineMs; // Enter to the engine's own load-finished report
    auto loadOnce = [&]() -> double {
        const QString address = server.url(next++ % 2 ? "/two" : "/one");
        bool ended = false;
        QElapsedTimer t;
        auto c = QObject::connect(frame, &TFrameChild::navigationEndHandled,
                                  [&](bool success) { ended = success; });
        // Connected ahead of the frame's own handler: the engine's report alone.
        auto e = QObject::connect(tab->FBrowser->page(), &QWebEnginePage::loadFinished,
                                  [&] { engineMs << t.nsecsElapsed() / 1e6; });
        frame->edtAddress->setText(address);
        t.start();
        pressEnter(frame->edtAddress);
        const bool done = waitFor([&] { return ended; });
        const double ms = t.nsecsElapsed() / 1e6;
        QObject::disconnect(c);
        QObject::disconnect(e);
        return done ? ms : -1;
    };

    // Warm the engine, the connection and the history file.
    for (int i = 0; i < 6; ++i)
        loadOnce();

    // Blocks of loads with the history open and closed in turn. The first
    // load of a block pays for opening the file and is not counted.
    engineMs.clear();
    QList<double> with, without, pairRatios;
    for (int block = 0; block < 2 * BLOCKS; ++block) {
        const bool recording = block % 2 == 0;
        if (recording)
            loader.openHistory();
        else
            loader.closeHistory();
        QList<double> &into = recording ? with : without;
        for (int i = 0; i <= BLOCK_LOADS; ++i) {
            const double ms = loadOnce();
            if (ms < 0) {
                std::printf("a load did not finish\n");
                return 1;
            }
            if (i > 0)
                into << ms;
        }
        if (!recording) {
            QList<double> lastWith = with.mid(with.size() - BLOCK_LOADS);
            pairRatios << median(lastWith) / median(without.mid(without.size() - BLOCK_LOADS));
        }
    }
    if (!loader.history())
        loader.openHistory();
    const qsizetype visits = loader.history()->entries().size();

    // The recording step alone, for scale.
    QList<double> recordUs;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        loader.history()->record(server.url("/one"), QStringLiteral("Small page"),
                                 QDateTime::currentDateTime());
        recordUs << t.nsecsElapsed() / 1e3;
    }

    const double mWith = median(with);
    const double mWithout = median(without);
    std::printf("Enter to navigation end, small loopback page, %d loads each (median):\n",
                BLOCKS * BLOCK_LOADS);
    std::printf("  with history recording:    %8.2f ms\n", mWith);
    std::printf("  without history:           %8.2f ms\n", mWithout);
    std::printf("  (engine's load finished:   %8.2f ms, both kinds)\n", median(engineMs));
    std::printf("  ratio of the medians:      %8.3f  (%+.1f %%)\n", mWith / mWithout,
                (mWith / mWithout - 1) * 100);
    std::printf("  median ratio of blocks:    %8.3f  (%+.1f %%)\n", median(pairRatios),
                (median(pairRatios) - 1) * 100);
    std::printf("  history record alone:      %8.1f us (median of 200; %lld visits in the file)\n",
                median(recordUs), static_cast<long long>(visits));
    return 0;
}
