#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it arrived on the wire.
struct HttpRequest
{
    QByteArray method;
    QString target; // path with query, exactly as sent
    HttpHeaders headers;
    QByteArray body;

    QString path() const;                            // target without the query
    QString query() const;                           // text after '?', empty if none
    QByteArray header(const QByteArray &name) const; // case-insensitive, first match
};

struct HttpResponse
{
    int status = 200;
    QByteArray reason;   // empty: the usual phrase for `status`
    HttpHeaders headers; // Content-Type defaults to text/html when absent
    QByteArray body;

    // Slow loads: the body goes out in pieces of `chunkSize` bytes (0: four
    // roughly equal pieces) with `chunkDelayMs` between them. Content-Length
    // is still announced up front, as a slow real server would.
    int chunkDelayMs = 0;
    int chunkSize = 0;
    // Sends the headers and the first piece, then nothing more while the
    // connection stays open: a download or page load that never finishes.
    bool stall = false;

    // Basic authentication: while the request lacks the matching
    // Authorization header the answer is 401 with a Basic challenge.
    QString authUser;
    QString authPassword;
    QString authRealm = QStringLiteral("Tarvolo Test");

    // Adds "Content-Disposition: attachment; filename=..." when not empty.
    QString attachmentFileName;

    HttpResponse &withHeader(const QByteArray &name, const QByteArray &value);

    static HttpResponse html(const QByteArray &body, int status = 200);
    static HttpResponse text(const QByteArray &body, int status = 200);
    static HttpResponse redirect(const QString &location, int status = 302);
    static HttpResponse page(const QString &title, const QString &bodyHtml = {});
};

// A small HTTP/1.1 server on 127.0.0.1 for engine and network tests. It runs
// in the thread that created it, so tests must spin the event loop (QSignalSpy
// wait, QTRY_*) while a client talks to it.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Transport { Plain, Tls };
    using Handler = std::function<HttpResponse(const HttpRequest &)>;

    // Tls makes a self-signed certificate for 127.0.0.1 with the openssl
    // command line; isListening() is false when that was not possible.
    explicit TestHttpServer(Transport transport = Transport::Plain, QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    QUrl url(const QString &path = QStringLiteral("/")) const; // path may carry a query
    QSslCertificate certificate() const;                       // null for Plain

    void route(const QString &path, const HttpResponse &response);
    void route(const QString &path, Handler handler);
    void removeRoute(const QString &path);

    QList<HttpRequest> requests() const { return m_requests; }
    // Counts requests whose path (query ignored) or full target equals `path`.
    int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    int openConnectionCount() const;

signals:
    void requestReceived(const QString &path); // path without the query

private:
    struct Connection;

    void acceptPending();
    void readFrom(Connection *c);
    void processNext(Connection *c);
    void respond(Connection *c, const HttpRequest &request, HttpResponse response);
    void sendNextChunk(Connection *c);
    void finishResponse(Connection *c);
    void dropConnection(Connection *c);
    bool makeCertificate();

    Transport m_transport;
    QTcpServer *m_server = nullptr;
    QHash<QString, Handler> m_routes;
    QList<HttpRequest> m_requests;
    std::vector<std::unique_ptr<Connection>> m_connections;
    QTemporaryDir m_certDir;
    QSslCertificate m_certificate;
};
