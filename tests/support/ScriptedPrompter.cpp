#include "support/ScriptedPrompter.h"

#include <QPrinter>

ScriptedPrompter::ScriptedPrompter()
{
    setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    setPrompter(nullptr);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Shown &m : messages)
        out << m.text;
    return out;
}

PromptAnswer ScriptedPrompter::message(QWidget *, MessageKind kind, const QString &title,
                                       const QString &text)
{
    messages.append({kind, title, text});
    if (!answers.isEmpty())
        return answers.dequeue();
    return kind == MessageKind::Question ? defaultQuestionAnswer : PromptAnswer::Ok;
}

QString ScriptedPrompter::openFileName(QWidget *, const QString &caption, const QString &dir,
                                       const QString &filter)
{
    dialogs.append({DialogKind::OpenFile, caption, dir, filter});
    return openFileAnswers.isEmpty() ? QString() : openFileAnswers.dequeue();
}

QStringList ScriptedPrompter::openFileNames(QWidget *, const QString &caption, const QString &dir,
                                            const QString &filter)
{
    dialogs.append({DialogKind::OpenFile, caption, dir, filter});
    return openFilesAnswers.isEmpty() ? QStringList() : openFilesAnswers.dequeue();
}

QString ScriptedPrompter::saveFileName(QWidget *, const QString &caption,
                                       const QString &proposedPath, const QString &filter,
                                       OverwritePrompt overwrite)
{
    dialogs.append({DialogKind::SaveFile, caption, proposedPath, filter, overwrite});
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

QString ScriptedPrompter::existingDirectory(QWidget *, const QString &caption, const QString &dir)
{
    dialogs.append({DialogKind::Directory, caption, dir, QString()});
    return directoryAnswers.isEmpty() ? QString() : directoryAnswers.dequeue();
}

QString ScriptedPrompter::saveFileNameAndFilter(QWidget *, const QString &caption,
                                                const QString &proposedPath, const QString &filter,
                                                OverwritePrompt overwrite, QString *selectedFilter)
{
    dialogs.append({DialogKind::SaveFile, caption, proposedPath, filter, overwrite,
                    selectedFilter ? *selectedFilter : QString()});
    if (selectedFilter && !saveFilterAnswers.isEmpty())
        *selectedFilter = saveFilterAnswers.dequeue();
    return saveFileAnswers.isEmpty() ? QString() : saveFileAnswers.dequeue();
}

bool ScriptedPrompter::printerSetup(QWidget *, QPrinter *printer)
{
    dialogs.append({DialogKind::Print, QString(), QString(), QString()});
    const QString pdf = printAnswers.isEmpty() ? QString() : printAnswers.dequeue();
    if (pdf.isEmpty())
        return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return true;
}

int ScriptedPrompter::choice(QWidget *, MessageKind kind, const QString &title, const QString &text,
                             const QStringList &buttons, int defaultButton)
{
    messages.append({kind, title, text});
    if (choiceAnswers.isEmpty())
        return defaultButton;
    const int chosen = int(buttons.indexOf(choiceAnswers.dequeue()));
    return chosen >= 0 ? chosen : defaultButton;
}
