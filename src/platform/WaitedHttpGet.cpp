#include "platform/WaitedHttpGet.h"

#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

} // namespace

QNetworkAccessManager *newCookielessHttpClient(QObject *parent)
{
    auto *http = new QNetworkAccessManager(parent);
    http->setCookieJar(new NoCookieJar(http));
    return http;
}

WaitedHttpAnswer waitedHttpGet(QNetworkAccessManager &http, const QUrl &url, const QString &userAgent,
                               qint64 maxBytes, int transferTimeoutMs)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    if (!userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setTransferTimeout(transferTimeoutMs);

    WaitedHttpAnswer answer;
    QPointer<QNetworkReply> reply = http.get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&answer, reply, maxBytes](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             answer.tooLarge = true;
                             reply->abort();
                         }
                     });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::restoreOverrideCursor();
    if (!reply)
        return answer;
    reply->disconnect();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answer.answered = status.isValid();
    answer.status = status.toInt();
    answer.complete = !answer.tooLarge && reply->error() == QNetworkReply::NoError;
    if (answer.complete)
        answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}
