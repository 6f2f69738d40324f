#pragma once

#include <QString>
#include <QWebEngineScript>

// The scripts that find sign-in forms. They run in a world of their own
// (WORLD_ID), which neither the page's scripts nor the extensions' content
// scripts (the application world) can see into, and only in the top document.
namespace SignInScripts {

inline constexpr quint32 WORLD_ID = QWebEngineScript::UserWorld + 16;

// The start of what the capture script logs to say that the user submitted
// a sign-in form; the page's own token (captureScript) follows it.
inline const QString SUBMITTED_NOTE = QStringLiteral("tarvolo:sign-in-submitted:");

// Injected at document creation: remembers the user name and password of a
// sign-in form the user submitted (a submission the page's scripts made
// itself does not count), or of a password field the user typed into, until
// the browser takes them. It then logs SUBMITTED_NOTE + `token`; the token
// is made by the browser for the page, and the page's scripts never see it.
QString captureScript(const QString &token);

// Takes what the capture script remembered: an object {origin, userName,
// password}, or null; the capture script forgets it.
QString takeScript();

// Arms the document at `origin` for one sign-in: when the user presses on,
// clicks or types in the user name or password field of a sign-in form (an
// event of the user's, never one a script made), the saved user name and
// password go into those fields of that form, as far as they are shown on
// screen. Until then nothing of them is in the page. Every text is a
// quoted string literal.
QString fillScript(const QString &origin, const QString &userName, const QString &password);

// A JavaScript string literal that evaluates to exactly `text`.
QString scriptString(const QString &text);

} // namespace SignInScripts
