#pragma once

#include <QIcon>
#include <QList>

// The pictures of the frame's command menus, 32 × 32, by index, from the
// icon theme (see ImageListIcons). Indexes no menu names hold a null icon.
QList<QIcon> commandPictures();

// The pictures of the main window's menu bar and tab-strip menu, 24 × 24.
QList<QIcon> mainMenuPictures();

inline constexpr int COMMAND_PICTURE_COUNT = 69;
inline constexpr int COMMAND_PICTURE_SIZE = 32;
inline constexpr int MAIN_MENU_PICTURE_SIZE = 24;
