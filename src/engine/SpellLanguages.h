#pragma once

#include <QString>
#include <QStringList>

// Which spelling dictionaries the browser has and which one it uses. The
// build turns Debian's hunspell dictionaries into the engine's format
// (".bdic" files named after the language, such as "en-US.bdic") in a
// folder "qtwebengine_dictionaries". No widget, no engine.
namespace SpellLanguages {

inline const QString FOLDER_NAME = QStringLiteral("qtwebengine_dictionaries");
// The engine reads the words the user added from this file in its
// user-data folder when its spell checker starts.
inline const QString CUSTOM_WORDS_FILE = QStringLiteral("Custom Dictionary.txt");

// "en_US" (hunspell's file name) as the engine names the language: "en-US".
QString languageOfDictionaryFile(const QString &baseName);

// The languages of the ".bdic" files in `folder`, sorted.
QStringList installedLanguages(const QString &folder);

// The dictionary folder: $QTWEBENGINE_DICTIONARIES_PATH when set, else the
// first of these that holds a dictionary: beside the executable, one folder
// up (the tests' executables lie one below the browser's), and the
// installed "share/tarvolo/" folder. Empty when there is none.
QString dictionaryFolder(const QString &executableFolder);

// The language to check: `chosen` when that dictionary is installed, else
// the one of the system's language and country, else one of the system's
// language, else the first installed; empty when none is installed.
QString chooseLanguage(const QStringList &installed, const QString &chosen, const QString &systemName);

// The custom-words file with `word` added (once; the words stay in their
// order), in the format the engine reads: one word per line.
QByteArray withCustomWord(const QByteArray &file, const QString &word);

// Whether a word can go into the custom words: one line, no blank ends,
// at most 99 bytes in UTF-8 (the engine's own limit).
bool isAcceptableCustomWord(const QString &word);

} // namespace SpellLanguages
