#include "blocking/DefaultLists.h"

#include "blocking/BlockListFile.h"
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
    // The files are copied as they are: decoding a hundred thousand entries
    // only to encode them again would hold back the first start.
    const QByteArray blockList = builtInListFile(QStringLiteral("AdBlockURLs.txt"));
    if (blockList.isEmpty()) // built without filter lists: nothing worth switching on
        return {};
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(dataFolder));
    const QDir folder(dataFolder);
    const std::pair<QString, QByteArray> lists[] = {
        {QStringLiteral("AdBlockURLs.txt"), blockList},
        {QStringLiteral("AdBlockWhitelistURLs.txt"), builtInListFile(QStringLiteral("AdBlockWhitelistURLs.txt"))},
    };
    for (const auto &[name, bytes] : lists) {
        const QString path = folder.filePath(name);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        QString error;
        if (!writeFileAtomically(path, bytes, &error))
            return error;
    }
    return {};
}
