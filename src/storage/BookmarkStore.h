#pragma once

#include "pagerules/BookmarkFile.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// One entry of the bookmarks: a link, a folder or a separator, at a place
// in its folder (parent 0 is the top level).
struct Bookmark
{
    using Kind = BookmarkNode::Kind;

    qint64 id = 0;
    qint64 parent = 0;
    int position = 0;
    Kind kind = Kind::Link;
    QString title;
    QString url;
    QDateTime added;
};

// The user's bookmarks, kept in an SQLite file in the engine's user-data
// folder beside the history. Every change is one transaction that is on
// disk when the call returns, so a browser killed right after a change
// keeps it. Main thread only.
class BookmarkStore
{
public:
    inline static const QString FILE_NAME = QStringLiteral("TarvoloBookmarks.sqlite");
    static constexpr qint64 TOP_LEVEL = 0;

    // Opens (and creates when missing) the file in the folder. A file that
    // cannot be opened is left as it is; isOpen() is then false.
    explicit BookmarkStore(const QString &folder);
    ~BookmarkStore();
    BookmarkStore(const BookmarkStore &) = delete;
    BookmarkStore &operator=(const BookmarkStore &) = delete;

    bool isOpen() const;
    QString errorString() const;
    QString filePath() const;

    // Each adds at the end of folder `parent` and gives the new id, or 0
    // (with errorString()) when refused: an empty address, a parent that is
    // not a folder, or a write that failed.
    qint64 addLink(qint64 parent, const QString &title, const QString &url);
    qint64 addFolder(qint64 parent, const QString &title);
    qint64 addSeparator(qint64 parent);

    bool rename(qint64 id, const QString &title);
    // Moves the entry into folder `parent` at `position` (-1: at its end).
    // A folder cannot go into itself or one of its own folders.
    bool move(qint64 id, qint64 parent, int position = -1);
    // Removes the entry, and a folder with everything in it.
    bool remove(qint64 id);

    std::optional<Bookmark> item(qint64 id) const;
    // The entries of a folder, in order.
    QList<Bookmark> children(qint64 parent) const;
    // Every folder, in the order of the tree, with its depth (top level 0).
    QList<std::pair<Bookmark, int>> folders() const;
    // The links whose title or address contains `text` in any letter
    // case, in the order of the tree.
    QList<Bookmark> search(const QString &text) const;
    bool isBookmarked(const QString &url) const;

    // Adds a bookmark file's entries at the end of folder `parent`, all or
    // nothing.
    bool importNodes(qint64 parent, const std::vector<BookmarkNode> &nodes);
    // Everything, as a bookmark file holds it.
    std::vector<BookmarkNode> exportNodes() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
