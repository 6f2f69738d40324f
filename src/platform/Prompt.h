#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The one seam through which the browser asks the user something or tells
// them a result. The application shows real Qt dialogs; tests install a
// scripted prompter that records what was shown and answers from a queue.
enum class MessageKind { Plain, Information, Warning, Error, Question };
enum class PromptAnswer { Ok, Yes, No, Cancel };
// Whether a save dialog asks before replacing an existing file.
enum class OverwritePrompt { Ask, DontAsk };

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer message(QWidget *parent, MessageKind kind, const QString &title,
                                 const QString &text) = 0;
    // Empty result = cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    // Several files at once, in the order the dialog gives them; empty = cancelled.
    // Without an override it offers one file.
    virtual QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter);
    virtual QString saveFileName(QWidget *parent, const QString &caption,
                                 const QString &proposedPath, const QString &filter,
                                 OverwritePrompt overwrite = OverwritePrompt::Ask) = 0;
    virtual QString existingDirectory(QWidget *parent, const QString &caption,
                                      const QString &dir) = 0;
    // A save dialog that also reports the filter the user left selected:
    // `selectedFilter` goes in as the filter to preselect (one entry of
    // `filter`) and comes back as the chosen one. Empty result = cancelled.
    virtual QString saveFileNameAndFilter(QWidget *parent, const QString &caption,
                                          const QString &proposedPath, const QString &filter,
                                          OverwritePrompt overwrite, QString *selectedFilter);
    // The print dialog: lets the user pick the printer and its settings.
    // False = cancelled.
    virtual bool printerSetup(QWidget *parent, QPrinter *printer);
    // A question with buttons of its own; the index of the button chosen.
    // Closing the box any other way chooses `defaultButton`.
    virtual int choice(QWidget *parent, MessageKind kind, const QString &title, const QString &text,
                       const QStringList &buttons, int defaultButton);
};

Prompter &prompter();
// Installs a prompter (not owned); nullptr restores the real dialogs.
void setPrompter(Prompter *p);

// Shorthands used all over the browser.
void showMessage(const QString &text, MessageKind kind = MessageKind::Information,
                 QWidget *parent = nullptr);
bool confirm(const QString &text, QWidget *parent = nullptr); // Yes/No, true on Yes
