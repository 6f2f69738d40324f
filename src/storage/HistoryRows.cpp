/*
 * Turns a word index's matches into address box rows. countSql sizes the match, and rankedIdsSql
 * then chooses the index that orders the ids. readRanked looks up one full row per id, best first,
 * until the limit is reached.
 */
#include "storage/HistoryRows.h"

#include "storage/HistoryRanking.h"

#include <QSqlQuery>
#include <QVariant>

namespace historyrows {

const QString MATCH_COLUMNS = QStringLiteral("url, title, visit_count, typed_count, last_visit_ms, frecency");

QString countSql(const QString &index, int most)
{
    // The inner LIMIT stops the count at `most`, so a common word costs at most that many index
    // rows.
    return QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT %2)").arg(index).arg(most);
}

QString rankedIdsSql(const QString &index, int matches)
{
    // Few matches are sorted from the compact (id, frecency) index. For more, the frecency index
    // yields the ids best first, so readRanked can stop once it has its limit.
    const QString order = matches <= RANKED_MATCHES ? QStringLiteral("addresses_rank")
                                                    : QStringLiteral("addresses_by_frecency");
    return QStringLiteral("SELECT id FROM addresses INDEXED BY %1 WHERE id IN"
                          " (SELECT rowid FROM %2 WHERE %2 MATCH ?) ORDER BY frecency DESC")
        .arg(order, index);
}

HistoryMatch matchFrom(const QSqlQuery &row, qint64 nowMs)
{
    // In UTC: a local time would look up the time zone for every row.
    return {row.value(0).toString(),
            row.value(1).toString(),
            row.value(2).toInt(),
            row.value(3).toInt(),
            QDateTime::fromMSecsSinceEpoch(row.value(4).toLongLong(), Qt::UTC),
            historyranking::scoreAt(row.value(5).toDouble(), nowMs)};
}

QList<HistoryMatch> readRanked(QSqlQuery &rankedIds, QSqlQuery &rowById, int limit, qint64 nowMs,
                               const std::function<bool(const QString &title, const QString &url)> &keep)
{
    QList<HistoryMatch> found;
    while (found.size() < limit && rankedIds.next()) {
        rowById.bindValue(0, rankedIds.value(0));
        if (rowById.exec() && rowById.next()
            && (!keep || keep(rowById.value(1).toString(), rowById.value(0).toString())))
            found << matchFrom(rowById, nowMs);
        // Resets the shared row query so it can be bound again for the next id. The ranked query
        // is finished too, even when the limit stopped it early.
        rowById.finish();
    }
    rankedIds.finish();
    return found;
}

} // namespace historyrows
