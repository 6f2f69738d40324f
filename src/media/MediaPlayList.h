#pragma once

#include <QString>
#include <QStringList>

// Turns the media list's entries into the addresses the play page plays, in
// list order: an entry that contains "http" anywhere (in any letter case) is a
// link and passes unchanged; any other entry is a local file, played through
// the "file://" address of its absolute path ("#", "?" and "%" encoded) when the file exists (a symbolic
// link counts when its target does) and left out silently otherwise.
QStringList playListOf(const QStringList &entries);

bool isMediaLink(const QString &entry);
QString localMediaAddress(const QString &path);
