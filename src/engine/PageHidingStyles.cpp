#include "engine/PageHidingStyles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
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

// The generic sheet is the same for every page of one compilation: its
// escaped form is made once, not at every navigation.
QString genericJson(const QString &generic)
{
    static QString last;
    static QString lastJson = jsonString(QString());
    if (!generic.isSharedWith(last) && generic != last) {
        last = generic;
        lastJson = jsonString(generic);
    }
    return lastJson;
}

} // namespace

void setPageHidingSource(PageHidingSource s)
{
    source() = std::move(s);
}

QString pageHidingKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment).toString();
}

QString pageHidingScript(const PageHidingStyles &styles, const QString &key)
{
    // A constructed sheet adopted by the document applies before the first
    // element exists (at document creation there is no root element yet to
    // hang a <style> on); a <style> element is the fallback. What was put in
    // is noted with the address it was made for, so that a document that got
    // the styles of another address, or none, can be set right later.
    return QStringLiteral(R"JS((function () {
  var generic = %1, own = %2, key = %3;
  var text = window.top === window ? generic + own : generic;
  var put = window.__tarvoloHiding;
  if (put && put.key === key) return;
  if (put && put.sheet) { put.sheet.replaceSync(text); put.key = key; return; }
  if (put && put.style) { put.style.textContent = text; put.key = key; return; }
  window.__tarvoloHiding = put = {key: key};
  if (!text) return;
  try {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync(text);
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
    put.sheet = sheet;
    return;
  } catch (e) {}
  var add = function () {
    var style = document.createElement("style");
    style.textContent = text;
    (document.head || document.documentElement).appendChild(style);
    put.style = style;
  };
  if (document.documentElement) { add(); return; }
  new MutationObserver(function (changes, observer) {
    if (!document.documentElement) return;
    observer.disconnect();
    add();
  }).observe(document, {childList: true});
})();)JS")
        .arg(genericJson(styles.generic), jsonString(styles.page), jsonString(key));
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
    script.setSourceCode(pageHidingScript(styles, pageHidingKey(url)));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // Out of the page's reach: its scripts cannot see or undo this one.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    scripts.insert(script);
}

void ensurePageHiding(QWebEnginePage *page)
{
    if (!page || !source())
        return;
    const QUrl url = page->url();
    if (url.isEmpty())
        return;
    const QString key = pageHidingKey(url);
    QPointer<QWebEnginePage> guard(page);
    page->runJavaScript(
        QStringLiteral("window.__tarvoloHiding ? window.__tarvoloHiding.key : ''"), QWebEngineScript::ApplicationWorld,
        [guard, url, key](const QVariant &answer) {
            // No answer: the page is going away (its destructor calls back).
            if (!answer.isValid() || !guard || !source())
                return;
            const QString put = answer.toString();
            if (put == key || guard->url() != url)
                return;
            const PageHidingStyles styles = source()(url);
            if (styles.isEmpty() && put.isEmpty())
                return; // nothing to hide, and nothing of another address to take back
            guard->runJavaScript(pageHidingScript(styles, key), QWebEngineScript::ApplicationWorld);
        });
}
