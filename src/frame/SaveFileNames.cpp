/*
 * Builds the names proposed for saved files from a prefix, a local time stamp and an extension,
 * and completes names the user typed without one.
 */
#include "frame/SaveFileNames.h"

#include <QFileInfo>

namespace SaveFileNames {

QString timeStamp(const QDateTime &localTime)
{
    return localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString proposedName(const SaveDialogSettings &settings, const QDateTime &localTime)
{
    return QString(settings.prefix) + timeStamp(localTime) + QLatin1Char('.')
           + QString(settings.defaultExt);
}

QString withDefaultExtension(const QString &fileName, const QString &defaultExt)
{
    // "page" with "html" becomes "page.html"; "page.txt" is kept as it is.
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + defaultExt;
}

} // namespace SaveFileNames
