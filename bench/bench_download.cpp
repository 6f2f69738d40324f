// A 500 MB download from loopback: the browser's throughput against curl on
// the same address in the same run, and the longest stall of the browser's
// main thread while the download runs (a 1 ms timer's longest late arrival).
// The server sends from a file with sendfile on a thread of its own.
// Each run also downloads the file with the bare engine (a page of a profile
// of its own that accepts the download, none of the browser's code between),
// which tells what the engine itself reaches on this host in this run.
// Run under Xvfb (scripts/bench.sh) or with QT_QPA_PLATFORM=offscreen.
// Optional argument: the number of runs (default 3); curl goes first in odd
// runs and second in even ones. The download
// opens the downloads flyout, as it does for a user; NO_FLYOUT=1 closes it.
// SIZE_MB=1024 downloads 1 GB instead; NO_CURL=1 leaves curl out. Every run
// also samples the browser process's resident memory every 100 ms: a download
// goes to disk, so the memory must not grow with its size.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/EngineBootstrap.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVDownloads.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "platform/ExecutableDir.h"
#include "platform/ProcessStats.h"
#include "support/BenchEngine.h"
#include "support/BenchUtil.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <ctime>
#include <unistd.h>

namespace {

const qint64 FILE_SIZE = qEnvironmentVariableIntValue("SIZE_MB") > 0
    ? qEnvironmentVariableIntValue("SIZE_MB") * 1024LL * 1024
    : 500LL * 1024 * 1024;

qint64 residentBytes()
{
    return readProcessSample(QCoreApplication::applicationPid()).residentBytes;
}

// Serves "/big.bin" (the file, as an attachment) and anything else as a tiny page.
class SendfileServer
{
public:
    explicit SendfileServer(const QString &path)
        : m_path(path.toStdString())
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~SendfileServer()
    {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }

private:
    void run()
    {
        while (!m_stop) {
            const int client = accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            std::thread([this, client] { serve(client); }).detach();
        }
    }
    void serve(int client)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) {
                close(client);
                return;
            }
            request.append(buffer, size_t(n));
        }
        if (request.find("GET /big.bin") == 0) {
            const int file = open(m_path.c_str(), O_RDONLY);
            struct stat st{};
            fstat(file, &st);
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                     "Content-Disposition: attachment; filename=\"big.bin\"\r\n"
                                     "Connection: close\r\nContent-Length: "
                                     + std::to_string(st.st_size) + "\r\n\r\n";
            (void)!write(client, head.data(), head.size());
            off_t offset = 0;
            while (offset < st.st_size)
                if (sendfile(client, file, &offset, size_t(st.st_size - offset)) <= 0)
                    break;
            close(file);
        } else {
            const std::string page = "<!DOCTYPE html><title>Start</title>";
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                     "Content-Length: " + std::to_string(page.size()) + "\r\n\r\n";
            (void)!write(client, (head + page).data(), head.size() + page.size());
        }
        close(client);
    }

    std::string m_path;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The clock perf's samples carry, to find a stall among them.
double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The main thread's heartbeat: how late a 1 ms timer fires tells how long
// the thread was kept from its events, by the browser's work or by the host.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0) {
                m_longest = qMax(m_longest, now - m_last);
                // STALLS=1 lists every late arrival of 10 ms or more with the
                // time it ended, to find what held the thread.
                if (m_listStalls && now - m_last >= 11000000)
                    std::printf("  stall %.1f ms ending at %.0f ms (monotonic clock %.3f s)\n",
                                (now - m_last) / 1e6 - 1.0, now / 1e6, monotonicSeconds());
            }
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = -1;
        m_longest = 0;
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return m_longest / 1e6 - 1.0;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    const bool m_listStalls = qEnvironmentVariableIsSet("STALLS");
    qint64 m_last = -1;
    qint64 m_longest = 0;
};

bool writeSourceFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + i / 4093) & 0xFF);
    for (qint64 written = 0; written < FILE_SIZE; written += block.size())
        if (f.write(block) != block.size())
            return false;
    return true;
}

double curlCpu = 0;

double curlSeconds(const QString &url, const QString &target)
{
    QElapsedTimer t;
    t.start();
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QProcess curl;
    curl.start(QStringLiteral("curl"), {"-s", "-o", target, url});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    const double s = t.nsecsElapsed() / 1e9;
    curlCpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    QFile::remove(target);
    return s;
}

struct BrowserRun
{
    double seconds = -1;
    double longestStallMs = 0;
    double idleStallMs = 0; // the same measure with nothing to do, just before
    double cpu = 0;         // CPU seconds of the browser process
    double mainCpu = 0;     // of its main thread
    qint64 rssBefore = 0, rssPeak = 0, rssAfter = 0; // of the browser process
};

BrowserRun browserDownload(TBrowserTab *tab, const QString &url, const QString &target)
{
    TWVDownloads *downloads = GlobalWebView2Loader->downloads();
    quint32 id = 0;
    bool ended = false;
    auto started = QObject::connect(downloads, &TWVDownloads::downloadStarted,
                                    [&](quint32 i) { id = i; });
    auto done = QObject::connect(downloads, &TWVDownloads::downloadEnded, [&](quint32 i) {
        ended = ended || i == id;
    });
    BrowserRun run;
    Heartbeat heartbeat;
    heartbeat.start();
    waitFor([] { return false; }, 2000);
    run.idleStallMs = heartbeat.stopMs();
    if (qEnvironmentVariableIsSet("STALLS"))
        std::printf("  (idle until here)\n");

    QElapsedTimer t;
    t.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const double mainBefore = cpuSeconds(RUSAGE_THREAD);
    run.rssBefore = residentBytes();
    QTimer rssSampler;
    rssSampler.setInterval(100);
    QObject::connect(&rssSampler, &QTimer::timeout,
                     [&run] { run.rssPeak = std::max(run.rssPeak, residentBytes()); });
    rssSampler.start();
    tab->FBrowser->Navigate(url);
    waitFor([&] { return id != 0; }, 60000);
    heartbeat.start();
    // NO_FLYOUT=1 measures the same download with the flyout closed.
    if (qEnvironmentVariableIsSet("NO_FLYOUT"))
        tab->FBrowser->CloseDefaultDownloadDialog();
    const bool finished = waitFor([&] { return ended; }, 600000);
    run.seconds = t.nsecsElapsed() / 1e9;
    run.longestStallMs = heartbeat.stopMs();
    if (qEnvironmentVariableIsSet("STALLS"))
        std::printf("  download ended; the stall times count from its start\n");
    run.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    run.mainCpu = cpuSeconds(RUSAGE_THREAD) - mainBefore;
    rssSampler.stop();
    run.rssAfter = residentBytes();
    run.rssPeak = std::max(run.rssPeak, run.rssAfter);
    const auto info = downloads->info(id);
    if (!finished || info.state != DownloadProgress::State::Completed
        || QFileInfo(target).size() != FILE_SIZE)
        run.seconds = -1;
    QObject::disconnect(started);
    QObject::disconnect(done);
    QFile::remove(target);
    return run;
}

// The same download with nothing of the browser: a page of a profile of
// its own that accepts it into `folder`. Returns its seconds, or -1.
double bareEngineSeconds(const QString &url, const QString &folder)
{
    QWebEngineProfile profile(QStringLiteral("BareDownload"));
    profile.setPersistentStoragePath(QDir(folder).filePath(QStringLiteral("profile")));
    bool ended = false;
    bool completed = false;
    QObject::connect(&profile, &QWebEngineProfile::downloadRequested,
                     [&](QWebEngineDownloadRequest *download) {
                         download->setDownloadDirectory(folder);
                         download->setDownloadFileName(QStringLiteral("bare.bin"));
                         QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged,
                                          [&, download] {
                                              ended = true;
                                              completed = download->state()
                                                  == QWebEngineDownloadRequest::DownloadCompleted;
                                          });
                         download->accept();
                     });
    QWebEnginePage page(&profile);
    QElapsedTimer t;
    t.start();
    page.load(QUrl(url));
    const bool finished = waitFor([&] { return ended; }, 600000);
    const double seconds = t.nsecsElapsed() / 1e9;
    const QString target = QDir(folder).filePath(QStringLiteral("bare.bin"));
    const bool whole = QFileInfo(target).size() == FILE_SIZE;
    QFile::remove(target);
    return finished && completed && whole ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    QTemporaryDir exeDir;
    setExecutableDirOverride(exeDir.path());
    EngineOptions options;
    options.enableGPU = false;
    prepareBenchEngine(options, false);
    QApplication app(argc, argv);

    const QString source = exeDir.filePath("source.bin");
    if (!writeSourceFile(source)) {
        std::printf("cannot write the source file\n");
        return 1;
    }
    SendfileServer server(source);
    MakerSite::setBaseUrl(server.url("/"));
    const QString downloadsDir = exeDir.filePath("downloads");
    QDir().mkpath(downloadsDir);

    TWVLoader loader;
    if (!startBenchEngine(loader, exeDir.path())) {
        std::printf("the engine did not start\n");
        return 1;
    }
    loader.profile()->setDownloadPath(downloadsDir);

    TfrmParent browser;
    browser.commandLineArguments = {server.url("/start")};
    browser.FAskForDownloads = false;
    browser.resize(1200, 800);
    browser.show();
    waitFor([&] { return browser.tabCount() == 1 && browser.tabAt(0)->FBrowserFrame->GetInitialized(); });
    TBrowserTab *tab = browser.tabAt(0);
    waitFor([&] { return tab->FBrowserFrame->btnNewTab->isEnabled(); });

    const QString url = server.url("/big.bin");
    const QString target = QDir(downloadsDir).filePath("big.bin");
    QList<double> curlS, browserS, bareS, stalls, idleStalls;
    for (int i = 0; i < runs; ++i) {
        // The order alternates, so neither side always finds the page cache
        // as the other left it. NO_CURL=1 leaves curl out.
        const bool withCurl = !qEnvironmentVariableIsSet("NO_CURL");
        const auto curlRun = [&] { return withCurl ? curlSeconds(url, exeDir.filePath("curl.bin")) : 1.0; };
        const auto bareRun = [&] { return bareEngineSeconds(url, exeDir.filePath("bare")); };
        double c = 0;
        double bare = 0;
        BrowserRun b;
        if (i % 2 == 0) {
            c = curlRun();
            bare = bareRun();
            b = browserDownload(tab, url, target);
        } else {
            b = browserDownload(tab, url, target);
            bare = bareRun();
            c = curlRun();
        }
        if (c <= 0 || b.seconds <= 0 || bare <= 0) {
            std::printf("run %d failed (curl %.2f s, browser %.2f s, bare engine %.2f s)\n", i + 1,
                        c, b.seconds, bare);
            return 1;
        }
        curlS << c;
        bareS << bare;
        browserS << b.seconds;
        stalls << b.longestStallMs;
        idleStalls << b.idleStallMs;
        const double mb = FILE_SIZE / 1048576.0;
        if (withCurl)
            std::printf("run %d: curl %.0f MB/s (%.2f s, %.2f CPU s), ", i + 1, mb / c, c, curlCpu);
        else
            std::printf("run %d: ", i + 1);
        std::printf("bare engine %.0f MB/s, browser %.0f MB/s (%.2f s, %.2f CPU s, main thread %.2f), "
                    "ratio %.2f (to the bare engine %.2f), longest main-thread stall %.1f ms (idle "
                    "before: %.1f ms)\n",
                    mb / bare, mb / b.seconds, b.seconds, b.cpu, b.mainCpu,
                    withCurl ? c / b.seconds : 0.0, bare / b.seconds, b.longestStallMs,
                    b.idleStallMs);
        std::printf("run %d: %.0f MB downloaded; browser process resident memory %.1f MiB before, "
                    "%.1f MiB at most during, %.1f MiB after (growth %+.1f MiB)\n",
                    i + 1, mb, b.rssBefore / 1048576.0, b.rssPeak / 1048576.0,
                    b.rssAfter / 1048576.0, (b.rssPeak - b.rssBefore) / 1048576.0);
        std::fflush(stdout);
    }
    const double mb = FILE_SIZE / 1048576.0;
    std::printf("median: curl %.0f MB/s, bare engine %.0f MB/s, browser %.0f MB/s, browser/curl "
                "%.2f, bare engine/curl %.2f, browser/bare engine %.2f; longest stall "
                "%.1f ms (median of runs), %.1f ms (worst); idle %.1f ms (median)\n",
                mb / median(curlS), mb / median(bareS), mb / median(browserS),
                median(curlS) / median(browserS), median(curlS) / median(bareS),
                median(bareS) / median(browserS),
                median(stalls), *std::max_element(stalls.begin(), stalls.end()), median(idleStalls));
    return 0;
}
