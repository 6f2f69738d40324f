// One browser per data folder: the name the copies meet under, the message
// a later start hands over, a name left behind by a crash, and the browser
// itself started as the second copy.
#include "app/SessionRecord.h"
#include "app/SingleInstance.h"
#include "platform/PrivateFolder.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sends from a thread of its own, as another process would, while this
// thread's event loop serves the receiving side.
SingleInstance::Answer sendFromAnotherThread(const QString &folder, const QString &address)
{
    auto sent = SingleInstance::Answer::NoneRunning;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance sender(folder);
        sent = sender.sendToRunning(address, 5000);
    }));
    thread->start();
    QTest::qWaitFor([&] { return thread->isFinished(); }, 10000);
    thread->wait();
    return sent;
}

// What a browser killed while running leaves behind: the socket file,
// bound once, with nobody listening.
bool leaveStaleSocket(const QString &serverName)
{
    const QByteArray path = QFile::encodeName(serverName);
    ::mkdir(QFile::encodeName(QFileInfo(serverName).absolutePath()).constData(), 0700);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound && QFile::exists(QString::fromLocal8Bit(path));
}

// Writes raw bytes to the server and returns its answer.
QByteArray sendRaw(const QString &serverName, const QByteArray &bytes)
{
    QByteArray answer;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (!socket.waitForConnected(3000))
            return;
        socket.write(bytes);
        socket.waitForBytesWritten(3000);
        if (socket.waitForReadyRead(3000))
            answer = socket.readAll();
    }));
    thread->start();
    QTest::qWaitFor([&] { return thread->isFinished(); }, 15000);
    thread->wait();
    return answer;
}

// A copy of the browser whose data folder is its own folder, as for a
// browser run from its build; the folder goes with it.
struct BrowserCopy
{
    BrowserCopy()
        : dir(QFileInfo(QString::fromUtf8(TARVOLO_EXECUTABLE)).absolutePath()
              + QStringLiteral("/browser-copy-XXXXXX"))
    {
        if (dir.isValid()
            && ::link(TARVOLO_EXECUTABLE, QFile::encodeName(executable()).constData()) != 0)
            QFile::copy(QString::fromUtf8(TARVOLO_EXECUTABLE), executable());
    }
    bool isValid() const { return dir.isValid() && QFile::exists(executable()); }
    QString executable() const { return dir.filePath(QStringLiteral("tarvolo")); }

    // Started offscreen, in `workingFolder` when one is given.
    void start(QProcess &process, const QStringList &arguments,
               const QString &workingFolder = QString(),
               QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        process.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.setProcessChannelMode(channels);
        process.start(executable(), arguments);
    }

    QTemporaryDir dir;
};

sockaddr_un socketAddress(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), std::min(bytes.size(), qsizetype(sizeof address.sun_path - 1)));
    return address;
}

constexpr uid_t NOBODY = 65534;

// A listener at `path` that runs as another user: bound here, listened on in
// a child that has become NOBODY (the peer's user id is taken at listen()).
// The child accepts for two seconds and ends with 1 when anyone wrote to it.
pid_t listenAsAnotherUser(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = socketAddress(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return -1;
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0 || ::listen(fd, 4) != 0)
            ::_exit(2);
        ::write(ready[1], "r", 1);
        int wrote = 0;
        for (int i = 0; i < 20; ++i) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 100) == 1) {
                const int peer = ::accept(fd, nullptr, nullptr);
                char byte;
                pollfd data{peer, POLLIN, 0};
                if (::poll(&data, 1, 500) == 1 && ::read(peer, &byte, 1) == 1)
                    wrote = 1;
                ::close(peer);
            }
        }
        ::_exit(wrote);
    }
    ::close(fd);
    char byte;
    ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
}

// Whether a process running as NOBODY can connect to the socket at `path`.
bool anotherUserCanConnect(const QString &path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = socketAddress(path);
        ::_exit(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool endsWithin(QProcess &process, int timeoutMs)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
    QTemporaryDir base;

private Q_SLOTS:
    void initTestCase() { QVERIFY(base.isValid()); }

    void oneNamePerFolderWhateverItsSpelling()
    {
        const QString folder = base.filePath("data");
        const QString other = base.filePath("other");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::link(folder, base.filePath("link")));
        const QString name = SingleInstance::serverNameFor(folder);
        QVERIFY(QFileInfo(name).fileName().startsWith("tarvolo-"));
        QVERIFY(QFileInfo(name).fileName().size() <= 40); // a socket path must stay under 108 bytes
        for (const QString &spelling : {folder + "/", base.filePath("other/../data"),
                                        base.filePath("link"), base.filePath("./data//")})
            QCOMPARE(SingleInstance::serverNameFor(spelling), name);
        QVERIFY(SingleInstance::serverNameFor(other) != name);
        // A folder still to be made (an installed browser's first start) gets
        // the name it will have once it exists.
        const QString later = SingleInstance::serverNameFor(base.filePath("link/new/deeper"));
        QVERIFY(QDir().mkpath(base.filePath("data/new/deeper")));
        QCOMPARE(SingleInstance::serverNameFor(base.filePath("data/new/deeper")), later);
    }

    // Not in the shared temporary folder: in $XDG_RUNTIME_DIR when that is
    // this user's private folder, else in a private folder of the data folder.
    void theSocketLiesWhereOnlyThisUserReaches()
    {
        const QString folder = base.filePath("private");
        QVERIFY(QDir().mkpath(folder));
        const QString runtime = base.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        const QByteArray runtimePath = QFile::encodeName(runtime);
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        const auto socketFolder = [&] { return QFileInfo(SingleInstance::serverNameFor(folder)).absolutePath(); };
        const QString fallback = QDir(folder).filePath(SingleInstance::INSTANCE_FOLDER);

        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(socketFolder(), fallback);
        qputenv("XDG_RUNTIME_DIR", runtimePath);
        ::chmod(runtimePath.constData(), 0700);
        QCOMPARE(socketFolder(), runtime);
        ::chmod(runtimePath.constData(), 0755);
        QCOMPARE(socketFolder(), fallback);
        ::chmod(runtimePath.constData(), 0700);
        QVERIFY(QFile::link(runtime, base.filePath("runtime-link")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.filePath("runtime-link")));
        QCOMPARE(socketFolder(), fallback);
        qputenv("XDG_RUNTIME_DIR", "relative/run");
        QCOMPARE(socketFolder(), fallback);
        if (::geteuid() == 0) {
            qputenv("XDG_RUNTIME_DIR", runtimePath);
            QVERIFY(::chown(runtimePath.constData(), NOBODY, NOBODY) == 0);
            QCOMPARE(socketFolder(), fallback);
        }
        qunsetenv("XDG_RUNTIME_DIR");

        SingleInstance instance(folder);
        QVERIFY(!instance.serverName().startsWith(QDir::tempPath() + "/tarvolo-"));
        QCOMPARE(instance.listen(), SingleInstance::Claim::Claimed);
        QVERIFY(PrivateFolder::isPrivate(fallback));
        if (::geteuid() == 0)
            QVERIFY(!anotherUserCanConnect(instance.serverName()));
        instance.stopListening();
        if (!previous.isNull())
            qputenv("XDG_RUNTIME_DIR", previous);
    }

    // What another user set up is never talked to: a listener at the old
    // shared name, a socket folder of theirs, a listener running as them.
    void anotherUsersSocketIsNotTalkedTo()
    {
        const QString folder = base.filePath("guarded");
        QVERIFY(QDir().mkpath(folder));
        SingleInstance instance(folder);

        QLocalServer old;
        QVERIFY(old.listen(QFileInfo(instance.serverName()).fileName()));
        QVERIFY(old.fullServerName().startsWith(QDir::tempPath()));
        QCOMPARE(instance.sendToRunning("http://a.test/reset?token=1", 2000), SingleInstance::Answer::NoneRunning);
        QTest::qWait(200);
        QVERIFY(!old.hasPendingConnections());
        old.close();

        if (::geteuid() != 0)
            QSKIP("another user's listener needs root to make");
        const QString socketFolder = QFileInfo(instance.serverName()).absolutePath();
        QVERIFY(::mkdir(QFile::encodeName(socketFolder).constData(), 0700) == 0);
        const pid_t child = listenAsAnotherUser(instance.serverName());
        QVERIFY(child > 0);
        QCOMPARE(instance.sendToRunning("http://a.test/reset?token=2", 2000), SingleInstance::Answer::NoneRunning);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // nothing was written to it
        // Its name is taken over.
        QCOMPARE(instance.listen(), SingleInstance::Claim::Claimed);
        instance.stopListening();

        // A socket folder someone else made first is not used.
        const QString other = base.filePath("taken");
        const QString otherFolder = QDir(other).filePath(SingleInstance::INSTANCE_FOLDER);
        QVERIFY(QDir().mkpath(otherFolder));
        QVERIFY(::chown(QFile::encodeName(otherFolder).constData(), NOBODY, NOBODY) == 0);
        SingleInstance blocked(other);
        QCOMPARE(blocked.sendToRunning("http://a.test/", 2000), SingleInstance::Answer::NoneRunning);
        QCOMPARE(blocked.listen(), SingleInstance::Claim::Failed);
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("address"); // null: refused
        const auto framed = [](const QByteArray &payload) {
            QByteArray header("TVA1\0\0\0\0", 8);
            qToBigEndian(quint32(payload.size()), header.data() + 4);
            return header + payload;
        };
        const QString unicode = "https://bücher.example/ä ö?q=a&b=%20#top";
        QTest::newRow("address") << SingleInstance::encodeMessage(unicode) << true << unicode;
        QTest::newRow("home page") << SingleInstance::encodeMessage("") << true << "";
        QTest::newRow("file") << SingleInstance::encodeMessage("file:///tmp/a b.html") << true
                              << "file:///tmp/a b.html";
        QTest::newRow("file ending in a blank") << SingleInstance::encodeMessage("file:///tmp/a ")
                                                << true << "file:///tmp/a ";
        QTest::newRow("header cut") << QByteArray("TVA1\0\0", 6) << false << QString();
        QTest::newRow("payload cut") << SingleInstance::encodeMessage("http://a.test/").chopped(3)
                                     << false << QString();
        QTest::newRow("other tag") << framed("http://a.test/").replace(0, 4, "TVA2") << true
                                   << QString();
        QTest::newRow("not a message") << QByteArray("GET / HTTP/1.1\r\n") << true << QString();
        QTest::newRow("bytes after it") << framed("http://a.test/") + "x" << true << QString();
        QByteArray huge("TVA1\0\0\0\0", 8);
        qToBigEndian(quint32(SingleInstance::MAX_ADDRESS_BYTES + 1), huge.data() + 4);
        QTest::newRow("too long") << huge << true << QString();
        QTest::newRow("not UTF-8") << framed("http://a.test/\xff") << true << QString();
        QTest::newRow("option") << framed("--gpu-launcher=/bin/sh http") << true << QString();
        QTest::newRow("option after blanks") << framed(" -x http") << true << QString();
        QTest::newRow("line break") << framed("http://a.test/\nhttp://b.test/") << true
                                    << QString();
        QTest::newRow("NUL") << framed(QByteArray("http://a.test/\0x", 16)) << true << QString();
        QTest::newRow("relative file") << framed("notes.html") << true << QString();
    }
    void messages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, complete);
        QFETCH(QString, address);
        bool whole = !complete;
        const std::optional<QString> decoded = SingleInstance::decodeMessage(bytes, &whole);
        QCOMPARE(whole, complete);
        QCOMPARE(decoded.has_value(), !address.isNull());
        if (decoded)
            QCOMPARE(*decoded, address);
    }

    void secondCopyHandsItsAddressToTheFirst()
    {
        const QString folder = base.filePath("shared");
        QVERIFY(QDir().mkpath(folder));
        SingleInstance first(folder);
        QCOMPARE(first.listen(), SingleInstance::Claim::Claimed);
        QSignalSpy received(&first, &SingleInstance::addressReceived);

        SingleInstance second(folder + "/.");
        QCOMPARE(second.listen(), SingleInstance::Claim::AnotherRunning);
        QVERIFY(first.isListening());
        const QString address = "http://127.0.0.1:8080/päge?q=1#frag";
        QCOMPARE(sendFromAnotherThread(folder, address), SingleInstance::Answer::Taken);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toString(), address);
        QCOMPARE(sendFromAnotherThread(folder, QString()), SingleInstance::Answer::Taken);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 5000);
        QCOMPARE(received.last().first().toString(), QString());

        // Foreign bytes and option-like text are refused and open nothing;
        // the next start still gets through.
        const QByteArray refused(1, 0x15);
        QCOMPARE(sendRaw(first.serverName(), QByteArray("TVA1\0\0\0\x05-oops", 13)), refused);
        QCOMPARE(sendRaw(first.serverName(), QByteArray(64, 'x')), refused);
        QCOMPARE(sendFromAnotherThread(folder, "--http-proxy"), SingleInstance::Answer::Refused);
        QCOMPARE(sendFromAnotherThread(folder, "http://a.test/"), SingleInstance::Answer::Taken);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 3, 5000);
        QCOMPARE(received.size(), 3);

        // Another folder is another browser.
        const QString elsewhere = base.filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        SingleInstance third(elsewhere);
        QCOMPARE(third.sendToRunning("http://a.test/", 2000), SingleInstance::Answer::NoneRunning);
        QCOMPARE(third.listen(), SingleInstance::Claim::Claimed);
    }

    void nameLeftByACrashIsTakenOver()
    {
        const QString folder = base.filePath("crashed");
        QVERIFY(QDir().mkpath(folder));
        SingleInstance instance(folder);
        QVERIFY(leaveStaleSocket(instance.serverName()));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(instance.sendToRunning("http://a.test/", 5000), SingleInstance::Answer::NoneRunning);
        QVERIFY(clock.elapsed() < 2000); // nobody answers at once, no waiting
        QCOMPARE(instance.listen(), SingleInstance::Claim::Claimed);
        QSignalSpy received(&instance, &SingleInstance::addressReceived);
        QCOMPARE(sendFromAnotherThread(folder, "http://b.test/"), SingleInstance::Answer::Taken);
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        QCOMPARE(received.first().first().toString(), QString("http://b.test/"));
    }

    // The browser started while another copy runs on its data folder: it
    // hands over what its command line names and ends at once, touching nothing.
    void browserStartedAgainHandsOverAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // "%w": the second copy's working folder; null: none
        QTest::addColumn<int>("status");
        QTest::newRow("server page") << QStringList{"%page"} << "%page" << 0;
        QTest::newRow("no address") << QStringList{} << "" << 0;
        QTest::newRow("relative file") << QStringList{"sub/notes page.html"}
                                       << "file://%w/sub/notes page.html" << 0;
        QTest::newRow("dash file") << QStringList{"-notes.html"} << "file://%w/-notes.html" << 0;
        // Refused on the command line, before the hand-over.
        QTest::newRow("option naming http") << QStringList{"--http-proxy=x"} << QString() << 2;
    }
    void browserStartedAgainHandsOverAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QFETCH(int, status);
        TestHttpServer server;
        server.route("/page.html", HttpResponse::page("Page"));
        const QString page = server.url("/page.html").toString();

        BrowserCopy browser;
        QVERIFY(browser.isValid());
        QTemporaryDir work;
        QVERIFY(work.isValid());

        SingleInstance first(browser.dir.path());
        QCOMPARE(first.listen(), SingleInstance::Claim::Claimed);
        QSignalSpy received(&first, &SingleInstance::addressReceived);

        QProcess second;
        arguments.replaceInStrings("%page", page);
        QElapsedTimer clock;
        clock.start();
        browser.start(second, arguments, work.path());
        QVERIFY(second.waitForStarted());
        QVERIFY(endsWithin(second, 15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), status);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

        if (expected.isNull()) {
            QTest::qWait(100);
            QCOMPARE(received.size(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 2000);
            QCOMPARE(received.size(), 1);
            expected.replace("%page", page).replace("%w", QDir(work.path()).canonicalPath());
            QCOMPARE(received.first().first().toString(), expected);
        }
        // Nothing was written in the data folder: only the executable is
        // there, and the socket folder of the copy that runs.
        QCOMPARE(QDir(browser.dir.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{SingleInstance::INSTANCE_FOLDER, "tarvolo"}));
    }

    // --help and --version answer on standard output and --bogus is refused on
    // standard error, all before the data folder is looked at: no window, no
    // file written there, nothing handed to the copy running on it.
    void optionsAnswerBeforeAnythingStarts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: tarvolo" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Tarvolo " TARVOLO_VERSION "\n" << "";
        QTest::newRow("bogus") << QStringList{"--bogus"} << 2 << "" << "--bogus";
        QTest::newRow("bogus after an address") << QStringList{"http://a.test/", "--bogus"} << 2 << ""
                                                << "--bogus";
    }
    void optionsAnswerBeforeAnythingStarts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        BrowserCopy browser;
        QVERIFY(browser.isValid());
        SingleInstance running(browser.dir.path());
        QCOMPARE(running.listen(), SingleInstance::Claim::Claimed);
        QSignalSpy received(&running, &SingleInstance::addressReceived);

        QProcess process;
        browser.start(process, arguments, QString(), QProcess::SeparateChannels);
        QVERIFY(process.waitForStarted());
        QVERIFY(endsWithin(process, 5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        if (out.isEmpty())
            QCOMPARE(stdOut, QString());
        else
            QVERIFY2(stdOut.startsWith(out), qPrintable(stdOut));
        if (err.isEmpty())
            QCOMPARE(stdErr, QString());
        else
            QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        QTest::qWait(100);
        QCOMPARE(received.size(), 0);
        QCOMPARE(QDir(browser.dir.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{SingleInstance::INSTANCE_FOLDER, "tarvolo"}));
    }

    // Both copies are the browser: the first opens the page the second was
    // started with in a tab of its own, and its record of open tabs names it.
    void browserOpensWhatALaterStartHandsOver()
    {
        TestHttpServer server;
        server.route("/handed.html", HttpResponse::page("Handed over"));
        const QString page = server.url("/handed.html").toString();
        BrowserCopy browser;
        QVERIFY(browser.isValid());
        const QString record = browser.dir.filePath("Tarvolo Cache/Open Tabs");
        const auto recorded = [&record] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) ? SessionRecord::parseRecord(file.readAll())
                                                  : std::nullopt;
        };

        QProcess first;
        browser.start(first, {});
        QVERIFY(first.waitForStarted());
        const bool firstTabShown = QTest::qWaitFor([&] { return recorded().has_value(); }, 60000);
        QProcess second;
        if (firstTabShown)
            browser.start(second, {page});
        const bool handedOver = firstTabShown && second.waitForStarted() && endsWithin(second, 15000)
                                && second.exitCode() == 0;
        const bool opened = handedOver && QTest::qWaitFor([&] {
            return recorded().value_or(QStringList()).contains(page)
                   && server.requestCount("/handed.html") > 0;
        }, 30000);
        const QStringList tabs = recorded().value_or(QStringList());
        first.kill(); // no clean end: it leaves its socket behind, as a crash does
        first.waitForFinished(10000);
        QLocalServer::removeServer(SingleInstance::serverNameFor(browser.dir.path()));
        QVERIFY2(firstTabShown, "the first copy never recorded its first tab");
        QVERIFY(handedOver);
        QVERIFY2(opened, qPrintable(tabs.join(' ')));
        QCOMPARE(tabs.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
