#include "media/MediaPlayList.h"

#include <QFileInfo>

bool isMediaLink(const QString &entry)
{
    return entry.contains(QLatin1String("http"), Qt::CaseInsensitive);
}

QString localMediaAddress(const QString &path)
{
    // The page replaces spaces itself; everything else stays as the path has it.
    return QStringLiteral("file://") + QFileInfo(path).absoluteFilePath();
}

QStringList playListOf(const QStringList &entries)
{
    QStringList playList;
    for (const QString &entry : entries) {
        if (isMediaLink(entry))
            playList.append(entry);
        else if (!entry.isEmpty() && QFileInfo(entry).isFile())
            playList.append(localMediaAddress(entry));
    }
    return playList;
}
