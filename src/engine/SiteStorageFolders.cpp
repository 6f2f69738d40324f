/*
 * Removes what sites store in a profile's storage path in two steps. markSiteStorageForRemoval
 * writes an empty mark file. removeMarkedSiteStorage, given the same path, deletes the listed
 * folders only while that mark exists. The mark is the only state the two steps share, so it lasts
 * across runs until a removal succeeds.
 */
#include "engine/SiteStorageFolders.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString MARK_FILE = QStringLiteral("Remove Site Storage");

bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // A missing path counts as removed. A dangling link does not exist for QFileInfo but still has
    // to go, hence the second test.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link is removed itself, never followed into what it names.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

QStringList siteStorageFolderNames()
{
    return {QStringLiteral("Local Storage"), QStringLiteral("Session Storage"),
            QStringLiteral("IndexedDB"),     QStringLiteral("databases"),
            QStringLiteral("File System"),   QStringLiteral("Service Worker"),
            QStringLiteral("blob_storage"),  QStringLiteral("WebStorage"),
            QStringLiteral("QuotaManager"),  QStringLiteral("QuotaManager-journal")};
}

bool markSiteStorageForRemoval(const QString &storagePath, QString *error)
{
    if (storagePath.isEmpty()) {
        if (error)
            *error = QStringLiteral("no storage folder");
        return false;
    }
    QDir().mkpath(storagePath);
    return writeFileAtomically(QDir(storagePath).filePath(MARK_FILE), QByteArray(), error);
}

bool isSiteStorageMarkedForRemoval(const QString &storagePath)
{
    return !storagePath.isEmpty() && QFileInfo::exists(QDir(storagePath).filePath(MARK_FILE));
}

bool removeMarkedSiteStorage(const QString &storagePath, bool dropMark)
{
    if (!isSiteStorageMarkedForRemoval(storagePath))
        return true;
    const QDir dir(storagePath);
    bool removed = true;
    for (const QString &name : siteStorageFolderNames())
        removed = removeEntry(dir.filePath(name)) && removed;
    if (removed && dropMark)
        QFile::remove(dir.filePath(MARK_FILE));
    return removed;
}
