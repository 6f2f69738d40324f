#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One entry of a bookmark file: a link, a folder with its entries, or a
// separator line.
struct BookmarkNode
{
    enum class Kind { Link, Folder, Separator };

    Kind kind = Kind::Link;
    QString title;
    QString url;          // links only
    qint64 addDate = 0;   // seconds since 1970 (ADD_DATE); 0 when unknown
    std::vector<BookmarkNode> children; // folders only

    friend bool operator==(const BookmarkNode &, const BookmarkNode &) = default;
};

// The bookmark file every browser reads and writes (the "Netscape bookmark
// file": an HTML page of nested DL lists with H3 folders, A links and HR
// separators), read and written without any widget or engine.
namespace BookmarkFile {

// Files larger than this are refused before they are parsed.
constexpr qint64 MAX_BYTES = 64LL * 1024 * 1024;
// Folders nested deeper than this are read as part of the folder at this depth.
constexpr int MAX_DEPTH = 64;

struct Reading
{
    std::vector<BookmarkNode> nodes; // the entries of the file's outermost list
    QString error;                   // empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// Reads a bookmark file (UTF-8). Character references in titles and
// addresses are decoded; unknown tags are skipped. A text without a
// bookmark list, or one over MAX_BYTES, gives an error and no entries.
Reading read(const QByteArray &data);

// The file for `nodes`, in UTF-8, with every title and address escaped for
// HTML (so "&", "<", ">" and quotes come back as they were).
QByteArray write(const std::vector<BookmarkNode> &nodes);

// Whether a link runs script instead of opening a page ("javascript:"
// addresses, in any letter case and after blanks).
bool isScriptLink(const QString &url);

// Takes every script link out of `nodes` (folders included); how many.
int removeScriptLinks(std::vector<BookmarkNode> &nodes);

// Number of links in `nodes`, folders included.
int linkCount(const std::vector<BookmarkNode> &nodes);

} // namespace BookmarkFile
