/*
 * Connects the engine's spell checker to the browser. The dictionary folder goes into the
 * environment before the engine starts, and languageFor and apply pick and set one language per
 * profile. Added words are kept in a set for this run and in the profile's custom-words file.
 * addToContextMenu reads the view's last context-menu request, and its actions call back into
 * addCustomWord.
 */
#include "engine/SpellCheck.h"

#include "engine/SpellLanguages.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace SpellCheck {

namespace {

// Words added during this run for every profile, private ones included, whose words reach no file.
QSet<QString> &wordsOfRun()
{
    static QSet<QString> words;
    return words;
}

} // namespace

void prepareDictionaryFolder()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DICTIONARIES_PATH"))
        return;
    // Before the application exists its folder is only known from the system.
    const QString folder = SpellLanguages::dictionaryFolder(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    if (!folder.isEmpty())
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(folder));
}

QString languageFor(const QString &chosen)
{
    const QString folder = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    // The variable is read back here, so prepareDictionaryFolder must have run first. When it is
    // unset the folder is empty, nothing is installed and the result is empty.
    return SpellLanguages::chooseLanguage(SpellLanguages::installedLanguages(folder), chosen, QLocale::system().name());
}

void apply(QWebEngineProfile *profile, const QString &language)
{
    if (!profile)
        return;
    if (language.isEmpty()) {
        profile->setSpellCheckEnabled(false);
        return;
    }
    profile->setSpellCheckLanguages({language});
    profile->setSpellCheckEnabled(true);
}

bool addCustomWord(QWebEngineProfile *profile, const QString &word, QString *error)
{
    if (!SpellLanguages::isAcceptableCustomWord(word)) {
        if (error)
            *error = QStringLiteral("\"%1\" cannot be added to the dictionary.").arg(word);
        return false;
    }
    // The word joins the run's set before any file work, so isCustomWord holds for it even when
    // the file below cannot be read or written.
    wordsOfRun().insert(word);
    if (!profile || profile->isOffTheRecord() || profile->persistentStoragePath().isEmpty())
        return true;
    const QString path = QDir(profile->persistentStoragePath()).filePath(SpellLanguages::CUSTOM_WORDS_FILE);
    QFile file(path);
    QByteArray old;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
            return false;
        }
        old = file.readAll();
        file.close();
    }
    return writeFileAtomically(path, SpellLanguages::withCustomWord(old, word), error);
}

bool isCustomWord(const QString &word)
{
    return wordsOfRun().contains(word);
}

void addToContextMenu(QMenu *menu, QWebEngineView *view)
{
    QWebEngineContextMenuRequest *request = view ? view->lastContextMenuRequest() : nullptr;
    if (!menu || !request || !request->isContentEditable())
        return;
    const QString word = request->misspelledWord();
    if (word.isEmpty() || isCustomWord(word))
        return;
    QPointer<QWebEnginePage> page(view->page());
    const QStringList suggestions = request->spellCheckerSuggestions();
    // The engine's own menu starts with its suggestions (and a separator)
    // when it has any; "Add to Dictionary" goes right after them.
    const QList<QAction *> actions = menu->actions();
    int afterSuggestions = 0;
    // Counts the leading actions whose text is one of the suggestions: for a menu [s1, s2,
    // separator, Back] with suggestions [s1, s2] this stops at 2.
    while (afterSuggestions < actions.size() && suggestions.contains(actions[afterSuggestions]->text()))
        ++afterSuggestions;
    QList<QAction *> added;
    // Only when the menu starts with none of them are suggestion actions added here. The captured
    // QPointer turns a click on a closed page into nothing.
    if (afterSuggestions == 0) {
        for (const QString &suggestion : suggestions) {
            auto *action = new QAction(suggestion, menu);
            QObject::connect(action, &QAction::triggered, menu, [page, suggestion] {
                if (page)
                    page->replaceMisspelledWord(suggestion);
            });
            added << action;
        }
    }
    auto *addWord = new QAction(QStringLiteral("Add to Dictionary"), menu);
    addWord->setObjectName(QStringLiteral("addToDictionary"));
    QObject::connect(addWord, &QAction::triggered, menu, [page, word] {
        QString error;
        if (!addCustomWord(page ? page->profile() : nullptr, word, &error))
            qWarning("%s", qPrintable(error));
    });
    added << addWord;
    // value() yields null past the end, and insertActions before a null action appends. In the
    // example above this finds the separator, so no second one is added.
    QAction *before = actions.value(afterSuggestions);
    menu->insertActions(before, added);
    if (before && !before->isSeparator())
        menu->insertSeparator(before);
}

} // namespace SpellCheck
