#pragma once

#include <QIcon>
#include <QList>

// The fixed pictures at the start of the main window's tab image list, in
// index order: generic page, the maker's icon, surfing history, download
// history, multimedia, interlude page, local file, PDF document, and one
// spare picture that no frame shows. Page icons are appended after them.
QList<QIcon> tabPictures();

// How many pictures tabPictures() gives.
inline constexpr int FIXED_TAB_PICTURES = 9;
