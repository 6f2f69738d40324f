#include "platform/Prompt.h"

#include "platform/KeepAlive.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>

namespace {

// Every dialog lives on the heap and runs under a scope on its parent (see
// KeepAlive): a page may close the tab or pop-up behind it meanwhile, and a
// dialog on the stack would then be freed twice.
template<typename Dialog, typename Read>
auto runOnHeap(Dialog *dialog, Read read) -> decltype(read(dialog, 0))
{
    QPointer<Dialog> guard(dialog);
    const int result = KeepAlive::exec(dialog);
    if (!guard)
        return read(nullptr, int(QDialog::Rejected));
    auto answer = read(dialog, result);
    delete dialog;
    return answer;
}

QFileDialog *fileDialog(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter, QFileDialog::FileMode mode)
{
    auto *dialog = new QFileDialog(parent, caption, dir, filter);
    dialog->setFileMode(mode);
    return dialog;
}

QString firstFile(QFileDialog *dialog, int result)
{
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

QString runSaveDialog(QWidget *parent, const QString &caption, const QString &proposedPath,
                      const QString &filter, OverwritePrompt overwrite, QString *selectedFilter)
{
    QFileDialog *dialog = fileDialog(parent, caption, proposedPath, filter, QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (overwrite == OverwritePrompt::DontAsk)
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog->selectNameFilter(*selectedFilter);
    return runOnHeap(dialog, [selectedFilter](QFileDialog *d, int result) {
        const QString file = firstFile(d, result);
        if (!file.isEmpty() && selectedFilter)
            *selectedFilter = d->selectedNameFilter();
        return file;
    });
}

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
        auto *box = new QMessageBox(icon, title, text, buttons, parent);
        box->setTextFormat(Qt::PlainText);
        const auto b = runOnHeap(box, [](QMessageBox *shown, int) {
            // Dismissed (its tab went away): the answer that changes nothing.
            return shown && shown->clickedButton() ? shown->standardButton(shown->clickedButton())
                                                   : QMessageBox::Cancel;
        });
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
        return runOnHeap(fileDialog(parent, caption, dir, filter, QFileDialog::ExistingFile),
                         firstFile);
    }
    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                              const QString &filter) override
    {
        return runOnHeap(fileDialog(parent, caption, dir, filter, QFileDialog::ExistingFiles),
                         [](QFileDialog *d, int result) {
                             return d && result == QDialog::Accepted ? d->selectedFiles()
                                                                     : QStringList();
                         });
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                         const QString &filter, OverwritePrompt overwrite) override
    {
        return runSaveDialog(parent, caption, proposedPath, filter, overwrite, nullptr);
    }
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override
    {
        QFileDialog *dialog = fileDialog(parent, caption, dir, QString(), QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        return runOnHeap(dialog, firstFile);
    }
    QString saveFileNameAndFilter(QWidget *parent, const QString &caption,
                                  const QString &proposedPath, const QString &filter,
                                  OverwritePrompt overwrite, QString *selectedFilter) override
    {
        return runSaveDialog(parent, caption, proposedPath, filter, overwrite, selectedFilter);
    }
    bool printerSetup(QWidget *parent, QPrinter *printer) override
    {
        return runOnHeap(new QPrintDialog(printer, parent), [](QPrintDialog *d, int result) {
            return d && result == QDialog::Accepted;
        });
    }
    int choice(QWidget *parent, MessageKind kind, const QString &title, const QString &text,
               const QStringList &buttons, int defaultButton) override
    {
        const QMessageBox::Icon icon = kind == MessageKind::Warning ? QMessageBox::Warning
                                       : kind == MessageKind::Error ? QMessageBox::Critical
                                       : kind == MessageKind::Question ? QMessageBox::Question
                                                                       : QMessageBox::NoIcon;
        auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent);
        box->setTextFormat(Qt::PlainText);
        QList<QAbstractButton *> made;
        for (int i = 0; i < buttons.size(); ++i)
            made << box->addButton(buttons[i], i == defaultButton ? QMessageBox::RejectRole
                                                                  : QMessageBox::AcceptRole);
        if (defaultButton >= 0 && defaultButton < made.size()) {
            box->setDefaultButton(qobject_cast<QPushButton *>(made[defaultButton]));
            box->setEscapeButton(made[defaultButton]);
        }
        return runOnHeap(box, [made, defaultButton](QMessageBox *shown, int) {
            const int chosen = shown ? int(made.indexOf(shown->clickedButton())) : -1;
            return chosen >= 0 ? chosen : defaultButton;
        });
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
