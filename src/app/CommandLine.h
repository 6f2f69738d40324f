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
