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
        // Messages quote file names, addresses and extension names: shown as
        // written, never as markup.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        switch (kind) {
        case MessageKind::Plain: break;
        case MessageKind::Information: icon = QMessageBox::Information; break;
        case MessageKind::Warning: icon = QMessageBox::Warning; break;
        case MessageKind::Error: icon = QMessageBox::Critical; break;
        case MessageKind::Question:
            icon = QMessageBox::Question;
            buttons = QMessageBox::Yes | QMessageBox::No;
            break;
        }
        QMessageBox box(icon, title, text, buttons, parent);
        box.setTextFormat(Qt::PlainText);
        const auto b = static_cast<QMessageBox::StandardButton>(box.exec());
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
        box.setTextFormat(Qt::PlainText);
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
