#include "engine/WebMessageBridge.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString BRIDGE_OBJECT = QStringLiteral("tarvoloWebView");

// The channel library is wrapped in the same function as the shim, so the
// page sees only `window.chrome.webview` and not the library's globals.
// Messages posted before the channel is up wait in a queue.
const char *SHIM_TEMPLATE = R"JS(
(function () {
  'use strict';
  if (window.chrome && window.chrome.webview) return;
  %1
  var target = new EventTarget();
  var host = null;
  var waiting = [];
  var readyAnnounced = false;
  function announceReady() {
    if (readyAnnounced || !host || document.readyState === 'loading') return;
    readyAnnounced = true;
    host.documentReady();
  }
  document.addEventListener('DOMContentLoaded', announceReady);
  function deliver(json) {
    var data;
    try { data = JSON.parse(json); } catch (e) { return; }
    target.dispatchEvent(new MessageEvent('message', { data: data }));
  }
  function connect(attempt) {
    var transport = window.qt && window.qt.webChannelTransport;
    if (!transport) {
      if (attempt < 50) setTimeout(function () { connect(attempt + 1); }, 10);
      return;
    }
    new QWebChannel(transport, function (channel) {
      host = channel.objects.%2;
      host.message.connect(deliver);
      var queued = waiting;
      waiting = [];
      queued.forEach(function (json) { host.postMessage(json); });
      announceReady();
    });
  }
  var webview = {
    postMessage: function (message) {
      var json = JSON.stringify(message);
      if (json === undefined) throw new TypeError('The message cannot be written as JSON.');
      if (host) host.postMessage(json); else waiting.push(json);
    },
    addEventListener: function (type, listener, options) {
      target.addEventListener(type, listener, options);
    },
    removeEventListener: function (type, listener, options) {
      target.removeEventListener(type, listener, options);
    }
  };
  if (!window.chrome) window.chrome = {};
  Object.defineProperty(window.chrome, 'webview', { value: Object.freeze(webview), enumerable: true });
  connect(0);
})();
)JS";

QString channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString shimSource()
{
    static const QString source =
        QString::fromLatin1(SHIM_TEMPLATE).arg(channelLibrary(), BRIDGE_OBJECT);
    return source;
}

} // namespace

WebMessageBridge::WebMessageBridge(QObject *parent)
    : QObject(parent)
{
}

WebMessageBridge *WebMessageBridge::install(QWebEnginePage *page,
                                            std::function<void(const QString &)> received)
{
    auto *bridge = new WebMessageBridge(page);
    bridge->m_received = std::move(received);
    auto *channel = new QWebChannel(page);
    channel->registerObject(BRIDGE_OBJECT, bridge);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("tarvolo-webview-messages"));
    script.setSourceCode(shimSource());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    return bridge;
}

bool WebMessageBridge::isJsonValue(const QString &json)
{
    // A lone value is read as the only element of an array, which the JSON
    // reader accepts whatever the value's kind.
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray("[") + json.toUtf8() + QByteArray("]"), &error);
    return error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1;
}

bool WebMessageBridge::postAsJson(const QString &json)
{
    if (!isJsonValue(json))
        return false;
    Q_EMIT message(json);
    return true;
}

void WebMessageBridge::documentReady()
{
    Q_EMIT documentReadyAnnounced();
}

void WebMessageBridge::postMessage(const QString &json)
{
    if (m_received)
        m_received(json);
}
