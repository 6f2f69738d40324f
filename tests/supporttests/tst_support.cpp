/*
 * Self-tests for the test support code, with QtTest. They check the environment prepared for the
 * web engine, drive TestHttpServer through QNetworkAccessManager, a raw QTcpSocket and a
 * QWebEngineView, and check ScriptedPrompter and TempExecutableDir. The server runs in the test
 * thread, so every wait goes through the event loop: QSignalSpy::wait, QTest::qWaitFor or the
 * QTRY_ macros. Each test builds its own server and routes, while most HTTP tests share one
 * QNetworkAccessManager.
 */
#include "support/ScriptedPrompter.h"
#include "support/TempExecutableDir.h"
#include "support/TestApp.h"
#include "support/TestHttpServer.h"

#include "platform/ExecutableDir.h"
#include "platform/Prompt.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <unistd.h>

namespace {

// Runs one request to completion; the reply stays alive for inspection.
std::unique_ptr<QNetworkReply> fetch(QNetworkAccessManager &nam, const QUrl &url,
                                     const QByteArray &method = "GET",
                                     const HttpHeaders &headers = {}, const QByteArray &body = {})
{
    QNetworkRequest request(url);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    // A HEAD sent as a custom verb would wait for a body that never comes.
    std::unique_ptr<QNetworkReply> reply(
        method == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, method, body));
    // A reply that has already finished skips the wait; after ten seconds the reply comes back
    // unfinished, and callers check isFinished or the status.
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    return reply;
}

int statusOf(const QNetworkReply *reply)
{
    // A reply without an HTTP status, such as one whose TLS handshake failed, gives 0 here,
    // because an invalid QVariant converts to 0.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Reads from a raw socket until `count` complete responses (framed by their
// Content-Length) have arrived; returns their bodies.
QList<QByteArray> readResponses(QTcpSocket &socket, int count)
{
    QByteArray data;
    QList<QByteArray> bodies;
    QElapsedTimer clock;
    clock.start();
    // The server lives in this thread, so waiting must spin the event loop.
    while (bodies.size() < count && clock.elapsed() < 10000) {
        // qWaitFor processes events while it waits and gives up after 500 ms without data; the
        // outer loop then tries again until ten seconds have passed.
        if (!QTest::qWaitFor([&socket] { return socket.bytesAvailable() > 0; }, 500))
            continue;
        data += socket.readAll();
        for (;;) {
            // Takes off as many complete responses as the buffer holds, because one read can carry
            // several pipelined answers.
            const qsizetype end = data.indexOf("\r\n\r\n");
            if (end < 0)
                break;
            // Lower-casing the head lets the header name match in any case.
            const QByteArray head = data.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // The value starts 15 characters after the match, the length of "content-length:":
            // from "content-length: 14\r\n" the slice is " 14", which trims to 14. A head without
            // the header counts as a body of 0 bytes.
            const qsizetype length = at < 0
                ? 0
                : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            // The body is not all here yet, so the loop waits for more data.
            if (data.size() < end + 4 + length)
                break;
            bodies << data.mid(end + 4, length);
            // Drops the response just read, so the next pipelined response starts at offset 0.
            data.remove(0, end + 4 + length);
        }
    }
    return bodies;
}

} // namespace

class TestSupport : public QObject
{
    Q_OBJECT

private slots:
    void processIsPreparedForTheEngine();

    void serverAnswersRoutes_data();
    void serverAnswersRoutes();
    void serverRecordsRequests();
    void slowBodyArrivesInPiecesAndComplete();
    void stalledBodyNeverFinishes();
    void basicAuthChallengesUntilCredentialsMatch();
    void keepAliveAnswersPipelinedRequestsInOrder();
    void parallelConnectionsAreServed();
    void tlsServerAnswersWithItsCertificate();

    void engineLoadsPagesFromTheServer();

    void scriptedPrompterAnswersInOrder();
    void tempExecutableDirRedirectsAndRestores();

private:
    // Shared by most tests; it keeps connections open between requests, which is why the TLS test
    // uses a manager of its own.
    QNetworkAccessManager m_nam;
};

void TestSupport::processIsPreparedForTheEngine()
{
    // The platform plugin in use must be the one named by QT_QPA_PLATFORM.
    QCOMPARE(QGuiApplication::platformName(), QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")));
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QVERIFY(flags.contains("--disable-gpu"));
    QVERIFY(flags.contains("--disable-background-networking"));
    // An effective user id of 0 means root, where the test expects the sandbox-disable variable to
    // be set.
    if (::geteuid() == 0)
        QVERIFY(!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"));
    QVERIFY(QCoreApplication::applicationName().contains(QLatin1String("TestSupport")));
}

// One row per request. An empty headerName skips the header check, and a 404 row's body is not
// compared.
void TestSupport::serverAnswersRoutes_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("headerName");
    QTest::addColumn<QByteArray>("headerValue");

    QTest::newRow("page") << QByteArray("GET") << "/page" << 200 << QByteArray("<p>hello</p>")
                          << QByteArray("Content-Type") << QByteArray("text/html; charset=utf-8");
    QTest::newRow("custom status, reason and header")
        << QByteArray("GET") << "/teapot" << 418 << QByteArray("short and stout")
        << QByteArray("X-Kettle") << QByteArray("on");
    QTest::newRow("unknown path") << QByteArray("GET") << "/nowhere" << 404 << QByteArray()
                                  << QByteArray("Content-Type")
                                  << QByteArray("text/html; charset=utf-8");
    // Without a body the echo handler answers with the method and the query, so the query must not
    // stop "/echo" from matching.
    QTest::newRow("query does not hide the route")
        << QByteArray("GET") << "/echo?name=tarvolo" << 200 << QByteArray("GET name=tarvolo")
        << QByteArray("Content-Type") << QByteArray("text/plain; charset=utf-8");
    QTest::newRow("handler sees the method and body")
        << QByteArray("POST") << "/echo" << 200 << QByteArray("POST posted") << QByteArray()
        << QByteArray();
    QTest::newRow("attachment") << QByteArray("GET") << "/file.bin" << 200
                                << QByteArray("\x01\x02\x03", 3)
                                << QByteArray("Content-Disposition")
                                << QByteArray("attachment; filename=\"report 1.bin\"");
    // 12 is the length of "<p>hello</p>": 3 + 5 + 4 bytes.
    QTest::newRow("head keeps the length, sends no body")
        << QByteArray("HEAD") << "/page" << 200 << QByteArray() << QByteArray("Content-Length")
        << QByteArray("12");
    // The expected 200 and page body come from "/page", so this row passes only when the manager
    // follows the 302.
    QTest::newRow("redirect is followed")
        << QByteArray("GET") << "/old" << 200 << QByteArray("<p>hello</p>") << QByteArray()
        << QByteArray();
}

void TestSupport::serverAnswersRoutes()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, headerName);
    QFETCH(QByteArray, headerValue);

    TestHttpServer server;
    QVERIFY(server.isListening());
    server.route("/page", HttpResponse::html("<p>hello</p>"));
    HttpResponse teapot = HttpResponse::text("short and stout", 418);
    teapot.reason = "I'm a teapot";
    // withHeader returns the response itself, so X-Kettle is already on it when the route is
    // added.
    server.route("/teapot", teapot.withHeader("X-Kettle", "on"));
    server.route("/echo", [](const HttpRequest &r) {
        return HttpResponse::text(r.method + ' '
                                  + (r.body.isEmpty() ? r.query().toUtf8() : r.body));
    });
    HttpResponse file;
    file.body = QByteArray("\x01\x02\x03", 3);
    file.attachmentFileName = QStringLiteral("report 1.bin");
    server.route("/file.bin", file);
    server.route("/old", HttpResponse::redirect(server.url("/page").toString()));

    // Only the POST row sends a body; the others send an empty one.
    const auto reply = fetch(m_nam, server.url(path), method, {}, method == "POST" ? "posted" : "");
    QVERIFY(reply->isFinished());
    QCOMPARE(statusOf(reply.get()), status);
    if (status != 404)
        QCOMPARE(reply->readAll(), body);
    if (!headerName.isEmpty())
        QCOMPARE(reply->rawHeader(headerName), headerValue);
    if (status == 418)
        QCOMPARE(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                 QStringLiteral("I'm a teapot"));
    // No Content-Type is set for the attachment route, and the test expects it to arrive as
    // application/octet-stream.
    if (reply->url().path() == "/file.bin")
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/octet-stream"));
}

void TestSupport::serverRecordsRequests()
{
    TestHttpServer server;
    server.route("/a", HttpResponse::text("a"));
    QSignalSpy received(&server, &TestHttpServer::requestReceived);

    fetch(m_nam, server.url("/a?x=1"), "GET", {{"X-Probe", "first"}});
    fetch(m_nam, server.url("/a"), "PUT", {}, "payload");
    // "/b" has no route; the request is still recorded and signalled.
    fetch(m_nam, server.url("/b"));

    const QList<HttpRequest> requests = server.requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].target, QStringLiteral("/a?x=1"));
    QCOMPARE(requests[0].header("x-probe"), QByteArray("first"));
    QCOMPARE(requests[0].header("Host"),
             QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    QCOMPARE(requests[1].method, QByteArray("PUT"));
    QCOMPARE(requests[1].body, QByteArray("payload"));
    // "/a" counts both requests because the query is ignored; "/a?x=1" matches only the first
    // one's full target.
    QCOMPARE(server.requestCount("/a"), 2);
    QCOMPARE(server.requestCount("/a?x=1"), 1);
    QCOMPARE(server.requestCount("/b"), 1);
    QCOMPARE(received.size(), 3);
    // The signal carries the path without the query.
    QCOMPARE(received[0][0].toString(), QStringLiteral("/a"));
    QCOMPARE(received[2][0].toString(), QStringLiteral("/b"));
}

void TestSupport::slowBodyArrivesInPiecesAndComplete()
{
    TestHttpServer server;
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += QByteArray::number(i % 10);
    HttpResponse slow = HttpResponse::text(big);
    // 20000 bytes in 4000-byte pieces makes five pieces with four 60 ms pauses, so at least 240
    // ms, less 20 ms of slack.
    slow.chunkSize = 4000;
    slow.chunkDelayMs = 60;
    server.route("/slow", slow);

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(m_nam.get(QNetworkRequest(server.url("/slow"))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QSignalSpy progress(reply.get(), &QNetworkReply::downloadProgress);
    QVERIFY(finished.wait(10000));
    // Five pieces, four pauses between them.
    QVERIFY2(clock.elapsed() >= 4 * 60 - 20, qPrintable(QString::number(clock.elapsed())));
    // Three or more progress signals show the body arrived in separate pieces and not in one read.
    QVERIFY(progress.size() >= 3);
    // The first progress total is already 20000, because Content-Length goes out before any of the
    // body.
    QCOMPARE(progress.first().at(1).toLongLong(), qint64(big.size())); // length announced up front
    QCOMPARE(reply->readAll(), big);
}

void TestSupport::stalledBodyNeverFinishes()
{
    TestHttpServer server;
    HttpResponse stuck = HttpResponse::text(QByteArray(1000, 'x'));
    stuck.chunkSize = 100;
    stuck.stall = true;
    server.route("/stuck", stuck);

    std::unique_ptr<QNetworkReply> reply(m_nam.get(QNetworkRequest(server.url("/stuck"))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // With a 100-byte chunk and stall set, only the first piece of the 1000-byte body arrives.
    QTRY_VERIFY_WITH_TIMEOUT(reply->bytesAvailable() == 100, 5000);
    QVERIFY(!finished.wait(300));
    QCOMPARE(statusOf(reply.get()), 200);
    // Abort ends the connection that the stalled response would otherwise hold open.
    reply->abort();
}

void TestSupport::basicAuthChallengesUntilCredentialsMatch()
{
    TestHttpServer server;
    HttpResponse secret = HttpResponse::text("inside");
    secret.authUser = QStringLiteral("ann");
    secret.authPassword = QStringLiteral("s3cret");
    secret.authRealm = QStringLiteral("Router");
    server.route("/secret", secret);
    const auto basic = [](const QByteArray &credentials) {
        // Basic credentials are "user:password" in base64 after the word "Basic".
        return HttpHeaders{{"Authorization", "Basic " + credentials.toBase64()}};
    };

    // Without credentials, and with wrong ones, the answer is the challenge.
    // QNetworkAccessManager would answer the challenge itself, so no
    // authenticator is connected: the 401 comes back as is.
    for (const HttpHeaders &headers : {HttpHeaders{}, basic("ann:wrong")}) {
        const auto denied = fetch(m_nam, server.url("/secret"), "GET", headers);
        QCOMPARE(statusOf(denied.get()), 401);
        QCOMPARE(denied->rawHeader("WWW-Authenticate"), QByteArray("Basic realm=\"Router\""));
        QVERIFY(!denied->readAll().contains("inside"));
    }

    const auto allowed = fetch(m_nam, server.url("/secret"), "GET", basic("ann:s3cret"));
    QCOMPARE(statusOf(allowed.get()), 200);
    QCOMPARE(allowed->readAll(), QByteArray("inside"));
}

void TestSupport::keepAliveAnswersPipelinedRequestsInOrder()
{
    TestHttpServer server;
    HttpResponse slowFirst = HttpResponse::text("first-and-slow");
    // "first-and-slow" is 14 bytes, so 5-byte pieces give 5, 5 and 4 bytes with two 30 ms pauses,
    // and "/two" must not be answered within that time.
    slowFirst.chunkSize = 5;
    slowFirst.chunkDelayMs = 30;
    server.route("/one", slowFirst);
    server.route("/two", HttpResponse::text("second"));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(5000));
    // Both requests in one write: the second must wait behind the slow first.
    socket.write("GET /one HTTP/1.1\r\nHost: x\r\n\r\n"
                 "GET /two HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(readResponses(socket, 2), (QList<QByteArray>{"first-and-slow", "second"}));

    // The connection is still usable afterwards, and "close" is honoured.
    socket.write("GET /two HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QCOMPARE(readResponses(socket, 1), QList<QByteArray>{"second"});
    // After the response to a request with "Connection: close" the server closes the socket, so
    // the client side becomes unconnected.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(server.requestCount("/two"), 2);
    // The closed connection must also leave the server's count of open connections.
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnectionCount(), 0, 5000);
}

void TestSupport::parallelConnectionsAreServed()
{
    TestHttpServer server;
    server.route("/slow", [](const HttpRequest &r) {
        // Each reply's body is its query repeated 50 times: "/slow?3" gives fifty 3s, sent as
        // 20-byte pieces with 20 ms pauses.
        HttpResponse res = HttpResponse::text(r.query().toUtf8().repeated(50));
        res.chunkSize = 20;
        res.chunkDelayMs = 20;
        return res;
    });

    std::vector<std::unique_ptr<QNetworkReply>> replies;
    for (int i = 0; i < 8; ++i)
        replies.emplace_back(
            m_nam.get(QNetworkRequest(server.url(QStringLiteral("/slow?%1").arg(i)))));
    // QNetworkAccessManager opens several connections to one host at once.
    QTRY_VERIFY_WITH_TIMEOUT(server.openConnectionCount() > 1, 5000);
    for (int i = 0; i < 8; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(replies[i]->isFinished(), 10000);
        // Each body must match its own query, so answers on different connections are not mixed.
        QCOMPARE(replies[i]->readAll(), QByteArray::number(i).repeated(50));
    }
}

void TestSupport::tlsServerAnswersWithItsCertificate()
{
    TestHttpServer server(TestHttpServer::Transport::Tls);
    QVERIFY2(server.isListening(), "openssl could not make a certificate");
    QVERIFY(!server.certificate().isNull());
    QCOMPARE(server.url("/x").scheme(), QStringLiteral("https"));
    server.route("/x", HttpResponse::text("over tls"));

    // Untrusted by default...
    const auto rejected = fetch(m_nam, server.url("/x"));
    // The certificate is self-signed and not among the default CA certificates, so the handshake
    // is refused.
    QCOMPARE(rejected->error(), QNetworkReply::SslHandshakeFailedError);

    // ...and fine once the test trusts the certificate made for it.
    QNetworkRequest request(server.url("/x"));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // Trusting the server's own certificate as a CA makes its self-signed certificate verify.
    config.addCaCertificate(server.certificate());
    request.setSslConfiguration(config);
    // A fresh manager: the first one keeps the connection it made with the
    // untrusting configuration.
    QNetworkAccessManager nam;
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("over tls"));
}

void TestSupport::engineLoadsPagesFromTheServer()
{
    TestHttpServer server;
    server.route("/page",
                 HttpResponse::page(QStringLiteral("Hello Engine"),
                                    QStringLiteral("<p id=\"p\">from the server</p>")));
    TestHttpServer tls(TestHttpServer::Transport::Tls);
    QVERIFY(tls.isListening());
    tls.route("/secure", HttpResponse::page(QStringLiteral("Secure Page")));

    QWebEngineView view;
    view.resize(640, 480);
    view.show();
    QWebEnginePage *page = view.page();
    QSignalSpy loaded(page, &QWebEnginePage::loadFinished);

    view.load(server.url("/page"));
    // The long timeout leaves room for the engine's first start.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 60000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(page->title(), QStringLiteral("Hello Engine"));
    QVariant text;
    // runJavaScript delivers its result later through the callback, hence the QTRY wait below.
    page->runJavaScript(QStringLiteral("document.getElementById('p').textContent"),
                        [&text](const QVariant &v) { text = v; });
    QTRY_COMPARE_WITH_TIMEOUT(text.toString(), QStringLiteral("from the server"), 10000);
    // The page was fetched exactly once.
    QCOMPARE(server.requestCount("/page"), 1);

    // The self-signed certificate reaches the page as a certificate error,
    // which the test accepts the way the browser's prompt would.
    int certificateErrors = 0;
    // Connected before the TLS load so the certificate error raised by that load reaches the
    // handler.
    connect(page, &QWebEnginePage::certificateError, this,
            [&certificateErrors](QWebEngineCertificateError error) {
                ++certificateErrors;
                error.acceptCertificate();
            });
    loaded.clear();
    view.load(tls.url("/secure"));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(page->title(), QStringLiteral("Secure Page"));
    // Exactly one certificate error was raised for the TLS page.
    QCOMPARE(certificateErrors, 1);
}

void TestSupport::scriptedPrompterAnswersInOrder()
{
    // ScriptedPrompter replaces prompter() while it exists; the one in place before must return
    // when it is destroyed.
    Prompter *before = &prompter();
    {
        ScriptedPrompter scripted;
        QCOMPARE(&prompter(), static_cast<Prompter *>(&scripted));
        // Answers are used in order. Once the queue is empty, questions get defaultQuestionAnswer,
        // No at first, and other messages get Ok.
        scripted.answers << PromptAnswer::Yes << PromptAnswer::Cancel;
        scripted.openFileAnswers << QStringLiteral("/tmp/in.html");
        scripted.saveFileAnswers << QString() << QStringLiteral("/tmp/out.png");

        // confirm asks a Question titled with the application name, as the checks on messages[0]
        // show.
        QVERIFY(confirm(QStringLiteral("Close all tabs?")));
        QCOMPARE(prompter().message(nullptr, MessageKind::Warning, QStringLiteral("T"),
                                    QStringLiteral("Careful")),
                 PromptAnswer::Cancel);
        // Yes and Cancel are used up, so this question gets the default No.
        QVERIFY(!confirm(QStringLiteral("Queue empty, default No")));
        showMessage(QStringLiteral("Plain info")); // non-questions default to Ok
        scripted.defaultQuestionAnswer = PromptAnswer::Yes;
        QVERIFY(confirm(QStringLiteral("Default now Yes")));

        QCOMPARE(scripted.texts(),
                 (QStringList{"Close all tabs?", "Careful", "Queue empty, default No", "Plain info",
                              "Default now Yes"}));
        QCOMPARE(scripted.messages[0].kind, MessageKind::Question);
        QCOMPARE(scripted.messages[0].title, QCoreApplication::applicationName());
        QCOMPARE(scripted.messages[1].kind, MessageKind::Warning);
        QCOMPARE(scripted.messages[1].title, QStringLiteral("T"));
        QCOMPARE(scripted.messages[3].kind, MessageKind::Information);

        // One queued path, then an empty string once the queue is empty.
        QCOMPARE(prompter().openFileName(nullptr, "Open File", "/home", "HTML (*.html)"),
                 QStringLiteral("/tmp/in.html"));
        QCOMPARE(prompter().openFileName(nullptr, "Open File", "/home", "*"), QString());
        // The first queued save answer is an empty string, which the caller gets as a cancelled
        // dialog.
        QCOMPARE(prompter().saveFileName(nullptr, "Save File", "/tmp/a.png", "PNG (*.png)"),
                 QString());
        QCOMPARE(prompter().saveFileName(nullptr, "Save File", "/tmp/b.png", "PNG (*.png)"),
                 QStringLiteral("/tmp/out.png"));
        // No directory answers are queued, so the result is empty.
        QCOMPARE(prompter().existingDirectory(nullptr, "Pick", "/srv"), QString());

        // Each of the five file and folder requests is recorded in call order, with its kind,
        // caption, path and filter.
        QCOMPARE(scripted.dialogs.size(), 5);
        QCOMPARE(scripted.dialogs[0].kind, ScriptedPrompter::DialogKind::OpenFile);
        QCOMPARE(scripted.dialogs[0].filter, QStringLiteral("HTML (*.html)"));
        QCOMPARE(scripted.dialogs[2].kind, ScriptedPrompter::DialogKind::SaveFile);
        QCOMPARE(scripted.dialogs[2].path, QStringLiteral("/tmp/a.png"));
        QCOMPARE(scripted.dialogs[3].path, QStringLiteral("/tmp/b.png"));
        QCOMPARE(scripted.dialogs[4].kind, ScriptedPrompter::DialogKind::Directory);
        QCOMPARE(scripted.dialogs[4].caption, QStringLiteral("Pick"));
        QCOMPARE(scripted.dialogs[4].path, QStringLiteral("/srv"));
    }
    QCOMPARE(&prompter(), before);
}

void TestSupport::tempExecutableDirRedirectsAndRestores()
{
    const QString real = executableDir();
    QString used;
    {
        // While it exists, executableDir() and pathBesideExecutable() resolve into its temporary
        // folder.
        TempExecutableDir dir;
        QVERIFY(dir.isValid());
        used = dir.path();
        QCOMPARE(executableDir(), dir.path());
        QCOMPARE(pathBesideExecutable(QStringLiteral("Settings.ini")),
                 dir.filePath(QStringLiteral("Settings.ini")));
        // writeFile also creates the "lists" subfolder.
        QVERIFY(dir.writeFile(QStringLiteral("lists/hosts.txt"), "a\nb\n"));
        QCOMPARE(dir.readFile(QStringLiteral("lists/hosts.txt")), QByteArray("a\nb\n"));
        QVERIFY(QFile::exists(pathBesideExecutable(QStringLiteral("lists/hosts.txt"))));
        // A missing file reads as an empty array.
        QCOMPARE(dir.readFile(QStringLiteral("missing")), QByteArray());
    }
    QCOMPARE(executableDir(), real);
    // The temporary folder was removed along with the object.
    QVERIFY(!QFileInfo::exists(used));
}

TARVOLO_TEST_MAIN(TestSupport)
#include "tst_support.moc"
