#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The browser's picture lists, each index mapped to a freedesktop icon name
// that QIcon::fromTheme resolves in the desktop's icon theme (or the fallback
// theme, see IconTheme.h). An index no list entry uses maps to an empty name.
namespace ImageListIcons {

enum class List {
    FrameCommands,  // the frame's menu pictures (ImageList2, 32 × 32)
    MainMenu,       // the main window's menu pictures (ImageList2, 24 × 24)
    TabPictures,    // the fixed start of the tab image list (ImageList1, 24 × 24)
    MediaList,      // the media list's file pictures (ImageList1, 22 × 22)
};

// How many pictures a list holds.
int count(List list);
// The icon name of one index; empty when the index is not used.
QString iconName(List list, int index);
// Every index the browser draws from a list.
QList<int> usedIndexes(List list);
// The whole list as icons, by index; unused indexes hold a null icon.
QList<QIcon> icons(List list);

// The picture of a frame tool-bar button, by the button's object name; empty
// for a button that shows text only.
QString toolbarIconName(const QString &buttonName);
// Every tool-bar button that shows a picture.
QStringList toolbarButtonsWithPictures();

} // namespace ImageListIcons
