#pragma once

#include <QString>

class QSqlError;

// The parts the browser's SQLite stores share: each store opens its file on a
// connection of its own, named so that no two stores (or two instances of
// one, as in tests) ever share it.
namespace sqlitefile {

// A connection name no other connection of this process has.
QString uniqueConnectionName(const QString &store);

// Makes `folder` and opens `fileName` in it on `connectionName`. `filePath`
// receives the file's path; on failure `error` says why, for the user.
bool openInFolder(const QString &connectionName, const QString &folder, const QString &fileName,
                  QString *filePath, QString *error);

// Closes the file and removes its connection.
void close(const QString &connectionName);

// "what: the database's own words".
QString describe(const QString &what, const QSqlError &error);

} // namespace sqlitefile
