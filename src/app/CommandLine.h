#pragma once

#include <QString>
#include <QStringList>

// What a start is asked to do, read from the process arguments (without the
// program name) before the toolkit has taken out its own options. "--help"
// and "--version" end the start with their text on standard output; any
// other argument that starts with "--" ends it with status 2, because the
// engine would read it as one of its switches (some of which start other
// programs) and it would be opened as a file otherwise. The toolkit's options
// keep their one dash (-platform offscreen); a file whose name starts with a
// dash is named as "./-name", as argumentsForSecondCopy does. The first
// argument that starts with "--" decides.
struct CommandLineRequest
{
    enum class Kind { Browse, Help, Version, Refuse };
    Kind kind = Kind::Browse;
    QString refused; // the argument refused, for Refuse
};
CommandLineRequest commandLineRequest(const QStringList &arguments);

// The text printed for "--help" and "--version".
QString commandLineHelp();
QString commandLineVersion();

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
