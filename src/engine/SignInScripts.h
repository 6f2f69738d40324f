#pragma once

#include <QString>

// The scripts that find sign-in forms. They run in a world of their own
// (QWebEngineScript::ApplicationWorld), which the page's scripts cannot see
// into, and only in the top document.
namespace SignInScripts {

// What a page logs to say a sign-in form was just submitted; the browser
// then takes the sign-in (the text carries nothing else).
inline const QString SUBMITTED_NOTE = QStringLiteral("tarvolo:sign-in-submitted");

// Injected at document creation: remembers the user name and password of a
// sign-in form when it is submitted, or of a password field the user typed
// into, until the browser takes them.
QString captureScript();

// Takes what the capture script remembered: an object {origin, userName,
// password} (the origin is the document's own, which the page cannot fake),
// or null; the capture script forgets it.
QString takeScript();

// Fills the user name and password into the first sign-in form of the
// document, when the document's origin is `origin`; a form drawn later is
// looked for a few seconds longer. Every text is a quoted string literal.
QString fillScript(const QString &origin, const QString &userName, const QString &password);

// A JavaScript string literal that evaluates to exactly `text`.
QString scriptString(const QString &text);

} // namespace SignInScripts
