#pragma once

#include <QString>
#include <QStringList>

// The first tab's start address from the process arguments (without the
// program name): one non-empty argument containing "http" (any case) is used
// unchanged, any other single argument is a file shown as "file://" + path;
// no argument, an empty one or several give an empty address.
QString startAddressFromArguments(const QStringList &arguments);

// "file://" followed by an absolute path, nothing encoded (a Linux path
// already starts with "/", which gives the usual "file:///...").
QString fileAddressFromPath(const QString &path);

// The arguments that hand `address` (the address box's text) to a second copy
// of the browser: one argument, none for an empty text. Text that starts with
// a dash (after blanks) would be read as one of the toolkit's or the engine's
// options, some of which start other programs; it goes as "./" + text, which
// names the same file and is no option.
QStringList argumentsForSecondCopy(const QString &address);
