#include "dialogs/SettingsDialogRules.h"

#include "app/HomePages.h"
#include "platform/IniFile.h"

#include <algorithm>

using namespace SettingsIni;

int zoomFromTypedText(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : ZOOM_FIELD_MIN;
}

int zoomFieldValue(qint64 zoom)
{
    return int(std::clamp<qint64>(zoom, ZOOM_FIELD_MIN, ZOOM_FIELD_MAX));
}

int homePageListIndex(int storedIndex)
{
    return storedIndex >= 0 && storedIndex < HOME_PAGE_COUNT ? storedIndex : -1;
}

SettingsDialogValues settingsDialogValuesOf(const TSettingsRecord &rec)
{
    SettingsDialogValues v;
    v.downloadFolder = rec.FDefaultDownloadFolder;
    v.zoom = zoomFieldValue(rec.FZoom);
    v.routerAddress = rec.FInternetRouterAddress;
    v.nasAddress = rec.FNASDeviceAddress;
    v.homePageIndex = homePageListIndex(rec.FDefaultHomePageIndex);
    v.autoSavePasswords = rec.FAutoSavePasswords;
    v.askForDownloads = rec.FAskForDownloads;
    v.mediaAutoPlay = rec.FMediaAutoPlay;
    v.enableGPU = rec.FEnableGPU;
    v.muteAudio = rec.FMuteAudio;
    v.deleteHistoryOnClose = rec.FDeleteHistoryOnClose;
    v.disableWebSecurity = rec.FDisableWebSecurity;
    v.allowInsecureLocalhost = rec.FAllowInsecureLocalhost;
    v.disableBackgroundNetworking = rec.FDisableBackgroundNetworking;
    v.enableTrackingPrevention = rec.FEnableTrackingPrevention;
    v.smartScreen = rec.FSmartScreen;
    v.nextToCurrentTabPage = rec.FNextToCurrentTabPage;
    return v;
}

void saveSettingsDialog(TSettingsRecord &rec, const QString &iniPath, const SettingsDialogValues &v,
                        const SettingsImmediateEffects &effects)
{
    IniFile ini(iniPath);

    rec.FDefaultDownloadFolder = v.downloadFolder;
    if (effects.setDownloadFolder)
        effects.setDownloadFolder(v.downloadFolder);
    ini.writeString(SECTION_GENERAL, KEY_DEFAULT_DOWNLOAD_FOLDER, v.downloadFolder);

    rec.FZoom = v.zoom;
    if (effects.setZoom)
        effects.setZoom(v.zoom);
    ini.writeInteger(SECTION_GENERAL, KEY_DEFAULT_ZOOM, v.zoom);

    rec.FInternetRouterAddress = v.routerAddress;
    ini.writeString(SECTION_GENERAL, KEY_INTERNET_ROUTER_ADDRESS, v.routerAddress);
    rec.FNASDeviceAddress = v.nasAddress;
    ini.writeString(SECTION_GENERAL, KEY_NAS_DEVICE_ADDRESS, v.nasAddress);

    rec.FDefaultHomePageIndex = v.homePageIndex;
    ini.writeInteger(SECTION_GENERAL, KEY_DEFAULT_HOME_PAGE_INDEX, v.homePageIndex);

    rec.FAutoSavePasswords = v.autoSavePasswords;
    if (effects.setPasswordAutosave)
        effects.setPasswordAutosave(v.autoSavePasswords);
    ini.writeBool(SECTION_GENERAL, KEY_AUTO_SAVE_PASSWORDS, v.autoSavePasswords);

    const struct
    {
        bool TSettingsRecord::*field;
        bool value;
        QLatin1String section;
        QLatin1String key;
    } switches[] = {
        {&TSettingsRecord::FAskForDownloads, v.askForDownloads, SECTION_GENERAL, KEY_ASK_FOR_DOWNLOADS},
        {&TSettingsRecord::FMediaAutoPlay, v.mediaAutoPlay, SECTION_GENERAL, KEY_MEDIA_AUTO_PLAY},
        {&TSettingsRecord::FEnableGPU, v.enableGPU, SECTION_GENERAL, KEY_ENABLE_GPU},
        {&TSettingsRecord::FMuteAudio, v.muteAudio, SECTION_GENERAL, KEY_MUTE_AUDIO},
        {&TSettingsRecord::FDeleteHistoryOnClose, v.deleteHistoryOnClose, SECTION_GENERAL,
         KEY_DELETE_HISTORY_ON_CLOSE},
        {&TSettingsRecord::FDisableWebSecurity, v.disableWebSecurity, SECTION_GENERAL,
         KEY_DISABLE_WEB_SECURITY},
        {&TSettingsRecord::FAllowInsecureLocalhost, v.allowInsecureLocalhost, SECTION_GENERAL,
         KEY_ALLOW_INSECURE_LOCALHOST},
        {&TSettingsRecord::FDisableBackgroundNetworking, v.disableBackgroundNetworking, SECTION_GENERAL,
         KEY_DISABLE_BACKGROUND_NETWORKING},
        {&TSettingsRecord::FEnableTrackingPrevention, v.enableTrackingPrevention, SECTION_GENERAL,
         KEY_ENABLE_TRACKING_PREVENTION},
        {&TSettingsRecord::FSmartScreen, v.smartScreen, SECTION_SECURITY, KEY_SMART_SCREEN},
        {&TSettingsRecord::FNextToCurrentTabPage, v.nextToCurrentTabPage, SECTION_GENERAL,
         KEY_NEXT_TO_CURRENT_TAB_PAGE},
    };
    for (const auto &s : switches) {
        rec.*s.field = s.value;
        ini.writeBool(s.section, s.key, s.value);
    }
}

QString engineOptionsNote()
{
    return QStringLiteral("Media AutoPlay, Mute Audio, Enable GPU, Disable Web Security, Allow Insecure "
                          "Localhost, Enable Tracking Prevention, Disable Background Networking and "
                          "SmartScreen take effect the next time Tarvolo starts.");
}
