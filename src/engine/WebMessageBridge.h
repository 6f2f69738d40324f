#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWebEnginePage;

// The page side of web messages: every page gets a `window.chrome.webview`
// object whose postMessage(message) hands the message, as JSON text, to the
// browser, and whose "message" events deliver what the browser posts back.
// The two sides talk over a web channel of the page's own.
class WebMessageBridge : public QObject
{
    Q_OBJECT
public:
    // Installs the channel and the page script on `page`; the bridge is
    // owned by the page. `received` gets every message the page posts.
    static WebMessageBridge *install(QWebEnginePage *page,
                                     std::function<void(const QString &json)> received);

    // Hands JSON text to the page as a "message" event whose data is the
    // parsed value. Text that is not one JSON value is refused (false).
    bool postAsJson(const QString &json);

    // Whether the text is exactly one JSON value (object, array, string,
    // number, true, false or null).
    static bool isJsonValue(const QString &json);

    // Called by the page script over the channel.
    Q_INVOKABLE void postMessage(const QString &json);
    // The top document has been parsed (DOMContentLoaded, or already past it
    // once the channel is up). A page can call this too: it only asks the
    // browser to raise its tool windows.
    Q_INVOKABLE void documentReady();

Q_SIGNALS:
    void documentReadyAnnounced();
    // Delivered to the page script.
    void message(const QString &json);

private:
    explicit WebMessageBridge(QObject *parent);
    std::function<void(const QString &)> m_received;
};
