#pragma once

#include <QString>

// Text as a JSON (and so JavaScript) string literal, quotes included.
QString jsonStringLiteral(const QString &text);

// The script that asks the page to open `address` in a separate window
// 1200 pixels wide, as tall as the screen less 165 pixels, 40 pixels from the
// top and with its left edge 608 pixels left of the screen's centre. The
// address is quoted, so no address can change what the script does.
QString newWindowScript(const QString &address);
