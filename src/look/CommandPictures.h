#pragma once

#include <QIcon>
#include <QList>

// The pictures of the frame's command menus, 32 × 32, by index. Every index a
// menu names has its own picture; the others show a neutral dot.
QList<QIcon> commandPictures();

inline constexpr int COMMAND_PICTURE_COUNT = 69;
inline constexpr int COMMAND_PICTURE_SIZE = 32;
