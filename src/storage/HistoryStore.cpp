#include "storage/HistoryStore.h"

#include "storage/HistoryRanking.h"
#include "storage/HistoryRows.h"
#include "storage/HistorySchema.h"
#include "storage/SqliteFile.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <limits>

namespace {

using historyrows::MATCH_COLUMNS;

// Above this many addresses holding the typed words, the matches are
// common enough that walking the addresses best first finds `limit` of
// them sooner than ranking every one.
constexpr int SPARSE_MATCHES = 2000;

// The most addresses that walk looks at: common words find their matches
// long before; a short word the index cannot tell apart from a common one
// ("q-" looks like "q" to it) is then looked for among the best ranked only,
// so that no keystroke stalls the window.
constexpr int WALKED_ADDRESSES = 5000;

// Visits expired per transaction: a recording on the main thread waits at
// most for one such step.
constexpr int EXPIRY_STEP = 100;

QString storable(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : sqlitefile::withoutLoneSurrogates(text);
}

// A LIKE pattern that finds `text` anywhere, with its own wildcards taken
// literally ("\\" is the escape character of the query).
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

bool hasWordCharacter(const QString &word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// What one expiry step takes from an address.
struct ExpiredVisits
{
    int visits = 0;
    int typed = 0;
};

struct HistoryStore::Private
{
    QString connectionName = sqlitefile::uniqueConnectionName(QStringLiteral("history"));
    QString filePath;
    mutable QString error;
    bool open = false;
    // Prepared once each: recording a visit is a few bound executions.
    mutable std::map<QString, std::unique_ptr<QSqlQuery>> prepared;

    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    bool fail(const QString &what, const QSqlError &sqlError) const
    {
        error = sqlitefile::describe(what, sqlError);
        return false;
    }

    bool failClosed() const
    {
        error = QStringLiteral("The history file is not open");
        return false;
    }

    bool exec(const QString &sql)
    {
        QSqlQuery query(database());
        return query.exec(sql) || fail(QStringLiteral("History file \"%1\"").arg(filePath), query.lastError());
    }

    // The query for `sql`, prepared on first use; nullptr (with `error`) when
    // it does not prepare.
    QSqlQuery *statement(const QString &sql) const
    {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            auto query = std::make_unique<QSqlQuery>(database());
            query->setForwardOnly(true);
            if (!query->prepare(sql)) {
                fail(QStringLiteral("History file \"%1\"").arg(filePath), query->lastError());
                return nullptr;
            }
            it = prepared.emplace(sql, std::move(query)).first;
        }
        return it->second.get();
    }

    // Runs `sql` with `values` bound in order; nullptr (with `error`) on failure.
    QSqlQuery *run(const QString &sql, const QVariantList &values) const
    {
        QSqlQuery *query = statement(sql);
        if (!query)
            return nullptr;
        for (int i = 0; i < values.size(); ++i)
            query->bindValue(i, values.at(i));
        if (query->exec())
            return query;
        fail(QStringLiteral("History file \"%1\"").arg(filePath), query->lastError());
        return nullptr;
    }

    bool openFile(const QString &folder)
    {
        if (!sqlitefile::openInFolder(connectionName, folder, HistoryStore::FILE_NAME, &filePath, &error))
            return false;
        QSqlDatabase db = database();
        // WAL with normal syncing keeps a visit to an append without a flush
        // to disk on every page load; a crash can lose the last visits but
        // never corrupts the file. The expiry writes from a thread of its
        // own, so a writer waits a little for the other instead of failing.
        if (!exec(QStringLiteral("PRAGMA busy_timeout=5000")) || !exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            || !exec(QStringLiteral("PRAGMA secure_delete=ON")) || !exec(QStringLiteral("PRAGMA synchronous=NORMAL"))
            || !exec(QStringLiteral("PRAGMA cache_size=-16000")) || !exec(QStringLiteral("PRAGMA temp_store=MEMORY")))
            return false;
        QString schemaError;
        if (historyschema::prepare(db, &schemaError))
            return true;
        error = QStringLiteral("History file \"%1\": %2").arg(filePath, schemaError);
        return false;
    }

    void close()
    {
        prepared.clear();
        sqlitefile::close(connectionName);
    }

    bool inTransaction(const std::function<bool()> &work)
    {
        QSqlDatabase db = database();
        if (!db.transaction())
            return fail(QStringLiteral("History file \"%1\"").arg(filePath), db.lastError());
        if (work() && db.commit())
            return true;
        if (error.isEmpty())
            error = sqlitefile::describe(QStringLiteral("History file \"%1\"").arg(filePath), db.lastError());
        db.rollback();
        return false;
    }

    bool indexAddress(qint64 id, const QString &title, const QString &url)
    {
        const QString place = historyranking::placeOf(url);
        return run(QStringLiteral("INSERT INTO address_words (rowid, title, place) VALUES (?, ?, ?)"), {id, title, place})
            && run(QStringLiteral("INSERT INTO address_trigrams (rowid, title, place) VALUES (?, ?, ?)"),
                   {id, title, place});
    }

    bool unindexAddress(qint64 id)
    {
        return run(QStringLiteral("DELETE FROM address_words WHERE rowid = ?"), {id})
            && run(QStringLiteral("DELETE FROM address_trigrams WHERE rowid = ?"), {id})
            && run(QStringLiteral("DELETE FROM page_texts WHERE rowid = ?"), {id});
    }

    bool retitleAddress(qint64 id, const QString &title)
    {
        return run(QStringLiteral("UPDATE address_words SET title = ? WHERE rowid = ?"), {title, id})
            && run(QStringLiteral("UPDATE address_trigrams SET title = ? WHERE rowid = ?"), {title, id});
    }

    // The address's row, made when it is new.
    std::optional<qint64> addressFor(const QString &url, const QString &title, qint64 visitedMs, VisitKind kind)
    {
        QSqlQuery *found = run(QStringLiteral("SELECT id, title, frecency FROM addresses WHERE url = ?"), {url});
        if (!found)
            return std::nullopt;
        const bool typed = kind == VisitKind::Typed;
        if (found->next()) {
            const qint64 id = found->value(0).toLongLong();
            const bool retitled = !title.isEmpty() && title != found->value(1).toString();
            const double frecency = historyranking::frecencyWithVisit(found->value(2).toDouble(), visitedMs, kind);
            found->finish();
            if (!run(QStringLiteral("UPDATE addresses SET visit_count = visit_count + 1, typed_count = typed_count + ?,"
                                    " last_visit_ms = max(last_visit_ms, ?), frecency = ?,"
                                    " title = CASE WHEN ? THEN ? ELSE title END WHERE id = ?"),
                     {typed ? 1 : 0, visitedMs, frecency, retitled, title, id})
                || (retitled && !retitleAddress(id, title)))
                return std::nullopt;
            return id;
        }
        found->finish();
        QSqlQuery *insert = run(QStringLiteral("INSERT INTO addresses (url, title, visit_count, typed_count,"
                                               " last_visit_ms, frecency) VALUES (?, ?, 1, ?, ?, ?)"),
                                {url, title, typed ? 1 : 0, visitedMs,
                                 historyranking::frecencyWithVisit(std::nullopt, visitedMs, kind)});
        if (!insert)
            return std::nullopt;
        const qint64 id = insert->lastInsertId().toLongLong();
        if (!indexAddress(id, title, url))
            return std::nullopt;
        return id;
    }

    // Takes expired visits off an address's counts, or the address when it
    // has none left. Its latest visit is newer than any expired one, and
    // the ranking keeps their share: at the expiry's age a visit weighs an
    // eighth of a new one at most, and reading every visit of a much visited
    // address again would hold the file for long.
    bool forgetVisitsOf(qint64 id, const ExpiredVisits &gone)
    {
        QSqlQuery *left = run(QStringLiteral("UPDATE addresses SET visit_count = visit_count - ?,"
                                             " typed_count = max(typed_count - ?, 0) WHERE id = ? RETURNING visit_count"),
                              {gone.visits, gone.typed, id});
        if (!left)
            return false;
        const bool none = left->next() && left->value(0).toInt() <= 0;
        left->finish();
        return !none || (run(QStringLiteral("DELETE FROM addresses WHERE id = ?"), {id}) && unindexAddress(id));
    }

    // Counts, latest visit and ranking of an address anew from its visits;
    // an address left without visits goes.
    bool refreshAddress(qint64 id)
    {
        QSqlQuery *visits = run(QStringLiteral("SELECT visited_ms, kind FROM visits WHERE address_id = ?"), {id});
        if (!visits)
            return false;
        int count = 0, typed = 0;
        qint64 last = 0;
        std::optional<double> frecency;
        while (visits->next()) {
            const qint64 ms = visits->value(0).toLongLong();
            const auto kind = static_cast<VisitKind>(visits->value(1).toInt());
            ++count;
            typed += kind == VisitKind::Typed ? 1 : 0;
            last = count == 1 ? ms : std::max(last, ms);
            frecency = historyranking::frecencyWithVisit(frecency, ms, kind);
        }
        visits->finish();
        if (count == 0)
            return run(QStringLiteral("DELETE FROM addresses WHERE id = ?"), {id}) && unindexAddress(id);
        return run(QStringLiteral("UPDATE addresses SET visit_count = ?, typed_count = ?, last_visit_ms = ?,"
                                  " frecency = ? WHERE id = ?"),
                   {count, typed, last, *frecency, id});
    }

    // The word index that answers the typed words and its query: the
    // trigram index for the words of three or more characters, else the
    // word index for the short ones; nothing when neither can.
    static std::optional<std::pair<QString, QString>> indexQuery(const historyranking::TypedWords &words)
    {
        QStringList longPhrases, shortPhrases;
        for (const QString &word : words.words()) {
            if (word.size() >= historyranking::TypedWords::SUBSTRING_LENGTH)
                longPhrases << historyranking::ftsPhrase(word, false);
            else if (hasWordCharacter(word))
                shortPhrases << historyranking::ftsPhrase(word, true);
        }
        if (!longPhrases.isEmpty())
            return std::pair{QStringLiteral("address_trigrams"), longPhrases.join(QLatin1Char(' '))};
        if (!shortPhrases.isEmpty())
            return std::pair{QStringLiteral("address_words"), shortPhrases.join(QLatin1Char(' '))};
        return std::nullopt;
    }

    // How many addresses the word index gives for `match`, counting up to
    // `most` at most; -1 when it cannot tell.
    int countIndexed(const QString &index, const QString &match, int most) const
    {
        QSqlQuery *count = run(historyrows::countSql(index, most), {match});
        const int counted = count && count->next() ? count->value(0).toInt() : -1;
        if (count)
            count->finish();
        return counted;
    }

    // The best `limit` addresses among those the word index gives, or
    // nothing when more than SPARSE_MATCHES hold the words (or the index
    // cannot tell). The index narrows; the typed words decide.
    std::optional<QList<HistoryMatch>> bestIndexed(const historyranking::TypedWords &words, int limit,
                                                   qint64 nowMs) const
    {
        const std::optional<std::pair<QString, QString>> query = indexQuery(words);
        if (!query)
            return std::nullopt;
        const auto &[index, match] = *query;
        const int candidates = countIndexed(index, match, SPARSE_MATCHES + 1);
        if (candidates < 0 || candidates > SPARSE_MATCHES)
            return std::nullopt;
        QSqlQuery *ranked = run(historyrows::rankedIdsSql(index, candidates), {match});
        if (!ranked)
            return std::nullopt;
        QSqlQuery *rowById = statement(QStringLiteral("SELECT %1 FROM addresses WHERE id = ?").arg(MATCH_COLUMNS));
        if (!rowById)
            return std::nullopt;
        return historyrows::readRanked(*ranked, *rowById, limit, nowMs, [&](const QString &title, const QString &url) {
            return words.matches(title, historyranking::placeOf(url));
        });
    }

    // Whether at most SPARSE_MATCHES addresses hold the trigram phrase.
    bool fewAddressesHold(const QString &phrase) const
    {
        const int holding = countIndexed(QStringLiteral("address_trigrams"), phrase, SPARSE_MATCHES + 1);
        return holding >= 0 && holding <= SPARSE_MATCHES;
    }

    // Walks the addresses best first until `limit` of them match (among the
    // first WALKED_ADDRESSES).
    QList<HistoryMatch> bestMatchingInOrder(const historyranking::TypedWords &words, int limit, qint64 nowMs) const
    {
        QList<HistoryMatch> found;
        QSqlQuery *rows = run(QStringLiteral("SELECT %1 FROM addresses ORDER BY frecency DESC LIMIT %2")
                                  .arg(MATCH_COLUMNS)
                                  .arg(WALKED_ADDRESSES),
                              {});
        if (!rows)
            return found;
        while (found.size() < limit && rows->next()) {
            const QString url = rows->value(0).toString();
            const QString title = rows->value(1).toString();
            if (words.matches(title, historyranking::placeOf(url)))
                found << historyrows::matchFrom(*rows, nowMs);
        }
        rows->finish();
        return found;
    }
};

HistoryStore::HistoryStore(const QString &folder)
    : d(std::make_unique<Private>())
{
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

QString HistoryStore::connectionName() const
{
    return d->connectionName;
}

bool HistoryStore::record(const QString &url, const QString &title, const QDateTime &visited, VisitKind kind)
{
    if (!d->open)
        return d->failClosed();
    if (url.isEmpty() || !visited.isValid()) {
        d->error = url.isEmpty() ? QStringLiteral("A visit needs an address")
                                 : QStringLiteral("A visit needs a valid time");
        return false;
    }
    const QString address = storable(url);
    const QString caption = storable(title);
    const qint64 visitedMs = visited.toMSecsSinceEpoch();
    d->error.clear();
    const bool recorded = d->inTransaction([&] {
        const std::optional<qint64> id = d->addressFor(address, caption, visitedMs, kind);
        return id
            && d->run(QStringLiteral("INSERT INTO visits (address_id, visited_ms, kind) VALUES (?, ?, ?)"),
                      {*id, visitedMs, int(kind)});
    });
    if (!recorded)
        d->error = QStringLiteral("Cannot record the visit: ") + d->error;
    return recorded;
}

QList<HistoryMatch> HistoryStore::suggest(const QString &text, int limit) const
{
    const historyranking::TypedWords words(sqlitefile::withoutLoneSurrogates(text));
    if (!d->open || words.isEmpty() || limit <= 0)
        return {};
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (std::optional<QList<HistoryMatch>> indexed = d->bestIndexed(words, limit, nowMs))
        return *indexed;
    return d->bestMatchingInOrder(words, limit, nowMs);
}

void HistoryStore::warmSuggestions() const
{
    if (!d->open)
        return;
    for (const QString &index : {QStringLiteral("addresses_rank"), QStringLiteral("addresses_by_frecency")}) {
        if (QSqlQuery *scan = d->run(QStringLiteral("SELECT count(*) FROM addresses INDEXED BY %1").arg(index), {}))
            scan->finish();
    }
}

bool HistoryStore::removeAddress(const QString &url)
{
    if (!d->open)
        return d->failClosed();
    d->error.clear();
    bool found = false;
    const bool removed = d->inTransaction([&] {
        QSqlQuery *row = d->run(QStringLiteral("SELECT id FROM addresses WHERE url = ?"), {storable(url)});
        if (!row)
            return false;
        found = row->next();
        if (!found) {
            d->error = QStringLiteral("The address is not in the history");
            return false;
        }
        const qint64 id = row->value(0).toLongLong();
        row->finish();
        return d->run(QStringLiteral("DELETE FROM visits WHERE address_id = ?"), {id})
            && d->run(QStringLiteral("DELETE FROM addresses WHERE id = ?"), {id}) && d->unindexAddress(id);
    });
    return removed && found;
}

QList<HistoryMatch> HistoryStore::mostVisited(int count, const std::function<bool(const QString &)> &skip) const
{
    QList<HistoryMatch> pages;
    if (!d->open || count <= 0)
        return pages;
    QSqlQuery *rows = d->run(
        QStringLiteral("SELECT %1 FROM addresses ORDER BY visit_count DESC, last_visit_ms DESC").arg(MATCH_COLUMNS), {});
    if (!rows)
        return pages;
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    while (pages.size() < count && rows->next()) {
        if (!skip || !skip(rows->value(0).toString()))
            pages << historyrows::matchFrom(*rows, nowMs);
    }
    rows->finish();
    return pages;
}

HistoryPage HistoryStore::visits(const QString &text, const std::optional<HistoryCursor> &before, int limit) const
{
    HistoryPage page;
    if (!d->open || limit <= 0)
        return page;
    QStringList conditions;
    QVariantList values;
    if (!text.isEmpty()) {
        conditions << QStringLiteral("(a.title LIKE ? ESCAPE '\\' OR a.url LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(sqlitefile::withoutLoneSurrogates(text));
        values << pattern << pattern;
    }
    if (before) {
        conditions << QStringLiteral("(v.visited_ms, v.id) < (?, ?)");
        values << before->visitedMs << before->id;
    }
    // A text few addresses hold is looked for through the trigram index,
    // address first, so that a rare word does not walk every visit; a
    // common one is found soon enough walking the visits newest first.
    const QString phrase = historyranking::ftsPhrase(sqlitefile::withoutLoneSurrogates(text), false);
    const bool addressFirst = text.size() >= historyranking::TypedWords::SUBSTRING_LENGTH
        && d->fewAddressesHold(phrase);
    if (addressFirst) {
        conditions << QStringLiteral("a.id IN (SELECT rowid FROM address_trigrams WHERE address_trigrams MATCH ?)");
        values << phrase;
    }
    const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QString tables = addressFirst ? QStringLiteral("addresses a CROSS JOIN visits v ON v.address_id = a.id")
                                        : QStringLiteral("visits v JOIN addresses a ON a.id = v.address_id");
    QSqlQuery query(d->database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT v.id, a.url, a.title, v.visited_ms FROM ") + tables
                       + where + QStringLiteral(" ORDER BY v.visited_ms DESC, v.id DESC LIMIT %1").arg(limit + 1))) {
        d->fail(QStringLiteral("Cannot read the history"), query.lastError());
        return page;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        d->fail(QStringLiteral("Cannot read the history"), query.lastError());
        return page;
    }
    while (query.next()) {
        if (page.visits.size() == limit) {
            const HistoryEntry &last = page.visits.constLast();
            page.older = HistoryCursor{last.visited.toMSecsSinceEpoch(), last.id};
            break;
        }
        page.visits.append({query.value(1).toString(), query.value(2).toString(),
                            QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong()), query.value(0).toLongLong()});
    }
    return page;
}

QList<HistoryEntry> HistoryStore::entries() const
{
    return visits({}, std::nullopt, std::numeric_limits<int>::max() - 1).visits;
}

QStringList HistoryStore::origins() const
{
    QStringList origins;
    if (!d->open)
        return origins;
    QSqlQuery *rows = d->run(
        QStringLiteral("WITH parts AS (SELECT substr(url, 1, instr(url, '://') + 2) AS scheme,"
                       " substr(url, instr(url, '://') + 3) AS rest FROM addresses WHERE instr(url, '://') > 1)"
                       " SELECT DISTINCT scheme || CASE WHEN instr(rest, '/') > 0"
                       " THEN substr(rest, 1, instr(rest, '/') - 1) ELSE rest END FROM parts"),
        {});
    while (rows && rows->next())
        origins << rows->value(0).toString();
    if (rows)
        rows->finish();
    return origins;
}

bool HistoryStore::remove(qint64 id)
{
    if (!d->open)
        return d->failClosed();
    d->error.clear();
    return d->inTransaction([&] {
        QSqlQuery *row = d->run(QStringLiteral("SELECT address_id FROM visits WHERE id = ?"), {id});
        if (!row)
            return false;
        if (!row->next()) {
            d->error = QStringLiteral("There is no such visit");
            return false;
        }
        const qint64 address = row->value(0).toLongLong();
        row->finish();
        return d->run(QStringLiteral("DELETE FROM visits WHERE id = ?"), {id}) && d->refreshAddress(address);
    });
}

qint64 HistoryStore::expireVisitsBefore(const QDateTime &cutoff)
{
    if (!d->open) {
        d->failClosed();
        return -1;
    }
    const qint64 cutoffMs = cutoff.toMSecsSinceEpoch();
    qint64 expired = 0;
    for (;;) {
        int step = 0;
        d->error.clear();
        const bool done = d->inTransaction([&] {
            QSqlQuery *oldest = d->run(QStringLiteral("SELECT id, address_id, kind FROM visits WHERE visited_ms < ?"
                                                      " ORDER BY visited_ms LIMIT %1")
                                           .arg(EXPIRY_STEP),
                                       {cutoffMs});
            if (!oldest)
                return false;
            QList<qint64> visitIds;
            QHash<qint64, ExpiredVisits> byAddress;
            while (oldest->next()) {
                visitIds << oldest->value(0).toLongLong();
                ExpiredVisits &gone = byAddress[oldest->value(1).toLongLong()];
                ++gone.visits;
                gone.typed += static_cast<VisitKind>(oldest->value(2).toInt()) == VisitKind::Typed ? 1 : 0;
            }
            oldest->finish();
            for (qint64 visit : visitIds)
                if (!d->run(QStringLiteral("DELETE FROM visits WHERE id = ?"), {visit}))
                    return false;
            for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it)
                if (!d->forgetVisitsOf(it.key(), it.value()))
                    return false;
            step = int(visitIds.size());
            return true;
        });
        if (!done)
            return -1;
        expired += step;
        if (step < EXPIRY_STEP)
            return expired;
    }
}

bool HistoryStore::clear()
{
    if (!d->open)
        return d->failClosed();
    d->error.clear();
    // Cleared visits must not stay readable in the file or its log: deleted
    // pages are zeroed (secure_delete), the word indexes are dropped whole
    // (their segments would keep the words otherwise) and the log is emptied
    // into the file.
    d->prepared.clear();
    const bool cleared = d->inTransaction([&] {
        QString schemaError;
        QSqlDatabase db = d->database();
        if (!historyschema::recreateWordIndexes(db, &schemaError)) {
            d->error = schemaError;
            return false;
        }
        return d->exec(QStringLiteral("DELETE FROM visits")) && d->exec(QStringLiteral("DELETE FROM addresses"));
    });
    return cleared && d->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}
