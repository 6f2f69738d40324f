/*
 * Reads the block list and whitelist built into the program's resources, and on an install's first
 * start seeds the data folder with empty user lists and a subscription record. The two list
 * getters decode the built-in files through parseListData. provideDefaultListsOnFirstStart takes a
 * missing user-data folder as the sign of a first start, creates the data folder, writes each
 * absent list file empty, then writes the first-start record, and returns the first error it
 * meets.
 */
#include "blocking/DefaultLists.h"

#include "blocking/BlockListFile.h"
#include "blocking/FilterSubscriptions.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The list file as the build wrote it, in the lists' own file format.
QByteArray builtInListFile(const QString &name)
{
    QFile file(QStringLiteral(":/defaultlists/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList builtInList(const QString &name)
{
    QStringList entries;
    QString error;
    // A resource that is missing, unreadable or beyond the list limits gives an empty list, as an
    // empty file would; the error text is dropped.
    if (!parseListData(builtInListFile(name), entries, error))
        return {};
    return entries;
}

} // namespace

QStringList defaultBlockList()
{
    return builtInList(QStringLiteral("AdBlockURLs.txt"));
}

QStringList defaultWhitelist()
{
    return builtInList(QStringLiteral("AdBlockWhitelistURLs.txt"));
}

QString provideDefaultListsOnFirstStart(const QString &dataFolder, const QString &userDataFolder)
{
    if (QFileInfo::exists(userDataFolder))
        return {};
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(dataFolder));
    const QDir folder(dataFolder);
    // The user's own lists start empty, which switches the ad-blocker on;
    // EasyList and EasyPrivacy come as subscriptions, read with their meaning.
    for (const QString &name : {QStringLiteral("AdBlockURLs.txt"), QStringLiteral("AdBlockWhitelistURLs.txt")}) {
        const QString path = folder.filePath(name);
        // A dangling symbolic link fails exists() but is still skipped, so the write never puts a
        // file in place of a link.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        QString error;
        if (!writeFileAtomically(path, QByteArray(), &error))
            return error;
    }
    const QString record = QDir(folder.filePath(QStringLiteral("Filter Lists"))).filePath(QStringLiteral("Subscriptions.json"));
    if (QFileInfo::exists(record) || QFileInfo(record).isSymLink())
        return {};
    QString error;
    if (!FilterSubscriptions::writeRecord(record, FilterSubscriptions::firstStartRecord(), &error))
        return error;
    return {};
}
