#include "blocking/DefaultLists.h"

#include "blocking/BlockListFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QStringList builtInList(const QString &name)
{
    QFile file(QStringLiteral(":/defaultlists/") + name);
    QStringList entries;
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !parseListData(file.readAll(), entries, error))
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
    const QStringList blockList = defaultBlockList();
    if (blockList.isEmpty()) // built without filter lists: nothing worth switching on
        return {};
    if (!QDir().mkpath(dataFolder))
        return QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(dataFolder));
    const QDir folder(dataFolder);
    const std::pair<QString, QStringList> lists[] = {
        {QStringLiteral("AdBlockURLs.txt"), blockList},
        {QStringLiteral("AdBlockWhitelistURLs.txt"), defaultWhitelist()},
    };
    for (const auto &[name, entries] : lists) {
        const QString path = folder.filePath(name);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        QString error;
        if (!writeListFile(path, entries, &error))
            return error;
    }
    return {};
}
