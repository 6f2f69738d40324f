#include "storage/PageTextIndex.h"

#include "storage/HistoryRanking.h"
#include "storage/HistorySchema.h"
#include "storage/SqliteFile.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>


struct PageTextIndex::Private
{
    QString connectionName = sqlitefile::uniqueConnectionName(QStringLiteral("pagetext"));
    QString filePath;
    mutable QString error;
    bool open = false;

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    bool fail(const QString &what, const QSqlError &sqlError) const
    {
        error = sqlitefile::describe(what, sqlError);
        return false;
    }

    bool openFile(const QString &folder)
    {
        if (!sqlitefile::openInFolder(connectionName, folder, HistoryStore::FILE_NAME, &filePath, &error))
            return false;
        QSqlDatabase db = database();
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA busy_timeout=5000")) || !pragma.exec(QStringLiteral("PRAGMA secure_delete=ON")))
            return fail(QStringLiteral("History file \"%1\"").arg(filePath), pragma.lastError());
        QString schemaError;
        if (historyschema::prepare(db, &schemaError))
            return true;
        error = QStringLiteral("History file \"%1\": %2").arg(filePath, schemaError);
        return false;
    }
};

PageTextIndex::PageTextIndex(const QString &folder)
    : d(std::make_unique<Private>())
{
    d->open = d->openFile(folder);
}

PageTextIndex::~PageTextIndex()
{
    sqlitefile::close(d->connectionName);
}

bool PageTextIndex::isOpen() const
{
    return d->open;
}

QString PageTextIndex::errorString() const
{
    return d->error;
}

bool PageTextIndex::remember(const QString &url, const QString &text)
{
    if (!d->open) {
        d->error = QStringLiteral("The history file is not open");
        return false;
    }
    QSqlDatabase db = d->database();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id FROM addresses WHERE url = ?"));
    query.addBindValue(sqlitefile::withoutLoneSurrogates(url));
    if (!query.exec())
        return d->fail(QStringLiteral("Cannot keep the page's text"), query.lastError());
    if (!query.next()) {
        d->error = QStringLiteral("The address is not in the history");
        return false;
    }
    const qint64 id = query.value(0).toLongLong();
    query.finish();
    if (!db.transaction())
        return d->fail(QStringLiteral("Cannot keep the page's text"), db.lastError());
    QSqlQuery remove(db), insert(db);
    remove.prepare(QStringLiteral("DELETE FROM page_texts WHERE rowid = ?"));
    remove.addBindValue(id);
    insert.prepare(QStringLiteral("INSERT INTO page_texts (rowid, text) VALUES (?, ?)"));
    insert.addBindValue(id);
    insert.addBindValue(sqlitefile::withoutLoneSurrogates(text.left(MAX_CHARACTERS)));
    if (remove.exec() && insert.exec() && db.commit())
        return true;
    d->fail(QStringLiteral("Cannot keep the page's text"), insert.lastError().isValid() ? insert.lastError() : remove.lastError());
    db.rollback();
    return false;
}

QList<HistoryMatch> PageTextIndex::find(const QString &text, int limit) const
{
    QList<HistoryMatch> found;
    const historyranking::TypedWords words(sqlitefile::withoutLoneSurrogates(text));
    if (!d->open || words.isEmpty() || limit <= 0)
        return found;
    QStringList phrases;
    // One token each: the index keeps no word positions, so "a.b" is
    // looked for as a word starting "a" and one starting "b".
    static const QRegularExpression notWord(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &word : words.words())
        for (const QString &part : word.split(notWord, Qt::SkipEmptyParts))
            phrases << historyranking::ftsPhrase(part, true);
    if (phrases.isEmpty())
        return found;
    QSqlQuery query(d->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT url, title, visit_count, typed_count, last_visit_ms, frecency FROM addresses"
                                 " WHERE id IN (SELECT rowid FROM page_texts WHERE page_texts MATCH ?)"
                                 " ORDER BY frecency DESC LIMIT %1")
                      .arg(limit));
    query.addBindValue(phrases.join(QLatin1Char(' ')));
    if (!query.exec()) {
        d->fail(QStringLiteral("Cannot search the pages' texts"), query.lastError());
        return found;
    }
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    while (query.next())
        found << HistoryMatch{query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                              query.value(3).toInt(), QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong()),
                              historyranking::scoreAt(query.value(5).toDouble(), nowMs)};
    return found;
}
