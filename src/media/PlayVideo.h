#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Where the play page is written: in the data folder, with everything else
// the browser writes, so an installed browser can play too.
QString playPagePath();

// Writes the play page for `vPlayList` (UTF-8, no byte-order mark) and
// navigates the main window's active tab to it. When the page cannot be
// written the user is told why, nothing navigates, and the result is false.
bool buildPlayWebpage(const QStringList &vPlayList, QWidget *messageParent = nullptr);
