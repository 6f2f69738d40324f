#include "frame/DownloadRules.h"

#include <QDir>
#include <QFileInfo>

namespace DownloadRules {

bool asksForTarget(bool askForDownloads, bool fromContextMenu)
{
    return askForDownloads && !fromContextMenu;
}

QString dialogStartPath(const QString &downloadFolder, const QString &proposedPath)
{
    const QFileInfo proposed(proposedPath);
    const QString folder = downloadFolder.isEmpty() ? proposed.path() : downloadFolder;
    return QDir(folder).filePath(proposed.fileName());
}

bool isBlankTab(const QString &addressText, const QString &pageAddress)
{
    return addressText == QLatin1String("about:blank") || pageAddress.isEmpty()
           || pageAddress == QLatin1String("about:blank");
}

} // namespace DownloadRules
