#include "engine/PageHidingStyles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString kScriptName = QStringLiteral("tarvolo-element-hiding");

PageHidingSource &source()
{
    static PageHidingSource s;
    return s;
}

// The texts go into the script as JSON strings: a selector from a list is
// outside input and must not end the string it is carried in.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[...]" without the brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

void setPageHidingSource(PageHidingSource s)
{
    source() = std::move(s);
}

QString pageHidingScript(const PageHidingStyles &styles)
{
    // A constructed sheet adopted by the document applies before the first
    // element exists (at document creation there is no root element yet to
    // hang a <style> on); a <style> element is the fallback.
    return QStringLiteral(R"JS((function () {
  var generic = %1, own = %2, ownTakesGeneric = %3;
  var text = window.top === window ? (ownTakesGeneric ? generic : "") + own : generic;
  if (!text) return;
  try {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync(text);
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
    return;
  } catch (e) {}
  var add = function () {
    var style = document.createElement("style");
    style.textContent = text;
    (document.head || document.documentElement).appendChild(style);
  };
  if (document.documentElement) { add(); return; }
  new MutationObserver(function (changes, observer) {
    if (!document.documentElement) return;
    observer.disconnect();
    add();
  }).observe(document, {childList: true});
})();)JS")
        .arg(jsonString(styles.generic), jsonString(styles.page),
             styles.pageTakesGeneric ? QStringLiteral("true") : QStringLiteral("false"));
}

void preparePageHiding(QWebEnginePage *page, const QUrl &url)
{
    if (!page)
        return;
    QWebEngineScriptCollection &scripts = page->scripts();
    for (const QWebEngineScript &old : scripts.find(kScriptName))
        scripts.remove(old);
    if (!source())
        return;
    const PageHidingStyles styles = source()(url);
    if (styles.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(pageHidingScript(styles));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Out of the page's reach: its scripts cannot see or undo this one.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    scripts.insert(script);
}
