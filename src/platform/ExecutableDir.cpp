#include "platform/ExecutableDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {
bool isSystemProgramFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    for (const QLatin1String root : {QLatin1String("/usr"), QLatin1String("/bin"), QLatin1String("/sbin")})
        if (clean == root || clean.startsWith(root + QLatin1Char('/')))
            return true;
    return false;
}
} // namespace

QString chooseDataDir(const QString &exeDir, bool exeDirWritable, const QString &xdgDataHome,
                      const QString &homeDir)
{
    if (exeDirWritable && !isSystemProgramFolder(exeDir))
        return exeDir;
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    const QString base = QDir::isAbsolutePath(xdgDataHome)
                             ? xdgDataHome
                             : QDir(homeDir).filePath(QStringLiteral(".local/share"));
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("tarvolo")));
}

bool isWritableFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info;
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || ::access(path.constData(), W_OK | X_OK) != 0)
        return false;
    const uid_t uid = ::geteuid();
    if (uid == info.st_uid)
        return info.st_mode & S_IWUSR;
    if (uid == 0) // root passes access() whatever the bits say
        return info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH);
    return true; // access() already weighed group and other bits
}

QString dataDir()
{
    const QString exeDir = executableDir();
    return chooseDataDir(exeDir, isWritableFolder(exeDir), qEnvironmentVariable("XDG_DATA_HOME"),
                         QDir::homePath());
}

QString pathInDataDir(const QString &fileName)
{
    return QDir(dataDir()).filePath(fileName);
}
