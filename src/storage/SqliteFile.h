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

// SQLite converts text to UTF-8 and takes a lone surrogate together with the
// unit after it, so "\uD800<x>" came back as "\uD800\uDC3Cx>". A page's title
// can hold such units; they are stored as U+FFFD, and the rest stays intact.
QString withoutLoneSurrogates(const QString &text);

// "what: the database's own words".
QString describe(const QString &what, const QSqlError &error);

} // namespace sqlitefile
