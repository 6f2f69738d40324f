#pragma once

#include "platform/Prompt.h"

#include <QList>
#include <QQueue>
#include <QString>

// Stands in for every dialog while it lives: installs itself as the prompter
// on construction and puts the real dialogs back on destruction. Whatever the
// browser shows is recorded in order; answers come from the queues, and an
// empty queue falls back to the defaults below.
class ScriptedPrompter final : public Prompter
{
public:
    struct Shown
    {
        MessageKind kind;
        QString title;
        QString text;
    };
    enum class DialogKind { OpenFile, SaveFile, Directory, Print };
    struct Dialog
    {
        DialogKind kind;
        QString caption;
        QString path;   // the proposed file or starting folder
        QString filter; // empty for folder pickers
        OverwritePrompt overwrite = OverwritePrompt::Ask; // save dialogs only
        QString selectedFilter; // the filter preselected when the dialog opened
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter &) = delete;
    ScriptedPrompter &operator=(const ScriptedPrompter &) = delete;

    // Answers to message(), used in order, for every kind.
    QQueue<PromptAnswer> answers;
    // Used when `answers` is empty: questions get this, everything else Ok.
    PromptAnswer defaultQuestionAnswer = PromptAnswer::No;
    // Results of the file and folder dialogs; empty string = cancelled, and
    // an empty queue also means cancelled.
    QQueue<QString> openFileAnswers;
    QQueue<QStringList> openFilesAnswers; // for the several-files dialog
    QQueue<QString> saveFileAnswers;
    QQueue<QString> directoryAnswers;
    // Filters the user picks in saveFileNameAndFilter, in order; an empty
    // queue leaves the preselected filter.
    QQueue<QString> saveFilterAnswers;
    // Print dialog: the PDF file the chosen "printer" writes to; an empty
    // string or an empty queue cancels.
    QQueue<QString> printAnswers;
    // Button captions chosen in choice(), in order; an empty queue (or a
    // caption that is not offered) chooses the default button.
    QQueue<QString> choiceAnswers;

    QList<Shown> messages;
    QList<Dialog> dialogs;

    // Texts of the messages shown so far, for compact comparisons.
    QStringList texts() const;

    PromptAnswer message(QWidget *parent, MessageKind kind, const QString &title,
                         const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                              const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter, OverwritePrompt overwrite) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    QString saveFileNameAndFilter(QWidget *parent, const QString &caption,
                                  const QString &proposedPath, const QString &filter,
                                  OverwritePrompt overwrite, QString *selectedFilter) override;
    bool printerSetup(QWidget *parent, QPrinter *printer) override;
    int choice(QWidget *parent, MessageKind kind, const QString &title, const QString &text,
               const QStringList &buttons, int defaultButton) override;
};
