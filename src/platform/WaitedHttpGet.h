#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QObject;

// An HTTP client of the browser's own requests, which neither send nor keep cookies.
QNetworkAccessManager *newCookielessHttpClient(QObject *parent);

// The answer to a GET that the caller waits for as a whole.
struct WaitedHttpAnswer
{
    bool answered = false; // a status line arrived
    int status = 0;
    bool complete = false; // the body arrived whole
    bool tooLarge = false; // cut off at the size limit
    QByteArray body;
};

// Sends a GET with the given user agent (none when empty), HTTP/2 allowed, and
// waits for the whole answer: timers and network events go on meanwhile, the
// user's input does not. A body over `maxBytes` is cut off.
WaitedHttpAnswer waitedHttpGet(QNetworkAccessManager &http, const QUrl &url, const QString &userAgent,
                               qint64 maxBytes, int transferTimeoutMs);
