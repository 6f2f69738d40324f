/*
 * Helpers over dictionary file names and the custom-words text. They find the dictionary folder,
 * list and choose languages, and rebuild the custom-words contents in memory, touching the disk
 * only to list folders.
 */
#include "engine/SpellLanguages.h"

#include <QDir>
#include <QFileInfo>

namespace SpellLanguages {

QString languageOfDictionaryFile(const QString &baseName)
{
    QString language = baseName;
    return language.replace(QLatin1Char('_'), QLatin1Char('-'));
}

QStringList installedLanguages(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QStringList languages;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files, QDir::Name))
        languages << file.completeBaseName();
    return languages;
}

QString dictionaryFolder(const QString &executableFolder)
{
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QDir exe(executableFolder);
    for (const QString &candidate : {exe.filePath(FOLDER_NAME), exe.filePath(QStringLiteral("../") + FOLDER_NAME),
                                      exe.filePath(QStringLiteral("../share/tarvolo/") + FOLDER_NAME)}) {
        if (!installedLanguages(candidate).isEmpty())
            return QDir::cleanPath(candidate);
    }
    return {};
}

QString chooseLanguage(const QStringList &installed, const QString &chosen, const QString &systemName)
{
    if (installed.isEmpty())
        return {};
    if (!chosen.isEmpty() && installed.contains(chosen))
        return chosen;
    const QString system = languageOfDictionaryFile(systemName);
    for (const QString &language : installed)
        if (language.compare(system, Qt::CaseInsensitive) == 0)
            return language;
    // For system "de_AT" with installed [de-DE, en-US], the exact pass finds no "de-AT", and this
    // language-only pass returns de-DE.
    const QString systemLanguage = system.section(QLatin1Char('-'), 0, 0);
    for (const QString &language : installed)
        if (language.section(QLatin1Char('-'), 0, 0).compare(systemLanguage, Qt::CaseInsensitive) == 0)
            return language;
    return installed.first();
}

bool isAcceptableCustomWord(const QString &word)
{
    return !word.isEmpty() && word == word.trimmed() && !word.contains(QLatin1Char('\n'))
        && !word.contains(QLatin1Char('\r')) && word.toUtf8().size() < 100;
}

QByteArray withCustomWord(const QByteArray &file, const QString &word)
{
    QList<QByteArray> lines;
    // Lines are trimmed and blank ones dropped, so carriage returns and empty lines vanish. Adding
    // "foo" to the lines foo, blank, bar yields foo and bar once each, every line ending in a
    // newline. An empty file splits into one empty line and yields just the word.
    for (const QByteArray &line : file.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // A checksum line of an older file would no longer match the words.
        if (!trimmed.isEmpty() && !trimmed.startsWith("checksum_v1"))
            lines << trimmed;
    }
    const QByteArray added = word.toUtf8();
    if (!lines.contains(added))
        lines << added;
    QByteArray out;
    for (const QByteArray &line : lines)
        out += line + '\n';
    return out;
}

} // namespace SpellLanguages
