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
