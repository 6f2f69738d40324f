#pragma once

#include <QString>

class QMenu;
class QWebEngineProfile;
class QWebEngineView;

// The engine's spell checker for the fields of pages.
namespace SpellCheck {

// Before the engine starts: points the engine at the browser's dictionary
// folder (see SpellLanguages::dictionaryFolder) unless the environment
// names one.
void prepareDictionaryFolder();

// The language the profiles check in: the settings' choice `chosen`
// (empty: the system's language) among the installed dictionaries; empty
// when no dictionary is installed.
QString languageFor(const QString &chosen);

// Turns spell checking on in `language` for the profile, or off when empty.
void apply(QWebEngineProfile *profile, const QString &language);

// Adds the word to the words the spell checker accepts, in the profile's
// "Custom Dictionary.txt" (replaced whole), which the engine reads when its
// spell checker starts. Private profiles keep the word for the run only.
bool addCustomWord(QWebEngineProfile *profile, const QString &word, QString *error = nullptr);
// Whether the word was added in this run.
bool isCustomWord(const QString &word);

// The spelling part of a page's context menu, put at its top for a
// misspelt word in a field: the engine's suggestions (which replace the
// word) and "Add to Dictionary". A word added in this run gets neither.
void addToContextMenu(QMenu *menu, QWebEngineView *view);

} // namespace SpellCheck
