#include "support/ScriptedPrompter.h"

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
