#pragma once

#include "pagerules/BookmarkFile.h"

#include <QString>

#include <vector>

class BookmarkStore;
class QMenu;
class TFrameChild;

// The bookmark commands a frame offers: in its Tools menu (the "Bookmarks"
// submenu, which also lists the bookmarks with their folders) and on its keys.
// They work on the engine environment's bookmark store.
namespace BookmarkCommands {

inline const QString BOOKMARKS_PAGE = QStringLiteral("edge://bookmarks");

// Adds the page the frame shows at the end of the top level, unless it is
// bookmarked already. Returns the bookmark's id, 0 when nothing was added.
qint64 bookmarkPage(TFrameChild *frame);
// Opens "edge://bookmarks" in a new tab.
void openBookmarksPage(TFrameChild *frame);
// Asks for a bookmark file and adds its entries at the end of the top
// level; tells the user how many links came in, or why none did.
void importBookmarks(TFrameChild *frame);
// Asks for a file name and writes every bookmark into it (replacing the
// file as a whole).
void exportBookmarks(TFrameChild *frame);

// A bookmark file read for import, without its script links.
struct ImportReading
{
    QString path;
    std::vector<BookmarkNode> nodes;
    QString error; // why nothing can be imported; empty when the file was read
    int scriptLinks = 0; // "javascript:" links left out: the browser runs no bookmark's script
};

// Reads and checks the file: no widget and no store, so it runs on a
// worker thread (a 64 MB file takes a while).
ImportReading readImportFile(const QString &path);
// Adds what was read at the end of the top level; the message for the user.
QString applyImport(BookmarkStore &store, const ImportReading &reading, bool *ok = nullptr);
// Both at once, on the calling thread.
QString importFile(BookmarkStore &store, const QString &path, bool *ok = nullptr);
// Exports the store into the file; the message for the user.
QString exportFile(const BookmarkStore &store, const QString &path, bool *ok = nullptr);

// The "Bookmarks" submenu for the frame's Tools menu, in the browser's menu
// look: the commands, then the bookmarks (folders as submenus), made
// afresh each time it opens.
QMenu *makeBookmarksMenu(TFrameChild *frame, QMenu *parent);

} // namespace BookmarkCommands
