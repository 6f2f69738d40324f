/*
 * Keeps the visit history in an SQLite file through Qt SQL. The constructor opens the file under a
 * connection of its own, sets the journal options, creates the table and index, and prepares one
 * insert statement that record reuses. Reads and deletions build their own queries on the same
 * connection. Each failure leaves a message in Private::error for errorString. The destructor
 * drops the prepared insert before it closes the connection.
 */
#include "engine/HistoryStore.h"

#include "engine/SqliteFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

struct HistoryStore::Private
{
    // One connection name per store; every query reaches the file through database() by this name.
    QString connectionName = sqlitefile::uniqueConnectionName(QStringLiteral("history"));
    QString filePath;
    QString error;
    // True only when the file opened and both the schema and the insert were prepared; record,
    // search, remove and clear check it first.
    bool open = false;
    std::optional<QSqlQuery> insert; // prepared once: a visit is one bound execution

    // The false argument looks the connection up without opening it; openFile has already opened
    // it.
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    bool exec(const QString &sql)
    {
        QSqlQuery query(database());
        if (query.exec(sql))
            return true;
        // Callers chain exec with &&, so the first failing statement's message is the one left
        // here and later statements never run.
        error = sqlitefile::describe(QStringLiteral("History file \"%1\"").arg(filePath), query.lastError());
        return false;
    }

    bool openFile(const QString &folder)
    {
        // The steps run in order and stop at the first failure; the insert can only be prepared
        // once the visits table exists.
        return sqlitefile::openInFolder(connectionName, folder, HistoryStore::FILE_NAME, &filePath, &error)
            && prepareSchema() && prepareInsert();
    }

    // WAL with normal syncing keeps a visit to an append without a flush
    // to disk on every page load; a crash can lose the last visits but
    // never corrupts the file.
    bool prepareSchema()
    {
        // secure_delete makes SQLite overwrite deleted content, which clear relies on; the index
        // on (visited_ms DESC, id DESC) matches the order search reads in.
        return exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            && exec(QStringLiteral("PRAGMA secure_delete=ON"))
            && exec(QStringLiteral("PRAGMA synchronous=NORMAL"))
            && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS visits ("
                                   "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "url TEXT NOT NULL,"
                                   "title TEXT NOT NULL,"
                                   "visited_ms INTEGER NOT NULL)"))
            && exec(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS visits_by_time ON visits (visited_ms DESC, id DESC)"));
    }

    bool prepareInsert()
    {
        // The statement lives as long as the store and is bound afresh for each visit.
        insert.emplace(database());
        if (insert->prepare(QStringLiteral(
                "INSERT INTO visits (url, title, visited_ms) VALUES (?, ?, ?)")))
            return true;
        error = sqlitefile::describe(QStringLiteral("History file \"%1\"").arg(filePath), insert->lastError());
        return false;
    }

    void close()
    {
        // The prepared query is released first, so no query still uses the connection when it is
        // closed.
        insert.reset();
        sqlitefile::close(connectionName);
    }
};

HistoryStore::HistoryStore(const QString &folder)
    : d(std::make_unique<Private>())
{
    // A failed open still constructs the store: open stays false and error keeps the reason.
    d->open = d->openFile(folder);
}

HistoryStore::~HistoryStore()
{
    d->close();
}

bool HistoryStore::isOpen() const
{
    return d->open;
}

QString HistoryStore::errorString() const
{
    return d->error;
}

QString HistoryStore::filePath() const
{
    return d->filePath;
}


bool HistoryStore::record(const QString &url, const QString &title, const QDateTime &visited)
{
    if (!d->open) {
        d->error = QStringLiteral("The history file is not open");
        return false;
    }
    // Example: an empty address with an invalid time gives "A visit needs an address", because the
    // address is checked first.
    if (url.isEmpty() || !visited.isValid()) {
        d->error = url.isEmpty() ? QStringLiteral("A visit needs an address")
                                 : QStringLiteral("A visit needs a valid time");
        return false;
    }
    d->insert->bindValue(0, sqlitefile::withoutLoneSurrogates(url));
    // A null title becomes an empty string because the title column is NOT NULL.
    d->insert->bindValue(1, title.isNull() ? QStringLiteral("") : sqlitefile::withoutLoneSurrogates(title));
    // Stored as milliseconds since the epoch; search turns them back with fromMSecsSinceEpoch,
    // which gives local time.
    d->insert->bindValue(2, visited.toMSecsSinceEpoch());
    if (d->insert->exec())
        return true;
    d->error = sqlitefile::describe(QStringLiteral("Cannot record the visit"), d->insert->lastError());
    return false;
}

QList<HistoryEntry> HistoryStore::entries() const
{
    // An empty text adds no WHERE clause, so this reads every visit.
    return search({});
}

namespace {

// A LIKE pattern that finds `text` anywhere, with its own wildcards taken
// literally ("\\" is the escape character of the query).
QString containsPattern(const QString &text)
{
    // The backslash is escaped first, so the backslashes added before % and _ are not doubled.
    // Example: 50%_off becomes %50\%\_off%.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QList<HistoryEntry> HistoryStore::search(const QString &text) const
{
    QList<HistoryEntry> result;
    if (!d->open)
        return result;
    QSqlQuery query(d->database());
    // Rows are read once in order, so the query need not keep earlier ones.
    query.setForwardOnly(true);
    const bool all = text.isEmpty();
    const QString where = all ? QString()
                              : QStringLiteral(" WHERE title LIKE ? ESCAPE '\\' OR url LIKE ? ESCAPE '\\'");
    if (!query.prepare(QStringLiteral("SELECT id, url, title, visited_ms FROM visits") + where
                       + QStringLiteral(" ORDER BY visited_ms DESC, id DESC"))) {
        d->error = sqlitefile::describe(QStringLiteral("Cannot read the history"), query.lastError());
        return result;
    }
    if (!all) {
        const QString pattern = containsPattern(sqlitefile::withoutLoneSurrogates(text));
        // The same pattern fills both placeholders: the first is for the title, the second for the
        // address.
        query.addBindValue(pattern);
        query.addBindValue(pattern);
    }
    if (!query.exec()) {
        d->error = sqlitefile::describe(QStringLiteral("Cannot read the history"), query.lastError());
        return result;
    }
    while (query.next()) {
        // Columns come by their index in the SELECT (0 id, 1 url, 2 title, 3 visited_ms) and are
        // placed in HistoryEntry's field order: url, title, visited, id.
        result.append({query.value(1).toString(), query.value(2).toString(),
                       QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong()),
                       query.value(0).toLongLong()});
    }
    return result;
}

bool HistoryStore::remove(qint64 id)
{
    if (!d->open) {
        d->error = QStringLiteral("The history file is not open");
        return false;
    }
    QSqlQuery query(d->database());
    query.prepare(QStringLiteral("DELETE FROM visits WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        d->error = sqlitefile::describe(QStringLiteral("Cannot delete the visit"), query.lastError());
        return false;
    }
    // Deleting an unknown id succeeds in SQL but touches no row, so it is reported as a missing
    // visit.
    if (query.numRowsAffected() < 1) {
        d->error = QStringLiteral("There is no such visit");
        return false;
    }
    return true;
}

bool HistoryStore::clear()
{
    if (!d->open) {
        d->error = QStringLiteral("The history file is not open");
        return false;
    }
    // Cleared visits must not stay readable in the file or its log: deleted
    // pages are zeroed (secure_delete) and the log is emptied into the file.
    return d->exec(QStringLiteral("DELETE FROM visits"))
        && d->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}
