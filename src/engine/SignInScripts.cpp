#include "engine/SignInScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace SignInScripts {

QString scriptString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    // JSON lets these two through unescaped; older script engines end a
    // string literal at them.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

QString captureScript()
{
    return QStringLiteral(R"JS(
(function () {
  'use strict';
  if (window.top !== window || window.__tarvoloTakeSignIn) return;
  var pending = null;
  var typed = [];
  function isNameField(input) {
    var type = (input.getAttribute('type') || 'text').toLowerCase();
    return type === 'text' || type === 'email' || type === 'tel';
  }
  function signInOf(root, onlyTyped) {
    var inputs = Array.prototype.slice.call(root.querySelectorAll('input'));
    for (var i = 0; i < inputs.length; ++i) {
      var field = inputs[i];
      if (field.type !== 'password' || !field.value) continue;
      if (onlyTyped && typed.indexOf(field) < 0) continue;
      var userName = '';
      for (var j = i - 1; j >= 0; --j) {
        if (isNameField(inputs[j]) && inputs[j].value) { userName = inputs[j].value; break; }
      }
      return { userName: userName, password: field.value };
    }
    return null;
  }
  document.addEventListener('submit', function (event) {
    var found = event.target && event.target.querySelectorAll ? signInOf(event.target, false) : null;
    if (!found) return;
    pending = found;
    console.debug(%1);
  }, true);
  document.addEventListener('input', function (event) {
    var field = event.target;
    if (event.isTrusted && field && field.type === 'password' && typed.indexOf(field) < 0)
      typed.push(field);
  }, true);
  window.__tarvoloTakeSignIn = function () {
    // Submitted, or typed by the user and left by a navigation.
    var found = pending || signInOf(document, true);
    pending = null;
    typed = [];
    if (!found) return null;
    return { origin: location.origin, userName: found.userName, password: found.password };
  };
})();
)JS")
        .arg(scriptString(SUBMITTED_NOTE));
}

QString takeScript()
{
    return QStringLiteral("(window.__tarvoloTakeSignIn ? window.__tarvoloTakeSignIn() : null)");
}

QString fillScript(const QString &origin, const QString &userName, const QString &password)
{
    return QStringLiteral(R"JS(
(function (expected, userName, password) {
  'use strict';
  if (window.top !== window || location.origin !== expected) return false;
  function isNameField(input) {
    var type = (input.getAttribute('type') || 'text').toLowerCase();
    return type === 'text' || type === 'email' || type === 'tel';
  }
  function put(field, value) {
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }
  function fill() {
    if (location.origin !== expected) return true;
    var inputs = Array.prototype.slice.call(document.querySelectorAll('input'));
    for (var i = 0; i < inputs.length; ++i) {
      if (inputs[i].type !== 'password') continue;
      for (var j = i - 1; j >= 0; --j) {
        if (isNameField(inputs[j])) {
          if (!inputs[j].value) put(inputs[j], userName);
          break;
        }
      }
      if (!inputs[i].value) put(inputs[i], password);
      return true;
    }
    return false;
  }
  if (fill()) return true;
  var tries = 0;
  var timer = setInterval(function () {
    if (fill() || ++tries >= 20) clearInterval(timer);
  }, 250);
  return false;
})(%1, %2, %3)
)JS")
        .arg(scriptString(origin), scriptString(userName), scriptString(password));
}

} // namespace SignInScripts
