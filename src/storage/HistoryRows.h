#pragma once

#include "storage/HistoryStore.h"

#include <QList>
#include <QString>

#include <functional>

class QSqlQuery;

// Reading the history's addresses as the address box lists them; shared by
// the history's own searches and those of the pages' texts, which look in
// the same file.
namespace historyrows {

// Up to this many matches of a word index are ranked all at once by the
// rank index (ids and frecencies only); more are found sooner by walking the
// best addresses first, keeping those the word index gives.
constexpr int RANKED_MATCHES = 400;

// How many addresses `index` (a word index whose rows are keyed by address
// id) gives for the MATCH bound to it, counting up to `most`.
QString countSql(const QString &index, int most);
// The ids of the addresses `index` gives for the MATCH bound to it, best
// first, for `matches` of them (as countSql() counted).
QString rankedIdsSql(const QString &index, int matches);

// The columns matchFrom() reads, in its order.
extern const QString MATCH_COLUMNS;

HistoryMatch matchFrom(const QSqlQuery &row, qint64 nowMs);

// Steps through `rankedIds` (a query whose first column is an address's id,
// best first) and reads the rows of up to `limit` addresses that `keep`
// takes (every one when it is empty), so that only the rows listed are read
// from the file: the ids alone come from an index.
QList<HistoryMatch> readRanked(QSqlQuery &rankedIds, QSqlQuery &rowById, int limit, qint64 nowMs,
                               const std::function<bool(const QString &title, const QString &url)> &keep = {});

} // namespace historyrows
