#include "storage/HistorySchema.h"

#include "storage/HistoryRanking.h"
#include "storage/SqliteFile.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace historyschema {

namespace {

bool run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = sqlitefile::describe(QStringLiteral("Cannot bring the file to the current layout"), query.lastError());
    return false;
}

bool runAll(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    for (const QString &sql : statements)
        if (!run(db, sql, error))
            return false;
    return true;
}

// Ranks the addresses a word index gives without reading their rows: ids
// and frecencies alone fill a few hundred pages, which stay in the cache,
// where the rows they stand for are spread over the whole table.
const QString RANK_INDEX = QStringLiteral("CREATE INDEX IF NOT EXISTS addresses_rank ON addresses (id, frecency)");

// The text of the pages read, when the user asked for it (PageTextIndex),
// one row per address: words without their places, to keep it small, and
// an index of their first three letters, so that a word being typed does
// not gather every word it starts.
const QString PAGE_TEXTS = QStringLiteral("CREATE VIRTUAL TABLE page_texts USING fts5("
                                          "text, tokenize='unicode61 remove_diacritics 2', detail=column,"
                                          " prefix='3')");

const QStringList TABLES = {
    QStringLiteral("CREATE TABLE addresses ("
                   "id INTEGER PRIMARY KEY,"
                   "url TEXT NOT NULL UNIQUE,"
                   "title TEXT NOT NULL,"
                   "visit_count INTEGER NOT NULL,"
                   "typed_count INTEGER NOT NULL,"
                   "last_visit_ms INTEGER NOT NULL,"
                   "frecency REAL NOT NULL)"),
    QStringLiteral("CREATE INDEX addresses_by_frecency ON addresses (frecency DESC)"),
    QStringLiteral("CREATE INDEX addresses_by_visits ON addresses (visit_count DESC, last_visit_ms DESC)"),
    RANK_INDEX,
    QStringLiteral("CREATE TABLE visits ("
                   "id INTEGER PRIMARY KEY AUTOINCREMENT,"
                   "address_id INTEGER NOT NULL REFERENCES addresses (id),"
                   "visited_ms INTEGER NOT NULL,"
                   "kind INTEGER NOT NULL)"),
    QStringLiteral("CREATE INDEX visits_by_time ON visits (visited_ms DESC, id DESC)"),
    QStringLiteral("CREATE INDEX visits_by_address ON visits (address_id, visited_ms)"),
};

// The word index answers words of one or two letters by their prefix
// indexes; the trigram index answers longer words anywhere in a word.
const QStringList WORD_INDEXES = {
    QStringLiteral("CREATE VIRTUAL TABLE address_words USING fts5("
                   "title, place, prefix='1 2', tokenize='unicode61 remove_diacritics 2')"),
    QStringLiteral("CREATE VIRTUAL TABLE address_trigrams USING fts5(title, place, tokenize='trigram')"),
    PAGE_TEXTS,
};

int userVersion(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA user_version")) && query.next() ? query.value(0).toInt() : -1;
}

bool hasTable(QSqlDatabase &db, const QString &name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(name);
    return query.exec() && query.next();
}

bool fillWordIndexes(QSqlDatabase &db, QString *error)
{
    QSqlQuery read(db);
    read.setForwardOnly(true);
    QSqlQuery words(db), trigrams(db);
    if (!read.exec(QStringLiteral("SELECT id, title, url FROM addresses"))
        || !words.prepare(QStringLiteral("INSERT INTO address_words (rowid, title, place) VALUES (?, ?, ?)"))
        || !trigrams.prepare(QStringLiteral("INSERT INTO address_trigrams (rowid, title, place) VALUES (?, ?, ?)"))) {
        *error = sqlitefile::describe(QStringLiteral("Cannot index the history"), read.lastError());
        return false;
    }
    while (read.next()) {
        for (QSqlQuery *insert : {&words, &trigrams}) {
            insert->bindValue(0, read.value(0));
            insert->bindValue(1, read.value(1));
            insert->bindValue(2, historyranking::placeOf(read.value(2).toString()));
            if (!insert->exec()) {
                *error = sqlitefile::describe(QStringLiteral("Cannot index the history"), insert->lastError());
                return false;
            }
        }
    }
    return true;
}

bool rankAddresses(QSqlDatabase &db, QString *error)
{
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT address_id, visited_ms, kind FROM visits"))) {
        *error = sqlitefile::describe(QStringLiteral("Cannot rank the history"), read.lastError());
        return false;
    }
    QHash<qint64, double> frecency;
    while (read.next()) {
        const qint64 id = read.value(0).toLongLong();
        const auto kind = static_cast<VisitKind>(read.value(2).toInt());
        const auto known = frecency.constFind(id);
        frecency[id] = historyranking::frecencyWithVisit(
            known == frecency.cend() ? std::nullopt : std::optional<double>(*known), read.value(1).toLongLong(), kind);
    }
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE addresses SET frecency = ? WHERE id = ?"));
    for (auto it = frecency.cbegin(); it != frecency.cend(); ++it) {
        update.bindValue(0, it.value());
        update.bindValue(1, it.key());
        if (!update.exec()) {
            *error = sqlitefile::describe(QStringLiteral("Cannot rank the history"), update.lastError());
            return false;
        }
    }
    return true;
}

// The first layout: visits (id, url, title, visited_ms). Every visit keeps
// its row number, so nothing that pointed at a visit goes stale; an address
// takes the title of its latest visit.
bool migrateFromFirstLayout(QSqlDatabase &db, QString *error)
{
    return runAll(db,
                  {QStringLiteral("DROP INDEX IF EXISTS visits_by_time"),
                   QStringLiteral("ALTER TABLE visits RENAME TO first_layout_visits")},
                  error)
        && runAll(db, TABLES, error) && runAll(db, WORD_INDEXES, error)
        && runAll(db,
                  {QStringLiteral("INSERT INTO addresses (url, title, visit_count, typed_count, last_visit_ms, frecency) "
                                  "SELECT url, title, count(*), 0, max(visited_ms), 0 FROM first_layout_visits "
                                  "GROUP BY url"),
                   QStringLiteral("INSERT INTO visits (id, address_id, visited_ms, kind) "
                                  "SELECT v.id, a.id, v.visited_ms, 0 FROM first_layout_visits v "
                                  "JOIN addresses a ON a.url = v.url"),
                   QStringLiteral("DROP TABLE first_layout_visits")},
                  error)
        && fillWordIndexes(db, error) && rankAddresses(db, error);
}

// The second layout ranked matches by their rows, and its page texts (when
// it had them) were indexed by whole words only: their texts are indexed anew.
bool migrateFromSecondLayout(QSqlDatabase &db, QString *error)
{
    if (!run(db, RANK_INDEX, error))
        return false;
    if (!hasTable(db, QStringLiteral("page_texts")))
        return run(db, PAGE_TEXTS, error);
    return runAll(db,
                  {QStringLiteral("ALTER TABLE page_texts RENAME TO second_layout_page_texts"), PAGE_TEXTS,
                   QStringLiteral("INSERT INTO page_texts (rowid, text) SELECT rowid, text FROM second_layout_page_texts"),
                   QStringLiteral("DROP TABLE second_layout_page_texts")},
                  error);
}

bool createOrMigrate(QSqlDatabase &db, int version, QString *error)
{
    if (version == 2)
        return migrateFromSecondLayout(db, error);
    if (hasTable(db, QStringLiteral("visits")))
        return migrateFromFirstLayout(db, error);
    return runAll(db, TABLES, error) && runAll(db, WORD_INDEXES, error);
}

} // namespace

bool prepare(QSqlDatabase &db, QString *error)
{
    const int version = userVersion(db);
    if (version == VERSION)
        return true;
    if (version < 0 || version > VERSION) {
        *error = version < 0 ? sqlitefile::describe(QStringLiteral("Cannot read the history file's layout"), db.lastError())
                             : QStringLiteral("The history file was written by a newer Tarvolo (layout %1)").arg(version);
        return false;
    }
    if (!db.transaction()) {
        *error = sqlitefile::describe(QStringLiteral("Cannot update the history file"), db.lastError());
        return false;
    }
    if (createOrMigrate(db, version, error) && run(db, QStringLiteral("PRAGMA user_version = %1").arg(VERSION), error)
        && db.commit())
        return true;
    if (error->isEmpty())
        *error = sqlitefile::describe(QStringLiteral("Cannot update the history file"), db.lastError());
    db.rollback();
    return false;
}

bool recreateWordIndexes(QSqlDatabase &db, QString *error)
{
    return runAll(db,
                  {QStringLiteral("DROP TABLE IF EXISTS address_words"),
                   QStringLiteral("DROP TABLE IF EXISTS address_trigrams"),
                   QStringLiteral("DROP TABLE IF EXISTS page_texts")},
                  error)
        && runAll(db, WORD_INDEXES, error);
}

} // namespace historyschema
