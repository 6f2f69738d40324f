#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh folder that executableDir() reports while this object lives, so
// settings, lists and the engine's data land there instead of beside the
// test binary. Destruction removes the folder and restores the real one.
class TempExecutableDir
{
public:
    TempExecutableDir();
    ~TempExecutableDir();
    TempExecutableDir(const TempExecutableDir &) = delete;
    TempExecutableDir &operator=(const TempExecutableDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const;
    QString filePath(const QString &name) const;
    // Creates missing parent folders; false (with a warning) on failure.
    bool writeFile(const QString &name, const QByteArray &contents) const;
    QByteArray readFile(const QString &name) const; // empty if missing
    bool exists(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
