#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the browser writes text it saves for the user (a page's HTML, text or
// MHTML): line by line, every line ended by CR LF, as UTF-8 without a
// byte-order mark.
namespace TextFileLines {

// Lines split at CR LF, CR or LF. A break at the very end does not start
// another line; an empty text has no lines.
QStringList splitLines(const QString &contents);

// Every line followed by CR LF, encoded as UTF-8.
QByteArray crlfText(const QString &contents);

} // namespace TextFileLines
