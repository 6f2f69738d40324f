#pragma once

#include <QString>
#include <QStringList>

// The browser's layouts are measured in Calibri, Calibri Light, Tahoma and
// Arial. On Linux the metric-compatible stand-ins are Carlito (for both
// Calibri faces) and Wine's Tahoma; fontconfig maps Calibri to Carlito by
// itself, but has no alias for "Calibri Light", and Wine keeps its fonts out
// of fontconfig's folders. Qt falls back to these through its own table.

// Where Debian's fonts-wine package puts Tahoma.
inline const QStringList WINE_TAHOMA_FILES = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                                              QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};

// Registers Wine's Tahoma with the application when the system has no Tahoma,
// and maps the Calibri faces to Carlito when the system has no Calibri. Call
// once after the application object exists.
void installFontSubstitutes();
