/*
 * Runs the save dialog through the platform prompter and stores its answer: the name, given the
 * default extension, and the filter chosen, counted from 1.
 */
#include "frame/SaveDialog.h"

#include "frame/SaveFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool TSaveDialog::Execute(QWidget *parent, const QString &proposedName)
{
    const QString folder = FileName.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(FileName).absolutePath();
    const QString qtFilter = qtFileDialogFilter(Filter);
    const QStringList filters = qtFilter.split(QStringLiteral(";;"));
    QString selected = filters.value(0);
    const QString chosen = prompter().saveFileNameAndFilter(
        parent, Title, QDir(folder).filePath(proposedName), qtFilter, Overwrite, &selected);
    if (chosen.isEmpty())
        return false;
    FileName = SaveFileNames::withDefaultExtension(chosen, DefaultExt);
    // Position in the split filter list: the second filter gives 2; a text not in the list gives
    // 1.
    const qsizetype index = filters.indexOf(selected);
    FilterIndex = index >= 0 ? int(index) + 1 : 1;
    return true;
}
