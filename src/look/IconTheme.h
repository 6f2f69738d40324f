#pragma once

#include <QString>
#include <QStringList>

// The browser's pictures come from the freedesktop icon theme. The desktop's
// own theme is kept when it has every picture the browser shows; otherwise
// (no desktop theme, as under the offscreen platform or a bare window
// manager, or a theme that lacks some of the names) the Breeze theme that the
// browser depends on is used. Breeze is also the fallback theme for names the
// desktop's theme does not have.
inline const QString BROWSER_ICON_THEME = QStringLiteral("breeze");

// The theme to use, given the desktop's theme name and whether that theme
// has all the icon names the browser asks for.
QString chooseIconTheme(const QString &desktopTheme, bool desktopThemeCoversAll);

// Every icon name the browser's picture lists and tool bar use.
QStringList browserIconNames();

// Sets the fallback theme and, where needed, the theme itself. Call once after
// the application object exists and before the first window is built.
void installIconTheme();
