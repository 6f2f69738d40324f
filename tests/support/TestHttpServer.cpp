#include "support/TestHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool hasHeader(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool statusHasNoBody(int status)
{
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

} // namespace

QString HttpRequest::path() const
{
    const qsizetype q = target.indexOf(QLatin1Char('?'));
    return q < 0 ? target : target.left(q);
}

QString HttpRequest::query() const
{
    const qsizetype q = target.indexOf(QLatin1Char('?'));
    return q < 0 ? QString() : target.mid(q + 1);
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpResponse &HttpResponse::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.emplace_back(name, value);
    return *this;
}

namespace {

HttpResponse withContentType(const QByteArray &body, int status, const QByteArray &type)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.headers.emplace_back("Content-Type", type);
    return r;
}

} // namespace

HttpResponse HttpResponse::html(const QByteArray &body, int status)
{
    return withContentType(body, status, "text/html; charset=utf-8");
}

HttpResponse HttpResponse::text(const QByteArray &body, int status)
{
    return withContentType(body, status, "text/plain; charset=utf-8");
}

HttpResponse HttpResponse::redirect(const QString &location, int status)
{
    HttpResponse r;
    r.status = status;
    r.headers.emplace_back("Location", location.toUtf8());
    return r;
}

HttpResponse HttpResponse::page(const QString &title, const QString &bodyHtml)
{
    return html(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                       "</head><body>%2</body></html>")
            .arg(title.toHtmlEscaped(), bodyHtml)
            .toUtf8());
}

struct TestHttpServer::Connection
{
    QTcpSocket *socket = nullptr;
    QTimer *chunkTimer = nullptr;
    QByteArray inbox;
    // The response being trickled out; further requests wait behind it, as
    // HTTP/1.1 answers in order on one connection.
    bool busy = false;
    QByteArray pendingBody;
    int chunkSize = 0;
    bool stall = false;
    bool closeAfter = false;
};

TestHttpServer::TestHttpServer(Transport transport, QObject *parent)
    : QObject(parent), m_transport(transport)
{
    if (transport == Transport::Tls) {
        if (!makeCertificate())
            return;
        auto *ssl = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_certificate);
        QFile keyFile(m_certDir.filePath(QStringLiteral("key.pem")));
        keyFile.open(QIODevice::ReadOnly);
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(config);
        m_server = ssl;
    } else {
        m_server = new QTcpServer(this);
    }
    // A TLS server only hands out a socket once its handshake is done, which
    // it announces with pendingConnectionAvailable rather than newConnection.
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::acceptPending);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this,
            &TestHttpServer::acceptPending);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qWarning("TestHttpServer: cannot listen: %s", qPrintable(m_server->errorString()));
}

TestHttpServer::~TestHttpServer()
{
    for (auto &c : m_connections) {
        c->socket->disconnect(this);
        c->chunkTimer->stop();
        c->socket->abort();
    }
    m_connections.clear();
    delete m_server;
}

bool TestHttpServer::makeCertificate()
{
    if (!m_certDir.isValid())
        return false;
    const QString cert = m_certDir.filePath(QStringLiteral("cert.pem"));
    const QString key = m_certDir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        qWarning("TestHttpServer: openssl could not make a certificate: %s",
                 openssl.readAll().constData());
        return false;
    }
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(cert);
    if (certs.isEmpty())
        return false;
    m_certificate = certs.first();
    return true;
}

bool TestHttpServer::isListening() const
{
    return m_server && m_server->isListening();
}

quint16 TestHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl TestHttpServer::url(const QString &path) const
{
    const QString scheme =
        m_transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http");
    const QString rel = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(rel));
}

QSslCertificate TestHttpServer::certificate() const
{
    return m_certificate;
}

void TestHttpServer::route(const QString &path, const HttpResponse &response)
{
    m_routes.insert(path, [response](const HttpRequest &) { return response; });
}

void TestHttpServer::route(const QString &path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void TestHttpServer::removeRoute(const QString &path)
{
    m_routes.remove(path);
}

int TestHttpServer::requestCount(const QString &path) const
{
    int n = 0;
    for (const HttpRequest &r : m_requests)
        if (r.path() == path || r.target == path)
            ++n;
    return n;
}

int TestHttpServer::openConnectionCount() const
{
    return int(m_connections.size());
}

void TestHttpServer::acceptPending()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        auto conn = std::make_unique<Connection>();
        Connection *c = conn.get();
        c->socket = socket;
        c->chunkTimer = new QTimer(socket);
        c->chunkTimer->setSingleShot(true);
        connect(c->chunkTimer, &QTimer::timeout, this, [this, c] { sendNextChunk(c); });
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { readFrom(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { dropConnection(c); });
        m_connections.push_back(std::move(conn));
        if (socket->bytesAvailable() > 0)
            readFrom(c);
    }
}

void TestHttpServer::dropConnection(Connection *c)
{
    c->chunkTimer->stop();
    c->chunkTimer->disconnect(this);
    c->socket->disconnect(this);
    c->socket->deleteLater();
    std::erase_if(m_connections, [c](const auto &p) { return p.get() == c; });
}

void TestHttpServer::readFrom(Connection *c)
{
    c->inbox.append(c->socket->readAll());
    processNext(c);
}

void TestHttpServer::processNext(Connection *c)
{
    while (!c->busy) {
        const qsizetype headerEnd = c->inbox.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = c->inbox.left(headerEnd).split('\n');
        HttpRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 3) {
            dropConnection(c);
            return;
        }
        request.method = requestLine.at(0);
        request.target = QString::fromUtf8(requestLine.at(1));
        const QByteArray version = requestLine.at(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.emplace_back(line.left(colon).trimmed(),
                                             line.mid(colon + 1).trimmed());
        }
        // Chromium sends bodies with Content-Length; chunked uploads are not
        // needed here.
        const qsizetype bodyLength = request.header("Content-Length").toLongLong();
        if (c->inbox.size() < headerEnd + 4 + bodyLength)
            return;
        request.body = c->inbox.mid(headerEnd + 4, bodyLength);
        c->inbox.remove(0, headerEnd + 4 + bodyLength);

        const QByteArray connection = request.header("Connection").toLower();
        c->closeAfter = connection.contains("close")
            || (version == "HTTP/1.0" && !connection.contains("keep-alive"));

        m_requests.append(request);
        HttpResponse response;
        if (const auto it = m_routes.constFind(request.path()); it != m_routes.constEnd())
            response = it.value()(request);
        else
            response =
                HttpResponse::html("<html><title>404</title><body>Not Found</body></html>", 404);
        respond(c, request, std::move(response));
        // Listeners learn of the request only after it has been recorded and
        // answered, so a spy that fires can already check both.
        emit requestReceived(request.path());
    }
}

void TestHttpServer::respond(Connection *c, const HttpRequest &request, HttpResponse response)
{
    if (!response.authUser.isEmpty()) {
        const QByteArray expected = "Basic "
            + (response.authUser + QLatin1Char(':') + response.authPassword).toUtf8().toBase64();
        if (request.header("Authorization") != expected) {
            const QString realm = response.authRealm;
            response =
                HttpResponse::html("<html><title>401</title><body>Unauthorized</body></html>", 401);
            response.headers.emplace_back("WWW-Authenticate",
                                          QStringLiteral("Basic realm=\"%1\"").arg(realm).toUtf8());
        }
    }
    if (!response.attachmentFileName.isEmpty()) {
        response.headers.emplace_back("Content-Disposition",
                                      QStringLiteral("attachment; filename=\"%1\"")
                                          .arg(response.attachmentFileName)
                                          .toUtf8());
        if (!hasHeader(response.headers, "Content-Type"))
            response.headers.emplace_back("Content-Type", "application/octet-stream");
    }
    if (!hasHeader(response.headers, "Content-Type"))
        response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
    // The engine must come back to the server each time, or tests that count
    // requests after a reload would see the cache instead.
    if (!hasHeader(response.headers, "Cache-Control"))
        response.headers.emplace_back("Cache-Control", "no-store");

    const bool noBody = statusHasNoBody(response.status);
    if (noBody)
        response.body.clear();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + (response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason) + "\r\n";
    if (!noBody && !hasHeader(response.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &h : response.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += c->closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    c->socket->write(head);

    if (request.method == "HEAD" || response.body.isEmpty()) {
        finishResponse(c);
        return;
    }
    if (response.chunkDelayMs <= 0 && !response.stall) {
        c->socket->write(response.body);
        finishResponse(c);
        return;
    }
    c->busy = true;
    c->pendingBody = response.body;
    c->stall = response.stall;
    c->chunkSize = response.chunkSize > 0 ? response.chunkSize
                                          : int(qMax<qsizetype>(1, (response.body.size() + 3) / 4));
    c->chunkTimer->setInterval(qMax(0, response.chunkDelayMs));
    sendNextChunk(c);
}

void TestHttpServer::sendNextChunk(Connection *c)
{
    c->socket->write(c->pendingBody.left(c->chunkSize));
    c->pendingBody.remove(0, qMin<qsizetype>(c->chunkSize, c->pendingBody.size()));
    if (c->stall)
        return; // keeps the connection busy until the client gives up
    if (!c->pendingBody.isEmpty()) {
        c->chunkTimer->start();
        return;
    }
    c->busy = false;
    finishResponse(c);
    processNext(c);
}

void TestHttpServer::finishResponse(Connection *c)
{
    if (!c->closeAfter)
        return;
    // Closing may report the disconnect at once and free `c`; let the caller
    // unwind first.
    c->busy = true; // nothing more is answered on a closing connection
    QTimer::singleShot(0, c->socket, [s = c->socket] { s->disconnectFromHost(); });
}
