/*
 * Helpers the browser's SQLite stores share to name, open and close their Qt database connections,
 * and to prepare text and error messages for SQLite. A store takes a unique name, opens its file
 * on that name with openInFolder, and gives the name back with close.
 */
#include "storage/SqliteFile.h"

#include <QAtomicInteger>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>

namespace sqlitefile {

QString uniqueConnectionName(const QString &store)
{
    // The counter is atomic, so stores on different threads can take names at the same time.
    // Example: "history" gives "tarvolo-history-1", and the next call, for any store, ends in 2.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("tarvolo-%1-%2").arg(store).arg(++counter);
}

bool openInFolder(const QString &connectionName, const QString &folder, const QString &fileName,
                  QString *filePath, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Cannot create the folder \"%1\"").arg(folder);
        return false;
    }
    *filePath = QDir(folder).filePath(fileName);
    // The connection is registered even when open() then fails; close() removes it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(*filePath);
    if (db.open())
        return true;
    *error = describe(QStringLiteral("Cannot open \"%1\"").arg(*filePath), db.lastError());
    return false;
}

void close(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString withoutLoneSurrogates(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

QString describe(const QString &what, const QSqlError &error)
{
    return QStringLiteral("%1: %2").arg(what, error.text());
}

} // namespace sqlitefile
