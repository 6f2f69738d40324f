#include "media/MediaPlayList.h"

#include <QFileInfo>
#include <QUrl>

bool isMediaLink(const QString &entry)
{
    return entry.contains(QLatin1String("http"), Qt::CaseInsensitive);
}

QString localMediaAddress(const QString &path)
{
    // "#", "?" and "%" in a file name would end the path or start an escape:
    // they are encoded. Spaces and other letters stay readable in the list
    // (the page encodes spaces itself).
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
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
