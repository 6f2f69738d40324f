#include "app/SettingsRecord.h"

#include "platform/ExecutableDir.h"
#include "platform/IniFile.h"

#include <QStandardPaths>

using namespace SettingsIni;

QString getDefaultPath()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? FALLBACK_DOWNLOAD_FOLDER : documents;
}

QString settingsFilePath()
{
    return pathInDataDir(FILE_NAME);
}

void readSettingsFile(TSettingsRecord &rec, const QString &iniPath)
{
    const IniFile ini(iniPath);
    // A fresh record holds every default, the download folder included.
    const TSettingsRecord defaults;

    rec.FDefaultDownloadFolder = ini.readString(
        SECTION_GENERAL, KEY_DEFAULT_DOWNLOAD_FOLDER, defaults.FDefaultDownloadFolder);
    rec.FZoom = ini.readInteger(SECTION_GENERAL, KEY_DEFAULT_ZOOM, defaults.FZoom);
    rec.FInternetRouterAddress = ini.readString(
        SECTION_GENERAL, KEY_INTERNET_ROUTER_ADDRESS, defaults.FInternetRouterAddress);
    rec.FNASDeviceAddress
        = ini.readString(SECTION_GENERAL, KEY_NAS_DEVICE_ADDRESS, defaults.FNASDeviceAddress);
    rec.FDefaultHomePageIndex = ini.readInteger(
        SECTION_GENERAL, KEY_DEFAULT_HOME_PAGE_INDEX, defaults.FDefaultHomePageIndex);
    rec.FAutoSavePasswords
        = ini.readBool(SECTION_GENERAL, KEY_AUTO_SAVE_PASSWORDS, defaults.FAutoSavePasswords);
    rec.FAskForDownloads
        = ini.readBool(SECTION_GENERAL, KEY_ASK_FOR_DOWNLOADS, defaults.FAskForDownloads);
    rec.FMediaAutoPlay
        = ini.readBool(SECTION_GENERAL, KEY_MEDIA_AUTO_PLAY, defaults.FMediaAutoPlay);
    rec.FEnableGPU = ini.readBool(SECTION_GENERAL, KEY_ENABLE_GPU, defaults.FEnableGPU);
    rec.FMuteAudio = ini.readBool(SECTION_GENERAL, KEY_MUTE_AUDIO, defaults.FMuteAudio);
    rec.FDeleteHistoryOnClose = ini.readBool(
        SECTION_GENERAL, KEY_DELETE_HISTORY_ON_CLOSE, defaults.FDeleteHistoryOnClose);
    rec.FDisableWebSecurity
        = ini.readBool(SECTION_GENERAL, KEY_DISABLE_WEB_SECURITY, defaults.FDisableWebSecurity);
    rec.FAllowInsecureLocalhost = ini.readBool(
        SECTION_GENERAL, KEY_ALLOW_INSECURE_LOCALHOST, defaults.FAllowInsecureLocalhost);
    rec.FDisableBackgroundNetworking = ini.readBool(
        SECTION_GENERAL, KEY_DISABLE_BACKGROUND_NETWORKING, defaults.FDisableBackgroundNetworking);
    rec.FEnableTrackingPrevention = ini.readBool(
        SECTION_GENERAL, KEY_ENABLE_TRACKING_PREVENTION, defaults.FEnableTrackingPrevention);
    rec.FNextToCurrentTabPage = ini.readBool(
        SECTION_GENERAL, KEY_NEXT_TO_CURRENT_TAB_PAGE, defaults.FNextToCurrentTabPage);
    rec.FAdBlocker = ini.readBool(SECTION_GENERAL, KEY_AD_BLOCKER, defaults.FAdBlocker);

    rec.FSmartScreen = ini.readBool(SECTION_SECURITY, KEY_SMART_SCREEN, defaults.FSmartScreen);

    rec.FBlockImages = ini.readBool(SECTION_ENVIRONMENT, KEY_BLOCK_IMAGES, defaults.FBlockImages);
    rec.FPrivateMode = ini.readBool(SECTION_ENVIRONMENT, KEY_PRIVATE_MODE, defaults.FPrivateMode);
    rec.FMenuToolbar = ini.readBool(SECTION_ENVIRONMENT, KEY_MENU_TOOLBAR, defaults.FMenuToolbar);
    rec.FToolbarHints
        = ini.readBool(SECTION_ENVIRONMENT, KEY_TOOLBAR_HINTS, defaults.FToolbarHints);
    rec.FBrowserStatusBar
        = ini.readBool(SECTION_ENVIRONMENT, KEY_BROWSER_STATUS_BAR, defaults.FBrowserStatusBar);
    rec.FDarkMode = ini.readBool(SECTION_ENVIRONMENT, KEY_DARK_MODE, defaults.FDarkMode);

    rec.FBrowsingHistory
        = ini.readBool(SECTION_DELETE_HISTORY, KEY_BROWSING_HISTORY, defaults.FBrowsingHistory);
    rec.FDownloadHistory
        = ini.readBool(SECTION_DELETE_HISTORY, KEY_DOWNLOAD_HISTORY, defaults.FDownloadHistory);
    rec.FCookies = ini.readBool(SECTION_DELETE_HISTORY, KEY_COOKIES, defaults.FCookies);
    rec.FImages = ini.readBool(SECTION_DELETE_HISTORY, KEY_IMAGES, defaults.FImages);
    rec.FPasswords = ini.readBool(SECTION_DELETE_HISTORY, KEY_PASSWORDS, defaults.FPasswords);
    rec.FAutofillData
        = ini.readBool(SECTION_DELETE_HISTORY, KEY_AUTOFILL_DATA, defaults.FAutofillData);
    rec.FSiteSettings
        = ini.readBool(SECTION_DELETE_HISTORY, KEY_SITE_SETTINGS, defaults.FSiteSettings);
}

EngineOptions engineOptionsOf(const TSettingsRecord &rec)
{
    EngineOptions options;
    options.mediaAutoPlay = rec.FMediaAutoPlay;
    options.enableGPU = rec.FEnableGPU;
    options.muteAudio = rec.FMuteAudio;
    options.disableWebSecurity = rec.FDisableWebSecurity;
    options.allowInsecureLocalhost = rec.FAllowInsecureLocalhost;
    options.disableBackgroundNetworking = rec.FDisableBackgroundNetworking;
    options.enableTrackingPrevention = rec.FEnableTrackingPrevention;
    options.smartScreen = rec.FSmartScreen;
    return options;
}

EngineOptions readEngineOptions(const QString &iniPath)
{
    TSettingsRecord rec;
    readSettingsFile(rec, iniPath);
    return engineOptionsOf(rec);
}

void saveSettingsDialogValues(const TSettingsRecord &rec, const QString &iniPath)
{
    IniFile ini(iniPath);
    ini.writeString(SECTION_GENERAL, KEY_DEFAULT_DOWNLOAD_FOLDER, rec.FDefaultDownloadFolder);
    ini.writeInteger(SECTION_GENERAL, KEY_DEFAULT_ZOOM, rec.FZoom);
    ini.writeString(SECTION_GENERAL, KEY_INTERNET_ROUTER_ADDRESS, rec.FInternetRouterAddress);
    ini.writeString(SECTION_GENERAL, KEY_NAS_DEVICE_ADDRESS, rec.FNASDeviceAddress);
    ini.writeInteger(SECTION_GENERAL, KEY_DEFAULT_HOME_PAGE_INDEX, rec.FDefaultHomePageIndex);
    ini.writeBool(SECTION_GENERAL, KEY_AUTO_SAVE_PASSWORDS, rec.FAutoSavePasswords);
    ini.writeBool(SECTION_GENERAL, KEY_ASK_FOR_DOWNLOADS, rec.FAskForDownloads);
    ini.writeBool(SECTION_GENERAL, KEY_MEDIA_AUTO_PLAY, rec.FMediaAutoPlay);
    ini.writeBool(SECTION_GENERAL, KEY_ENABLE_GPU, rec.FEnableGPU);
    ini.writeBool(SECTION_GENERAL, KEY_MUTE_AUDIO, rec.FMuteAudio);
    ini.writeBool(SECTION_GENERAL, KEY_DELETE_HISTORY_ON_CLOSE, rec.FDeleteHistoryOnClose);
    ini.writeBool(SECTION_GENERAL, KEY_DISABLE_WEB_SECURITY, rec.FDisableWebSecurity);
    ini.writeBool(SECTION_GENERAL, KEY_ALLOW_INSECURE_LOCALHOST, rec.FAllowInsecureLocalhost);
    ini.writeBool(
        SECTION_GENERAL, KEY_DISABLE_BACKGROUND_NETWORKING, rec.FDisableBackgroundNetworking);
    ini.writeBool(SECTION_GENERAL, KEY_ENABLE_TRACKING_PREVENTION, rec.FEnableTrackingPrevention);
    ini.writeBool(SECTION_SECURITY, KEY_SMART_SCREEN, rec.FSmartScreen);
    ini.writeBool(SECTION_GENERAL, KEY_NEXT_TO_CURRENT_TAB_PAGE, rec.FNextToCurrentTabPage);
}

void writeDeleteHistoryChoices(
    TSettingsRecord &rec, const QString &iniPath, const DeleteHistoryChoices &choices)
{
    IniFile ini(iniPath);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_BROWSING_HISTORY, choices.browsingHistory);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_DOWNLOAD_HISTORY, choices.downloadHistory);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_COOKIES, choices.cookies);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_IMAGES, choices.images);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_PASSWORDS, choices.passwords);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_AUTOFILL_DATA, choices.autofillData);
    ini.writeBool(SECTION_DELETE_HISTORY, KEY_SITE_SETTINGS, choices.siteSettings);

    rec.FBrowsingHistory = choices.browsingHistory;
    rec.FDownloadHistory = choices.downloadHistory;
    rec.FCookies = choices.cookies;
    rec.FImages = choices.images;
    rec.FPasswords = choices.passwords;
    rec.FAutofillData = choices.autofillData;
    rec.FSiteSettings = choices.siteSettings;
}

DeleteHistoryChoices deleteHistoryChoicesOf(const TSettingsRecord &rec)
{
    DeleteHistoryChoices choices;
    choices.browsingHistory = rec.FBrowsingHistory;
    choices.downloadHistory = rec.FDownloadHistory;
    choices.cookies = rec.FCookies;
    choices.images = rec.FImages;
    choices.passwords = rec.FPasswords;
    choices.autofillData = rec.FAutofillData;
    choices.siteSettings = rec.FSiteSettings;
    return choices;
}

namespace {

void toggleAndWrite(bool &field, const QString &iniPath, const QString &section, const QString &key)
{
    field = !field;
    IniFile(iniPath).writeBool(section, key, field);
}

} // namespace

void toggleAdBlocker(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FAdBlocker, iniPath, SECTION_GENERAL, KEY_AD_BLOCKER);
    if (rec.FAdBlocker && rec.FBlockImages) {
        rec.FBlockImages = false;
        IniFile(iniPath).writeBool(SECTION_ENVIRONMENT, KEY_BLOCK_IMAGES, false);
    }
}

void toggleBlockImages(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FBlockImages, iniPath, SECTION_ENVIRONMENT, KEY_BLOCK_IMAGES);
    if (rec.FBlockImages && rec.FAdBlocker) {
        rec.FAdBlocker = false;
        IniFile(iniPath).writeBool(SECTION_GENERAL, KEY_AD_BLOCKER, false);
    }
}

void togglePrivateMode(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FPrivateMode, iniPath, SECTION_ENVIRONMENT, KEY_PRIVATE_MODE);
}

void toggleMenuToolbar(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FMenuToolbar, iniPath, SECTION_ENVIRONMENT, KEY_MENU_TOOLBAR);
}

void toggleToolbarHints(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FToolbarHints, iniPath, SECTION_ENVIRONMENT, KEY_TOOLBAR_HINTS);
}

void toggleBrowserStatusBar(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FBrowserStatusBar, iniPath, SECTION_ENVIRONMENT, KEY_BROWSER_STATUS_BAR);
}

void toggleDarkMode(TSettingsRecord &rec, const QString &iniPath)
{
    toggleAndWrite(rec.FDarkMode, iniPath, SECTION_ENVIRONMENT, KEY_DARK_MODE);
}
