#pragma once

#include <QString>

// The folder that holds the browser's executable.
// Tests point it at a temporary folder so nothing is written beside the binary.
QString executableDir();
QString executablePath();
QString pathBesideExecutable(const QString &fileName);
void setExecutableDirOverride(const QString &dir); // empty restores the real folder

// The folder that holds everything the browser keeps (settings, lists, the
// engine's user-data folder): the executable's folder when the user may write
// there, as in a copy unpacked or built in the user's own folders; otherwise,
// as for an installed browser, "tarvolo" in $XDG_DATA_HOME
// (~/.local/share/tarvolo when that is unset). An executable below /usr, /bin
// or /sbin is always an installed one: root may write there, but the package
// manager owns those folders and would leave the files behind on removal.
QString dataDir();
QString pathInDataDir(const QString &fileName);

// The rule behind dataDir(), apart from the file system.
QString chooseDataDir(const QString &exeDir, bool exeDirWritable, const QString &xdgDataHome,
                      const QString &homeDir);

// True when the current user may create files in `folder`. Root is held to
// the folder's permission bits too, so a folder made read-only counts as such
// for every user.
bool isWritableFolder(const QString &folder);
