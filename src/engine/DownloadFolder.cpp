#include "engine/DownloadFolder.h"

#include "settings/SettingsRecord.h"
#include "engine/TWVLoader.h"
#include "platform/IniFile.h"

#include <QWebEngineProfile>

namespace {

// A folder saved in this run holds even where the settings file refused
// the write, as it does for the profiles that took it at once.
QString &chosenThisRun()
{
    static QString folder;
    return folder;
}

} // namespace

void applySavedDownloadFolder(QWebEngineProfile *profile)
{
    if (!profile)
        return;
    QString folder = chosenThisRun();
    if (folder.isEmpty())
        folder = IniFile(settingsFilePath())
                     .readString(SettingsIni::SECTION_GENERAL, SettingsIni::KEY_DEFAULT_DOWNLOAD_FOLDER, QString());
    if (!folder.isEmpty())
        profile->setDownloadPath(folder);
}

void applyDownloadFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    chosenThisRun() = folder;
    if (!GlobalWebView2Loader)
        return;
    for (QWebEngineProfile *profile : {GlobalWebView2Loader->profile(), GlobalWebView2Loader->privateProfileIfMade()})
        if (profile)
            profile->setDownloadPath(folder);
}
