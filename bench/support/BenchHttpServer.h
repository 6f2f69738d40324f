/*
 * Accepts loopback connections, gathers each socket's bytes until a full request head has arrived,
 * passes its path to onRequest, and answers with the HTML stored in pages for that path or with a
 * fixed GIF. Every reply is a 200 with a Content-Length, so one socket can carry many requests in
 * turn.
 */
#pragma once

// A small keep-alive HTTP server on loopback for the benchmarks: routes by
// path, everything else answers a 1x1 GIF. Header-only; benchmarks link only
// the browser's core library.
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

class BenchHttpServer : public QTcpServer
{
public:
    std::function<void(const QByteArray &path)> onRequest;
    QHash<QByteArray, QByteArray> pages; // path -> HTML

    BenchHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so all of them are
            // taken here.
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // 127.0.0.2: the real block list contains "127.0.0.1" itself.
        listen(QHostAddress(QStringLiteral("127.0.0.2")));
    }
    QString url(const QString &path = "/") const
    {
        return QStringLiteral("http://127.0.0.2:%1%2").arg(serverPort()).arg(path);
    }

private:
    void serve(QTcpSocket *s)
    {
        // operator[] creates an empty buffer the first time a socket sends.
        QByteArray &buffer = m_buffers[s];
        buffer += s->readAll();
        int end;
        // One read can hold several requests, and each is answered in order; bytes after the last
        // blank line wait for the next readyRead.
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer.left(end);
            // Drops the head together with its four-byte blank line.
            buffer.remove(0, end + 4);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            // For "GET /a HTTP/1.1" this is "/a"; a request line without a second word gives an
            // empty path, which gets the GIF.
            const QByteArray path = requestLine.value(1);
            if (onRequest)
                onRequest(path);
            const bool isPage = pages.contains(path);
            static const QByteArray gif = QByteArray::fromBase64(
                "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
            const QByteArray body = isPage ? pages.value(path) : gif;
            // no-store makes every load reach the server again.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(isPage ? "text/html" : "image/gif")
                     + "\r\nCache-Control: no-store\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
