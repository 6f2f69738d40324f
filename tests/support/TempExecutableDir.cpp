#include "support/TempExecutableDir.h"

#include "platform/ExecutableDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempExecutableDir::TempExecutableDir()
{
    if (m_dir.isValid())
        setExecutableDirOverride(m_dir.path());
    else
        qWarning("TempExecutableDir: cannot create a temporary folder");
}

TempExecutableDir::~TempExecutableDir()
{
    setExecutableDirOverride(QString());
}

QString TempExecutableDir::path() const
{
    return m_dir.path();
}

QString TempExecutableDir::filePath(const QString &name) const
{
    return m_dir.filePath(name);
}

bool TempExecutableDir::writeFile(const QString &name, const QByteArray &contents) const
{
    const QString target = filePath(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(contents) != contents.size()) {
        qWarning("TempExecutableDir: cannot write %s", qPrintable(target));
        return false;
    }
    return true;
}

QByteArray TempExecutableDir::readFile(const QString &name) const
{
    QFile f(filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempExecutableDir::exists(const QString &name) const
{
    return QFileInfo::exists(filePath(name));
}
