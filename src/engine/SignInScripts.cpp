/*
 * Builds the script texts that SignInKeeper runs in the sign-in world: the capture script, the
 * call that takes its result, and the fill script. Every value from the browser reaches a script
 * only through scriptString, as a quoted literal put in by QString::arg. The capture script
 * installs window.__tarvoloTakeSignIn once per window, and takeScript calls it. The fill script
 * arms a document at most once.
 */
#include "engine/SignInScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace SignInScripts {

// The text goes into a one-element JSON array and the brackets are cut off, which leaves the JSON
// string with its quotes. For a"b the array is ["a\"b"], and the result is "a\"b", quotes
// included.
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

// The argument is SUBMITTED_NOTE followed by the token, so the script logs the whole note. A
// submission counts only if it is trusted and comes within 2000 ms of a trusted click or Enter in
// the same form. The user name kept is the nearest text, email or tel field with a value before
// the first filled password field. A second injection into the same window returns at once,
// because __tarvoloTakeSignIn is already set.
QString captureScript(const QString &token)
{
    return QStringLiteral(R"JS(
(function (note) {
  'use strict';
  if (window.top !== window || window.__tarvoloTakeSignIn) return;
  var pending = null;
  var typed = [];
  // The user's last click or Enter, and the form it was in: a submission
  // follows it at once, or it was not the user's.
  var userAct = null;
  function isNameField(input) {
    var type = (input.getAttribute('type') || 'text').toLowerCase();
    return type === 'text' || type === 'email' || type === 'tel';
  }
  function formOf(node) {
    return node && node.closest ? node.closest('form') : null;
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
  document.addEventListener('click', function (event) {
    if (event.isTrusted) userAct = { form: formOf(event.target), at: Date.now() };
  }, true);
  document.addEventListener('keydown', function (event) {
    if (event.isTrusted && event.key === 'Enter') userAct = { form: formOf(event.target), at: Date.now() };
  }, true);
  document.addEventListener('submit', function (event) {
    var form = event.target;
    var byUser = event.isTrusted && userAct !== null && form !== null && userAct.form === form
                 && Date.now() - userAct.at < 2000;
    userAct = null;
    if (!byUser || !form.querySelectorAll) return;
    var found = signInOf(form, false);
    if (!found) return;
    pending = found;
    console.debug(note);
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
})(%1);
)JS")
        .arg(scriptString(SUBMITTED_NOTE + token));
}

// Where the capture script is not in the world, this gives null, the same as when nothing was
// remembered.
QString takeScript()
{
    return QStringLiteral("(window.__tarvoloTakeSignIn ? window.__tarvoloTakeSignIn() : null)");
}

// The three-argument QString::arg fills %1 to %3 in one pass, so a marker such as %2 inside the
// origin or the user name is left as it is. The script returns false and arms nothing outside the
// top document, at another origin, or when the document is already armed. The first trusted
// pointerdown, mousedown or keyup on the form's user name or first password field disarms it, and
// then only empty, shown fields are filled.
QString fillScript(const QString &origin, const QString &userName, const QString &password)
{
    // isShown requires at least 2 by 2 pixels inside the viewport. The field and each of its
    // parent elements need a display other than none, visibility visible and an opacity of at
    // least 0.1, so a field under an opacity of 0.05 stays empty.
    return QStringLiteral(R"JS(
(function (expected, userName, password) {
  'use strict';
  if (window.top !== window || location.origin !== expected || window.__tarvoloFillArmed) return false;
  window.__tarvoloFillArmed = true;
  var events = ['pointerdown', 'mousedown', 'keyup'];
  function isNameField(input) {
    var type = (input.getAttribute('type') || 'text').toLowerCase();
    return type === 'text' || type === 'email' || type === 'tel';
  }
  // On screen, of a size to be seen, and neither it nor a parent made
  // invisible: a field the page hides gets nothing.
  function isShown(field) {
    if (field.disabled || field.readOnly) return false;
    var box = field.getBoundingClientRect();
    if (box.width < 2 || box.height < 2 || box.right <= 0 || box.bottom <= 0
        || box.left >= window.innerWidth || box.top >= window.innerHeight) return false;
    for (var node = field; node && node.nodeType === 1; node = node.parentElement) {
      var style = window.getComputedStyle(node);
      if (style.display === 'none' || style.visibility !== 'visible' || Number(style.opacity) < 0.1)
        return false;
    }
    return true;
  }
  // The user name and first password field of the form `field` is in.
  function signInFields(field) {
    var inputs = Array.prototype.slice.call((field.form || document).querySelectorAll('input'));
    for (var i = 0; i < inputs.length; ++i) {
      if (inputs[i].type !== 'password') continue;
      for (var j = i - 1; j >= 0; --j)
        if (isNameField(inputs[j])) return { name: inputs[j], password: inputs[i] };
      return { name: null, password: inputs[i] };
    }
    return null;
  }
  function put(field, value) {
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }
  function disarm() {
    events.forEach(function (type) { document.removeEventListener(type, onUserAct, true); });
  }
  function onUserAct(event) {
    var target = event.target;
    if (!event.isTrusted || location.origin !== expected || !target || target.tagName !== 'INPUT') return;
    var fields = signInFields(target);
    if (!fields || (target !== fields.name && target !== fields.password)) return;
    disarm();
    if (fields.name && !fields.name.value && isShown(fields.name)) put(fields.name, userName);
    if (!fields.password.value && isShown(fields.password)) put(fields.password, password);
  }
  events.forEach(function (type) { document.addEventListener(type, onUserAct, true); });
  return true;
})(%1, %2, %3)
)JS")
        .arg(scriptString(origin), scriptString(userName), scriptString(password));
}

} // namespace SignInScripts
