#include "engine/CookieFile.h"

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace CookieFile {

namespace {

QString identifierOf(const QString &name, const QString &domain, const QString &path)
{
    return name + QLatin1Char('\n') + domain + QLatin1Char('\n') + path;
}

std::optional<QSet<QString>> readCopy(const QString &copy)
{
    static int connections = 0;
    const QString connection = QStringLiteral("tarvolo-cookie-file-%1").arg(++connections);
    std::optional<QSet<QString>> found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(copy);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT name, host_key, path FROM cookies"))) {
                found.emplace();
                while (query.next())
                    found->insert(identifierOf(query.value(0).toString(), query.value(1).toString(),
                                               query.value(2).toString()));
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return found;
}

} // namespace

QString identifier(const QNetworkCookie &cookie)
{
    return identifierOf(QString::fromLatin1(cookie.name()), cookie.domain(), cookie.path());
}

std::optional<QSet<QString>> writtenCookies(const QString &storagePath)
{
    if (storagePath.isEmpty())
        return std::nullopt;
    for (const char *place : {"Cookies", "Network/Cookies"}) {
        const QString file = QDir(storagePath).filePath(QLatin1String(place));
        if (!QFile::exists(file))
            continue;
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("Cookies"));
        if (!copyDir.isValid() || !QFile::copy(file, copy))
            continue;
        if (std::optional<QSet<QString>> found = readCopy(copy))
            return found;
    }
    return std::nullopt;
}

} // namespace CookieFile
