#pragma once

#include <QString>

class QWebEngineProfile;

// The folder downloads are saved in and the file dialogs start in is one
// setting of the browser, so every profile takes it: the shared one when the
// engine starts, the private one whenever a private tab first needs it.

// Gives a newly made profile the folder chosen in this run, or else the one
// saved in the settings file. Where none was ever saved the engine's own
// stays.
void applySavedDownloadFolder(QWebEngineProfile *profile);

// The settings dialog's Save: every profile made so far takes the folder at
// once, and those made later in the run take it too. An empty folder
// changes nothing.
void applyDownloadFolder(const QString &folder);
