#include "platform/ExecutableDir.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString executableDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

QString executablePath()
{
    return QCoreApplication::applicationFilePath();
}

QString pathBesideExecutable(const QString &fileName)
{
    return QDir(executableDir()).filePath(fileName);
}

void setExecutableDirOverride(const QString &dir)
{
    QString cleaned = dir;
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    overrideDir() = cleaned;
}
