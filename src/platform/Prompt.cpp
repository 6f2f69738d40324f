#include "platform/Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace {

class DialogPrompter final : public Prompter
{
public:
    PromptAnswer message(QWidget *parent, MessageKind kind, const QString &title,
                         const QString &text) override
    {
        QMessageBox::StandardButton b = QMessageBox::Ok;
        switch (kind) {
        case MessageKind::Plain:
        {
            QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
            box.exec();
            break;
        }
        case MessageKind::Information:
            b = QMessageBox::information(parent, title, text);
            break;
        case MessageKind::Warning:
            b = QMessageBox::warning(parent, title, text);
            break;
        case MessageKind::Error:
            b = QMessageBox::critical(parent, title, text);
            break;
        case MessageKind::Question:
            b = QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No);
            break;
        }
        switch (b) {
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        case QMessageBox::Cancel: return PromptAnswer::Cancel;
        default: return PromptAnswer::Ok;
        }
    }
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                              const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter, OverwritePrompt overwrite) override
    {
        const QFileDialog::Options options = overwrite == OverwritePrompt::DontAsk
                                                 ? QFileDialog::DontConfirmOverwrite
                                                 : QFileDialog::Options();
        return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter, nullptr, options);
    }
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
    QString saveFileNameAndFilter(QWidget *parent, const QString &caption,
                                  const QString &proposedPath, const QString &filter,
                                  OverwritePrompt overwrite, QString *selectedFilter) override
    {
        const QFileDialog::Options options = overwrite == OverwritePrompt::DontAsk
                                                 ? QFileDialog::DontConfirmOverwrite
                                                 : QFileDialog::Options();
        return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter, selectedFilter,
                                            options);
    }
    bool printerSetup(QWidget *parent, QPrinter *printer) override
    {
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    int choice(QWidget *parent, MessageKind kind, const QString &title, const QString &text,
               const QStringList &buttons, int defaultButton) override
    {
        const QMessageBox::Icon icon = kind == MessageKind::Warning ? QMessageBox::Warning
                                       : kind == MessageKind::Error ? QMessageBox::Critical
                                       : kind == MessageKind::Question ? QMessageBox::Question
                                                                       : QMessageBox::NoIcon;
        QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
        QList<QAbstractButton *> made;
        for (int i = 0; i < buttons.size(); ++i)
            made << box.addButton(buttons[i], i == defaultButton ? QMessageBox::RejectRole
                                                                 : QMessageBox::AcceptRole);
        if (defaultButton >= 0 && defaultButton < made.size()) {
            box.setDefaultButton(qobject_cast<QPushButton *>(made[defaultButton]));
            box.setEscapeButton(made[defaultButton]);
        }
        box.exec();
        const int chosen = int(made.indexOf(box.clickedButton()));
        return chosen >= 0 ? chosen : defaultButton;
    }
};

Prompter *&installed()
{
    static Prompter *p = nullptr;
    return p;
}

} // namespace

QString Prompter::saveFileNameAndFilter(QWidget *parent, const QString &caption,
                                        const QString &proposedPath, const QString &filter,
                                        OverwritePrompt overwrite, QString *)
{
    // A prompter that cannot tell the filter leaves the preselected one.
    return saveFileName(parent, caption, proposedPath, filter, overwrite);
}

bool Prompter::printerSetup(QWidget *, QPrinter *)
{
    return false;
}

int Prompter::choice(QWidget *, MessageKind, const QString &, const QString &, const QStringList &,
                     int defaultButton)
{
    return defaultButton;
}

QStringList Prompter::openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter)
{
    const QString file = openFileName(parent, caption, dir, filter);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

Prompter &prompter()
{
    static DialogPrompter dialogs;
    return installed() ? *installed() : dialogs;
}

void setPrompter(Prompter *p)
{
    installed() = p;
}

void showMessage(const QString &text, MessageKind kind, QWidget *parent)
{
    prompter().message(parent, kind, QCoreApplication::applicationName(), text);
}

bool confirm(const QString &text, QWidget *parent)
{
    return prompter().message(parent, MessageKind::Question, QCoreApplication::applicationName(),
                              text)
           == PromptAnswer::Yes;
}
