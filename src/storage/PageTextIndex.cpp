/*
 * Keeps the visible text of history pages in the page_texts full-text table of the history file,
 * keyed by each address's row id, and searches it. It works through the history store's own
 * connection, looked up by name in Qt's connection registry. The constructor copies the store's
 * connection name and open state. remember() finds the address id and then replaces its text in
 * one transaction. find() turns the typed text into an index query, counts the matches, lists the
 * ranked ids and reads their address rows. Any failure leaves a message that errorString()
 * returns.
 */
#include "storage/PageTextIndex.h"

#include "storage/HistoryRanking.h"
#include "storage/HistoryRows.h"
#include "storage/SqliteFile.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>


struct PageTextIndex::Private
{
    QString connectionName; // the history store's
    mutable QString error;
    bool open = false;

    // The false argument looks the connection up without opening it, since the store has already
    // opened it.
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    // Returns false so that callers can return its result directly; the error field is mutable so
    // that const searches can record it too.
    bool fail(const QString &what, const QSqlError &sqlError) const
    {
        error = sqlitefile::describe(what, sqlError);
        return false;
    }
};

QList<HistoryMatch> PageTextIndex::failedSearch(const QSqlQuery &query) const
{
    d->fail(QStringLiteral("Cannot search the pages' texts"), query.lastError());
    return {};
}

PageTextIndex::PageTextIndex(const HistoryStore &store)
    : d(std::make_unique<Private>())
{
    // Only the name is kept, not the store, so the connection stays alive only as long as the
    // store does.
    d->connectionName = store.connectionName();
    d->open = store.isOpen();
    if (!d->open)
        d->error = store.errorString();
}

PageTextIndex::~PageTextIndex() = default;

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
    // The text is keyed by the address's row id, so an address that is not in the history is
    // refused instead of being stored.
    query.prepare(QStringLiteral("SELECT id FROM addresses WHERE url = ?"));
    query.addBindValue(sqlitefile::withoutLoneSurrogates(url));
    if (!query.exec())
        return d->fail(QStringLiteral("Cannot keep the page's text"), query.lastError());
    if (!query.next()) {
        d->error = QStringLiteral("The address is not in the history");
        return false;
    }
    const qint64 id = query.value(0).toLongLong();
    // Frees the SELECT statement so that none of it stays active while the transaction writes.
    query.finish();
    if (!db.transaction())
        return d->fail(QStringLiteral("Cannot keep the page's text"), db.lastError());
    // There is one text per address: the row with this id is deleted before the insert, and the
    // transaction keeps the old text if the insert fails.
    QSqlQuery remove(db), insert(db);
    remove.prepare(QStringLiteral("DELETE FROM page_texts WHERE rowid = ?"));
    remove.addBindValue(id);
    insert.prepare(QStringLiteral("INSERT INTO page_texts (rowid, text) VALUES (?, ?)"));
    insert.addBindValue(id);
    // Cutting comes before cleaning: a cut through a surrogate pair leaves a lone high surrogate,
    // which the cleaning then turns into U+FFFD. For example, a 250,000-character text is kept as
    // its first 100,000 characters.
    insert.addBindValue(sqlitefile::withoutLoneSurrogates(text.left(MAX_CHARACTERS)));
    if (remove.exec() && insert.exec() && db.commit())
        return true;
    // Reports the insert's error when it has one, otherwise the remove's error.
    d->fail(QStringLiteral("Cannot keep the page's text"), insert.lastError().isValid() ? insert.lastError() : remove.lastError());
    db.rollback();
    return false;
}

namespace {

// A last word shorter than this is looked for as a whole word: as the
// start of one, it would gather most words of the index.
constexpr int PREFIX_LENGTH = 3;

// The index query for the typed text: one token per word part (the index
// keeps no word positions, so "a.b" is looked for as the words "a" and "b").
// The words before the last are whole; the last one may be half typed.
QString queryOf(const QString &text)
{
    // The Unicode option lets letters beyond ASCII count as word characters; each run of other
    // characters splits a part.
    static const QRegularExpression notWord(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList parts;
    const historyranking::TypedWords words(text);
    for (const QString &word : words.words())
        parts << word.split(notWord, Qt::SkipEmptyParts);
    // Text made only of spaces or punctuation gives an empty query, which find() treats as nothing
    // to search for.
    if (parts.isEmpty())
        return {};
    // For "rust bor", "bor" is searched for as the start of a word; for "rust bo" or "rust bor "
    // (trailing space), every part is whole. text is non-empty here because parts is.
    const bool lastHalfTyped = !text.back().isSpace() && parts.last().size() >= PREFIX_LENGTH;
    QStringList phrases;
    for (qsizetype i = 0; i < parts.size(); ++i)
        phrases << historyranking::ftsPhrase(parts[i], lastHalfTyped && i == parts.size() - 1);
    return phrases.join(QLatin1Char(' '));
}

} // namespace

QList<HistoryMatch> PageTextIndex::find(const QString &text, int limit) const
{
    // Lone surrogates are replaced as they are in the stored text, so the query and the text
    // agree.
    const QString match = queryOf(sqlitefile::withoutLoneSurrogates(text));
    // A closed index, an empty query or a limit of zero or less returns an empty list without
    // setting an error.
    if (!d->open || match.isEmpty() || limit <= 0)
        return {};
    // Ranked as the history's own matches; only the rows listed are read.
    const QString index = QStringLiteral("page_texts");
    QSqlQuery count(d->database()), ranked(d->database()), rowById(d->database());
    for (QSqlQuery *query : {&count, &ranked, &rowById})
        query->setForwardOnly(true);
    if (!count.prepare(historyrows::countSql(index, historyrows::RANKED_MATCHES + 1)))
        return failedSearch(count);
    count.addBindValue(match);
    if (!count.exec() || !count.next())
        return failedSearch(count);
    const int matches = count.value(0).toInt();
    count.finish();
    // The ranked-ids query is built for the number of matches just counted.
    if (!ranked.prepare(historyrows::rankedIdsSql(index, matches)))
        return failedSearch(ranked);
    ranked.addBindValue(match);
    if (!ranked.exec())
        return failedSearch(ranked);
    if (!rowById.prepare(QStringLiteral("SELECT %1 FROM addresses WHERE id = ?").arg(historyrows::MATCH_COLUMNS)))
        return failedSearch(rowById);
    // The current time lets the ranking weigh visits by their age now.
    return historyrows::readRanked(ranked, rowById, limit, QDateTime::currentMSecsSinceEpoch());
}
