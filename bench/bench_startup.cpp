// Cold start and memory of the browser.
//
//   bench_startup [runs] [--warm] process start of the real executable to the
//                                 first page's load event, served from loopback;
//                                 then the memory of 1 and 10 tabs. Every run
//                                 starts with an empty data folder, so the
//                                 filter lists are compiled on their thread
//                                 while the browser starts; with --warm all
//                                 runs share one folder whose compiled lists
//                                 an untimed first start has written.
//   bench_startup --tabs N        (child) the browser in this process with N
//                                 tabs; prints the memory of it and its engine
//                                 processes once every page has loaded.
//
// Run under Xvfb (scripts/bench.sh does). Memory is the proportional set size
// summed over the browser and all its engine processes, so shared libraries
// are counted once; the plain resident sum is printed beside it.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/EngineBootstrap.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "platform/ExecutableDir.h"
#include "support/BenchHttpServer.h"
#include "support/BenchUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QByteArray PAGE =
    "<!DOCTYPE html><html><head><title>Start</title></head><body><h1>Tarvolo</h1>"
    "<p>A small page served from loopback.</p>"
    "<script>addEventListener('load', () => fetch('/loaded'));</script></body></html>";

// Serves the page at "/" and reports its load event when "/loaded" is asked for.
class PageServer : public BenchHttpServer
{
public:
    std::function<void()> onLoaded;

    PageServer()
    {
        pages.insert("/", PAGE);
        onRequest = [this](const QByteArray &path) {
            if (path == "/loaded" && onLoaded)
                onLoaded();
        };
    }
};

QList<qint64> descendants(qint64 root)
{
    QList<qint64> all{root};
    for (int i = 0; i < all.size(); ++i) {
        const QString dir = QStringLiteral("/proc/%1/task").arg(all[i]);
        for (const QString &task : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(dir + "/" + task + "/children");
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &pid : children.readAll().split(' '))
                if (!pid.trimmed().isEmpty() && !all.contains(pid.trimmed().toLongLong()))
                    all << pid.trimmed().toLongLong();
        }
    }
    return all;
}

// kB of "Pss:" and "Rss:" from smaps_rollup.
QPair<qint64, qint64> memoryOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    qint64 pss = 0, rss = 0;
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "Pss:")
            pss = parts[1].toLongLong();
        if (parts.size() >= 2 && parts[0] == "Rss:")
            rss = parts[1].toLongLong();
    }
    return {pss, rss};
}

int runChild(int tabs)
{
    QTemporaryDir exeDir;
    setExecutableDirOverride(exeDir.path());
    prepareEngineBeforeApplication(engineSwitches(EngineOptions{}, true));
    int argc = 1;
    char name[] = "tarvolo";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    PageServer server;
    MakerSite::setBaseUrl(server.url());

    TWVLoader loader;
    GlobalWebView2Loader = &loader;
    loader.UserDataFolder = exeDir.filePath("Tarvolo Cache");
    int loadedPages = 0;
    server.onLoaded = [&] {
        if (++loadedPages < tabs)
            return;
        QTimer::singleShot(1500, [&] { // let the engine settle after the last load
            qint64 pss = 0, rss = 0;
            for (qint64 pid : descendants(QCoreApplication::applicationPid())) {
                const auto m = memoryOf(pid);
                pss += m.first;
                rss += m.second;
            }
            std::printf("%d %lld %lld\n", tabs, pss / 1024, rss / 1024);
            std::fflush(stdout);
            app.quit();
        });
    };
    TfrmParent window;
    window.commandLineArguments = {server.url("/")};
    window.FDefaultHomePageIndex = 1;
    loader.OnEnvironmentCreated = [&] {
        QMetaObject::invokeMethod(&window, &TfrmParent::WVInitializedMsg, Qt::QueuedConnection);
    };
    loader.StartWebView2();
    window.navigateURL = server.url("/");
    window.show();
    QTimer::singleShot(0, [&] {
        for (int i = 1; i < tabs; ++i)
            window.createFrame();
    });
    const int rc = app.exec();
    GlobalWebView2Loader = nullptr;
    return rc;
}


} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--tabs")
        return runChild(QByteArray(argv[2]).toInt());

    int runs = 7;
    bool warm = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--warm")
            warm = true;
        else
            runs = QByteArray(argv[i]).toInt();
    }
    QCoreApplication app(argc, argv);
    PageServer server;
    QList<double> times;
    QTemporaryDir sharedDir;
    const QString compiledLists = sharedDir.filePath("Filter Lists/Compiled Rules.cache");
    for (int run = warm ? -1 : 0; run < runs; ++run) {
        QTemporaryDir ownDir;
        QTemporaryDir &dir = warm ? sharedDir : ownDir;
        // A copy of the executable, whose folder is its data folder: without
        // --warm, every run starts without settings or cache.
        const QString exe = dir.filePath("tarvolo");
        if (!QFile::exists(exe))
            QFile::copy(QStringLiteral(TARVOLO_BINARY), exe);
        QProcess browser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        browser.setProcessEnvironment(env);
        browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bool loaded = false;
        QElapsedTimer clock;
        double ms = 0;
        server.onLoaded = [&] {
            if (!loaded)
                ms = clock.nsecsElapsed() / 1e6;
            loaded = true;
        };
        clock.start();
        browser.start(exe, {server.url("/")});
        QElapsedTimer guard;
        guard.start();
        while (!loaded && guard.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (run < 0) {
            // The priming start: wait for the lists' compiled form.
            while (!QFile::exists(compiledLists) && guard.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!QFile::exists(compiledLists)) {
                std::printf("the first start wrote no compiled filter lists\n");
                return 1;
            }
        }
        browser.kill();
        browser.waitForFinished(5000);
        if (!loaded) {
            std::printf("run %d: the page did not load\n", run);
            return 1;
        }
        if (run < 0)
            continue;
        times << ms;
        std::printf("run %d: %.0f ms\n", run, ms);
        std::fflush(stdout);
    }
    std::printf("%s start to first load finished: median %.0f ms over %d runs\n",
                warm ? "warm (compiled lists present)" : "cold (lists compiled meanwhile)", median(times),
                int(times.size()));

    for (int tabs : {1, 10}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--tabs", QString::number(tabs)});
        child.waitForFinished(120000);
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() == 3)
            std::printf("memory with %s tab(s): %s MiB proportional (%s MiB resident sum)\n",
                        f[0].constData(), f[1].constData(), f[2].constData());
        else
            std::printf("memory with %d tab(s): not measured\n", tabs);
    }
    return 0;
}
