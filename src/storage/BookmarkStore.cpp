/*
 * Keeps the bookmark tree in one SQLite table in which each row names its parent folder and its
 * position among that folder's entries. Private owns the connection and the last error text.
 * Public methods check the open flag and the ids, then run one statement or wrap several in a
 * transaction, so a failing step rolls back. move renumbers the folders it touches so positions
 * there run 0, 1, ...; every tree walk stops at depthLimit. Import and export convert between the
 * table and BookmarkNode trees, dates being seconds outside and milliseconds inside.
 */
#include "storage/BookmarkStore.h"

#include "storage/SqliteFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

// The columns are NOT NULL: a null text is stored empty.
QString storable(const QString &text)
{
    // search and isBookmarked pass their input through here too, so the text they compare is
    // shaped as the stored text was.
    return text.isNull() ? QStringLiteral("") : sqlitefile::withoutLoneSurrogates(text);
}

// Walks count levels from the top and stop here, so a chain of parent ids that loops ends instead
// of recursing without end.
constexpr int depthLimit = 256; // a folder chain longer than this is broken, not real

} // namespace

struct BookmarkStore::Private
{
    // A name of its own keeps two stores from sharing one connection.
    QString connectionName = sqlitefile::uniqueConnectionName(QStringLiteral("bookmarks"));
    QString filePath;
    QString error;
    // Set once by the constructor from openFile; every public method refuses or returns empty
    // while it is false.
    bool open = false;

    // Fetches the named connection without opening it again.
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    // Records the described error and returns false, so callers can write `ok || fail(...)`.
    bool fail(const QString &what, const QSqlError &sqlError)
    {
        error = sqlitefile::describe(what, sqlError);
        return false;
    }

    bool exec(const QString &sql)
    {
        QSqlQuery query(database());
        return query.exec(sql) || fail(QStringLiteral("Bookmarks file \"%1\"").arg(filePath), query.lastError());
    }

    // CREATE ... IF NOT EXISTS keeps the rows of an existing file; the kind column holds 0 for
    // links, 1 for folders and 2 for separators, and the index serves children's lookup by parent
    // in position order.
    bool openFile(const QString &folder)
    {
        if (!sqlitefile::openInFolder(connectionName, folder, BookmarkStore::FILE_NAME, &filePath, &error))
            return false;
        // Bookmarks change rarely and only by the user's hand: each change is
        // synced to disk before the call returns (FULL), so a kill right
        // after it keeps it.
        return exec(QStringLiteral("PRAGMA journal_mode=WAL")) && exec(QStringLiteral("PRAGMA synchronous=FULL"))
            && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bookmarks ("
                                   "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "parent INTEGER NOT NULL,"
                                   "position INTEGER NOT NULL,"
                                   "kind INTEGER NOT NULL,"
                                   "title TEXT NOT NULL,"
                                   "url TEXT NOT NULL,"
                                   "added_ms INTEGER NOT NULL)"))
            && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS bookmarks_by_place ON bookmarks (parent, position)"));
    }

    void close() { sqlitefile::close(connectionName); }

    // Column order must match the SELECT lists in item and children; any unknown kind number reads
    // as a link.
    static Bookmark fromRow(const QSqlQuery &q)
    {
        Bookmark b;
        b.id = q.value(0).toLongLong();
        b.parent = q.value(1).toLongLong();
        b.position = q.value(2).toInt();
        const int kind = q.value(3).toInt();
        b.kind = kind == 1 ? Bookmark::Kind::Folder : kind == 2 ? Bookmark::Kind::Separator : Bookmark::Kind::Link;
        b.title = q.value(4).toString();
        b.url = q.value(5).toString();
        b.added = QDateTime::fromMSecsSinceEpoch(q.value(6).toLongLong());
        return b;
    }

    // The inverse of fromRow's mapping; the SQL in rename and isBookmarked depends on these
    // numbers.
    static int kindNumber(Bookmark::Kind kind)
    {
        return kind == Bookmark::Kind::Folder ? 1 : kind == Bookmark::Kind::Separator ? 2 : 0;
    }

    std::optional<Bookmark> item(qint64 id) const
    {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("SELECT id, parent, position, kind, title, url, added_ms FROM bookmarks WHERE id = ?"));
        q.addBindValue(id);
        // A failed query and a missing row both give nullopt.
        if (!q.exec() || !q.next())
            return std::nullopt;
        return fromRow(q);
    }

    QList<Bookmark> children(qint64 parent) const
    {
        QList<Bookmark> result;
        QSqlQuery q(database());
        q.setForwardOnly(true);
        // id breaks ties, so entries sharing a position keep a stable order.
        q.prepare(QStringLiteral("SELECT id, parent, position, kind, title, url, added_ms FROM bookmarks "
                                 "WHERE parent = ? ORDER BY position, id"));
        q.addBindValue(parent);
        // A failed query gives an empty list, the same as an empty folder.
        if (q.exec())
            while (q.next())
                result.append(fromRow(q));
        return result;
    }

    bool isFolderOrTop(qint64 id) const
    {
        // TOP_LEVEL is not a row and is accepted without a lookup.
        if (id == TOP_LEVEL)
            return true;
        const std::optional<Bookmark> b = item(id);
        return b && b->kind == Bookmark::Kind::Folder;
    }

    // Writes positions 0, 1, ... for the folder's entries in `order`.
    bool renumber(const QList<qint64> &order)
    {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("UPDATE bookmarks SET position = ? WHERE id = ?"));
        for (int i = 0; i < order.size(); ++i) {
            q.addBindValue(i);
            q.addBindValue(order[i]);
            if (!q.exec())
                return fail(QStringLiteral("Cannot reorder the bookmarks"), q.lastError());
        }
        return true;
    }

    // Appends at the end of the parent: the position is computed in the same statement as MAX+1,
    // or 0 for an empty folder; positions 0, 1, 2 give 3. Returns 0 on failure, which every caller
    // treats as failure.
    qint64 insert(qint64 parent, Bookmark::Kind kind, const QString &title, const QString &url, qint64 addedMs)
    {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("INSERT INTO bookmarks (parent, position, kind, title, url, added_ms) "
                                 "VALUES (?, (SELECT COALESCE(MAX(position) + 1, 0) FROM bookmarks WHERE parent = ?), ?, ?, ?, ?)"));
        q.addBindValue(parent);
        q.addBindValue(parent);
        q.addBindValue(kindNumber(kind));
        q.addBindValue(storable(title));
        q.addBindValue(storable(url));
        q.addBindValue(addedMs);
        if (!q.exec()) {
            fail(QStringLiteral("Cannot add the bookmark"), q.lastError());
            return 0;
        }
        return q.lastInsertId().toLongLong();
    }

    // Inserts the nodes in order, each at the end of its parent; a folder at depthLimit is created
    // but its children are skipped. The caller's transaction undoes a partial import.
    bool importInto(qint64 parent, const std::vector<BookmarkNode> &nodes, int depth)
    {
        for (const BookmarkNode &node : nodes) {
            // An entry without a date keeps none, so that it leaves as it came.
            const qint64 added = node.addDate > 0 ? node.addDate * 1000 : 0;
            const qint64 id = insert(parent, node.kind, node.title, node.url, added);
            if (!id)
                return false;
            if (node.kind == BookmarkNode::Kind::Folder && depth < depthLimit
                && !importInto(id, node.children, depth + 1))
                return false;
        }
        return true;
    }

    // The reverse of importInto: dates go back to seconds, and separators or entries without a
    // date export 0.
    std::vector<BookmarkNode> exportFrom(qint64 parent, int depth) const
    {
        std::vector<BookmarkNode> nodes;
        for (const Bookmark &b : children(parent)) {
            BookmarkNode node;
            node.kind = b.kind;
            node.title = b.title;
            node.url = b.url;
            node.addDate = b.kind != Bookmark::Kind::Separator && b.added.toMSecsSinceEpoch() > 0
                               ? b.added.toSecsSinceEpoch()
                               : 0;
            // A folder at depthLimit is exported without its children.
            if (b.kind == Bookmark::Kind::Folder && depth < depthLimit)
                node.children = exportFrom(b.id, depth + 1);
            nodes.push_back(std::move(node));
        }
        return nodes;
    }

    // Runs `change` in one transaction; rolled back when it fails.
    template <typename Change>
    bool transaction(Change change)
    {
        QSqlDatabase db = database();
        if (!db.transaction())
            return fail(QStringLiteral("Cannot change the bookmarks"), db.lastError());
        if (!change()) {
            db.rollback();
            return false;
        }
        return db.commit() || fail(QStringLiteral("Cannot save the bookmarks"), db.lastError());
    }

    // In the methods returning an id, the false converts to 0, the failure value.
    bool refuseClosed()
    {
        error = QStringLiteral("The bookmarks file is not open");
        return false;
    }
};

// A failed open leaves the store closed with errorString set; every method then refuses.
BookmarkStore::BookmarkStore(const QString &folder)
    : d(std::make_unique<Private>())
{
    d->open = d->openFile(folder);
}

BookmarkStore::~BookmarkStore()
{
    d->close();
}

bool BookmarkStore::isOpen() const { return d->open; }
QString BookmarkStore::errorString() const { return d->error; }
QString BookmarkStore::filePath() const { return d->filePath; }

// The address is trimmed both for the check and for storing; the title is stored as given. Returns
// the new id or 0.
qint64 BookmarkStore::addLink(qint64 parent, const QString &title, const QString &url)
{
    if (!d->open)
        return d->refuseClosed();
    if (url.trimmed().isEmpty()) {
        d->error = QStringLiteral("A bookmark needs an address");
        return 0;
    }
    if (!d->isFolderOrTop(parent)) {
        d->error = QStringLiteral("There is no such folder");
        return 0;
    }
    return d->insert(parent, Bookmark::Kind::Link, title, url.trimmed(), QDateTime::currentMSecsSinceEpoch());
}

qint64 BookmarkStore::addFolder(qint64 parent, const QString &title)
{
    if (!d->open)
        return d->refuseClosed();
    if (!d->isFolderOrTop(parent)) {
        d->error = QStringLiteral("There is no such folder");
        return 0;
    }
    // A folder stores an empty address.
    return d->insert(parent, Bookmark::Kind::Folder, title, {}, QDateTime::currentMSecsSinceEpoch());
}

qint64 BookmarkStore::addSeparator(qint64 parent)
{
    if (!d->open)
        return d->refuseClosed();
    if (!d->isFolderOrTop(parent)) {
        d->error = QStringLiteral("There is no such folder");
        return 0;
    }
    return d->insert(parent, Bookmark::Kind::Separator, {}, {}, QDateTime::currentMSecsSinceEpoch());
}

bool BookmarkStore::rename(qint64 id, const QString &title)
{
    if (!d->open)
        return d->refuseClosed();
    QSqlQuery q(d->database());
    // kind != 2 keeps separators from being renamed; they report "no such bookmark".
    q.prepare(QStringLiteral("UPDATE bookmarks SET title = ? WHERE id = ? AND kind != 2"));
    q.addBindValue(storable(title));
    q.addBindValue(id);
    if (!q.exec())
        return d->fail(QStringLiteral("Cannot rename the bookmark"), q.lastError());
    // Zero rows changed means the id is missing or names a separator.
    if (q.numRowsAffected() < 1) {
        d->error = QStringLiteral("There is no such bookmark");
        return false;
    }
    return true;
}

// position counts entries of the target folder without the moved one; a negative or too large
// position appends at the end.
bool BookmarkStore::move(qint64 id, qint64 parent, int position)
{
    if (!d->open)
        return d->refuseClosed();
    const std::optional<Bookmark> moving = d->item(id);
    if (!moving) {
        d->error = QStringLiteral("There is no such bookmark");
        return false;
    }
    if (!d->isFolderOrTop(parent)) {
        d->error = QStringLiteral("There is no such folder");
        return false;
    }
    // The target folder must not lie inside the entry itself.
    qint64 up = parent;
    for (int steps = 0; up != TOP_LEVEL && steps < depthLimit; ++steps) {
        if (up == id) {
            d->error = QStringLiteral("A folder cannot go into itself");
            return false;
        }
        const std::optional<Bookmark> folder = d->item(up);
        up = folder ? folder->parent : TOP_LEVEL;
    }
    return d->transaction([&] {
        // The source folder's entries without the moved one.
        QList<qint64> oldOrder;
        for (const Bookmark &b : d->children(moving->parent))
            if (b.id != id)
                oldOrder << b.id;
        QList<qint64> newOrder;
        // Same folder: with A, B, C at 0, 1, 2, moving A to position 2 gives B, C, then A inserted
        // at 2: B, C, A.
        if (parent == moving->parent) {
            newOrder = oldOrder;
        } else {
            // Different folder: the source is renumbered first to close the gap the move leaves.
            if (!d->renumber(oldOrder))
                return false;
            for (const Bookmark &b : d->children(parent))
                newOrder << b.id;
        }
        const int at = position < 0 || position > newOrder.size() ? int(newOrder.size()) : position;
        // Placing id in the list before renumbering gives the moved entry its final position in
        // the same pass.
        newOrder.insert(at, id);
        QSqlQuery q(d->database());
        q.prepare(QStringLiteral("UPDATE bookmarks SET parent = ? WHERE id = ?"));
        q.addBindValue(parent);
        q.addBindValue(id);
        if (!q.exec())
            return d->fail(QStringLiteral("Cannot move the bookmark"), q.lastError());
        return d->renumber(newOrder);
    });
}

bool BookmarkStore::remove(qint64 id)
{
    if (!d->open)
        return d->refuseClosed();
    if (!d->item(id)) {
        d->error = QStringLiteral("There is no such bookmark");
        return false;
    }
    return d->transaction([&] {
        // Collects the entry and all its descendants; the list grows while it is walked, and the
        // loop reads its size again on each step.
        QList<qint64> doomed{id};
        for (int i = 0; i < doomed.size(); ++i)
            for (const Bookmark &child : d->children(doomed[i]))
                doomed << child.id;
        QSqlQuery q(d->database());
        q.prepare(QStringLiteral("DELETE FROM bookmarks WHERE id = ?"));
        // Remaining siblings keep their positions with a gap; ordering and appending at MAX+1 work
        // all the same.
        for (qint64 each : doomed) {
            q.addBindValue(each);
            if (!q.exec())
                return d->fail(QStringLiteral("Cannot delete the bookmark"), q.lastError());
        }
        return true;
    });
}

std::optional<Bookmark> BookmarkStore::item(qint64 id) const
{
    return d->open ? d->item(id) : std::nullopt;
}

QList<Bookmark> BookmarkStore::children(qint64 parent) const
{
    return d->open ? d->children(parent) : QList<Bookmark>();
}

// Lists folders depth first, each paired with its depth, 0 for folders at the top level, parents
// before their children.
QList<std::pair<Bookmark, int>> BookmarkStore::folders() const
{
    QList<std::pair<Bookmark, int>> result;
    if (!d->open)
        return result;
    const std::function<void(qint64, int)> walk = [&](qint64 parent, int depth) {
        if (depth >= depthLimit)
            return;
        for (const Bookmark &b : d->children(parent)) {
            if (b.kind != Bookmark::Kind::Folder)
                continue;
            result.append({b, depth});
            walk(b.id, depth + 1);
        }
    };
    walk(TOP_LEVEL, 0);
    return result;
}

// Matches links only, by case-insensitive substring of title or address; folders are searched into
// and separators skipped. Empty text matches every link.
QList<Bookmark> BookmarkStore::search(const QString &text) const
{
    QList<Bookmark> result;
    if (!d->open)
        return result;
    const QString needle = storable(text);
    const std::function<void(qint64, int)> walk = [&](qint64 parent, int depth) {
        if (depth >= depthLimit)
            return;
        for (const Bookmark &b : d->children(parent)) {
            if (b.kind == Bookmark::Kind::Folder)
                walk(b.id, depth + 1);
            else if (b.kind == Bookmark::Kind::Link
                     && (b.title.contains(needle, Qt::CaseInsensitive) || b.url.contains(needle, Qt::CaseInsensitive)))
                result.append(b);
        }
    };
    walk(TOP_LEVEL, 0);
    return result;
}

// Exact match against stored link addresses; the argument is not trimmed, although addLink trims
// what it stores.
bool BookmarkStore::isBookmarked(const QString &url) const
{
    if (!d->open || url.isEmpty())
        return false;
    QSqlQuery q(d->database());
    q.prepare(QStringLiteral("SELECT 1 FROM bookmarks WHERE kind = 0 AND url = ? LIMIT 1"));
    q.addBindValue(storable(url));
    return q.exec() && q.next();
}

// The whole import is one transaction: either every node is added or none.
bool BookmarkStore::importNodes(qint64 parent, const std::vector<BookmarkNode> &nodes)
{
    if (!d->open)
        return d->refuseClosed();
    if (!d->isFolderOrTop(parent)) {
        d->error = QStringLiteral("There is no such folder");
        return false;
    }
    return d->transaction([&] { return d->importInto(parent, nodes, 0); });
}

// A closed store exports an empty tree.
std::vector<BookmarkNode> BookmarkStore::exportNodes() const
{
    return d->open ? d->exportFrom(TOP_LEVEL, 0) : std::vector<BookmarkNode>();
}
