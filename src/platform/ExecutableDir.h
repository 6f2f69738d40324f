#pragma once

#include <QString>

// The folder that holds the browser's executable. Everything the browser keeps
// (settings, lists, the engine's user-data folder) lies there.
// Tests point it at a temporary folder so nothing is written beside the binary.
QString executableDir();
QString executablePath();
QString pathBesideExecutable(const QString &fileName);
void setExecutableDirOverride(const QString &dir); // empty restores the real folder
