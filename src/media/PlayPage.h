#pragma once

#include <QString>
#include <QStringList>

// The text of the play page: a drop-down of the entries, one hidden input per
// entry carrying its address, a hidden counter, a video element and a script
// that plays the entries one after another. The page is one line of text.
//
// Entries are HTML-escaped where they stand in the markup (option text and
// value attributes); the script reads them back through the elements' values,
// so it sees the addresses unchanged.

inline constexpr QLatin1String PLAY_PAGE_FILE_NAME("OmbrixMediaPlayer.htm");

void addHeader(QString &pageHTML);
void addBody(QString &pageHTML, const QStringList &vPlayList);
void addScript(QString &pageHTML);
void addFooter(QString &pageHTML);

// The four parts in their order on one fresh buffer.
QString playPageText(const QStringList &vPlayList);
