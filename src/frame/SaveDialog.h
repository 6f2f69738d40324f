#pragma once

#include "platform/Prompt.h"

#include <QString>

// "Label|*.a;*.b|Label2|*.c" to Qt's "Label (*.a *.b);;Label2 (*.c)".
QString qtFileDialogFilter(const QString &filter);

// The frame's save dialog: its settings stay between uses, and FileName is
// the name the user confirmed last, so a command that finishes later writes
// to the name chosen most recently.
class TSaveDialog
{
public:
    QString Title = QStringLiteral("Save File");
    QString Filter;      // in the "Label|*.ext|Label|*.ext" notation
    QString DefaultExt;  // added to a chosen name without an extension
    QString FileName;    // the name confirmed last; empty before the first
    int FilterIndex = 1; // the filter selected, counted from 1
    OverwritePrompt Overwrite = OverwritePrompt::Ask;

    // Shows the dialog proposing `proposedName` in the folder used last (the
    // documents folder at first), with the first filter selected. On
    // confirmation FileName and FilterIndex take the user's choice; a
    // cancelled dialog changes neither and gives false.
    bool Execute(QWidget *parent, const QString &proposedName);
};
