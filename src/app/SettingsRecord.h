#pragma once

#include "engine/EngineOptions.h"

#include <QString>

// The browser's persistent preferences as they live in "Settings.ini", and
// every reader and writer of that file. The fields are the truth while the
// browser runs; each writer changes its field(s) and writes the matching
// key(s) at once. Writers throw IniWriteError when the file refuses the
// write; fields already changed keep their new values.

namespace SettingsIni {
inline const QString FILE_NAME = QStringLiteral("Settings.ini");

inline const QString SECTION_GENERAL = QStringLiteral("General Settings");
inline const QString SECTION_SECURITY = QStringLiteral("Security Settings");
inline const QString SECTION_ENVIRONMENT = QStringLiteral("Environment Settings");
inline const QString SECTION_DELETE_HISTORY = QStringLiteral("Delete History");

// "General Settings"
inline const QString KEY_DEFAULT_DOWNLOAD_FOLDER = QStringLiteral("DefaultDownloadFolder");
inline const QString KEY_DEFAULT_ZOOM = QStringLiteral("DefaultZoom");
inline const QString KEY_INTERNET_ROUTER_ADDRESS = QStringLiteral("InternetRouterAddress");
inline const QString KEY_NAS_DEVICE_ADDRESS = QStringLiteral("NASDeviceAddress");
inline const QString KEY_DEFAULT_HOME_PAGE_INDEX = QStringLiteral("DefaultHomePageIndex");
inline const QString KEY_AUTO_SAVE_PASSWORDS = QStringLiteral("AutoSavePasswords");
inline const QString KEY_ASK_FOR_DOWNLOADS = QStringLiteral("AskForDownloads");
inline const QString KEY_MEDIA_AUTO_PLAY = QStringLiteral("MediaAutoPlay");
inline const QString KEY_ENABLE_GPU = QStringLiteral("EnableGPU");
inline const QString KEY_MUTE_AUDIO = QStringLiteral("MuteAudio");
inline const QString KEY_DELETE_HISTORY_ON_CLOSE = QStringLiteral("DeleteHistoryOnClose");
inline const QString KEY_DISABLE_WEB_SECURITY = QStringLiteral("DisableWebSecurity");
inline const QString KEY_ALLOW_INSECURE_LOCALHOST = QStringLiteral("AllowInsecureLocalhost");
inline const QString KEY_DISABLE_BACKGROUND_NETWORKING
    = QStringLiteral("DisableBackgroundNetworking");
inline const QString KEY_ENABLE_TRACKING_PREVENTION = QStringLiteral("EnableTrackingPrevention");
inline const QString KEY_NEXT_TO_CURRENT_TAB_PAGE = QStringLiteral("NextToCurrentTabPage");
inline const QString KEY_AD_BLOCKER = QStringLiteral("AdBlocker");
// "Security Settings"
inline const QString KEY_SMART_SCREEN = QStringLiteral("SmartScreen");
// "Environment Settings"
inline const QString KEY_BLOCK_IMAGES = QStringLiteral("BlockImages");
inline const QString KEY_PRIVATE_MODE = QStringLiteral("PrivateMode");
inline const QString KEY_MENU_TOOLBAR = QStringLiteral("MenuToolbar");
inline const QString KEY_TOOLBAR_HINTS = QStringLiteral("ToolbarHints");
inline const QString KEY_BROWSER_STATUS_BAR = QStringLiteral("BrowserStatusBar");
inline const QString KEY_DARK_MODE = QStringLiteral("DarkMode");
// "Delete History"
inline const QString KEY_BROWSING_HISTORY = QStringLiteral("BrowsingHistory");
inline const QString KEY_DOWNLOAD_HISTORY = QStringLiteral("DownloadHistory");
inline const QString KEY_COOKIES = QStringLiteral("Cookies");
inline const QString KEY_IMAGES = QStringLiteral("Images");
inline const QString KEY_PASSWORDS = QStringLiteral("Passwords");
inline const QString KEY_AUTOFILL_DATA = QStringLiteral("AutofillData");
inline const QString KEY_SITE_SETTINGS = QStringLiteral("SiteSettings");

inline constexpr int DEFAULT_ZOOM = 100;
inline constexpr int DEFAULT_HOME_PAGE_INDEX = 1;
inline const QString DEFAULT_ROUTER_ADDRESS = QStringLiteral("https://192.168.1.1");
inline const QString DEFAULT_NAS_ADDRESS = QStringLiteral("https://192.168.1.1");
inline const QString FALLBACK_DOWNLOAD_FOLDER = QStringLiteral("C:\\");
} // namespace SettingsIni

// The folder offered for downloads when the file names none: the user's
// documents folder, or FALLBACK_DOWNLOAD_FOLDER when the system has none.
QString getDefaultPath();

// "Settings.ini" beside the executable.
QString settingsFilePath();

struct TSettingsRecord
{
    // "General Settings"
    QString FDefaultDownloadFolder = getDefaultPath();
    int FZoom = SettingsIni::DEFAULT_ZOOM;
    QString FInternetRouterAddress = SettingsIni::DEFAULT_ROUTER_ADDRESS;
    QString FNASDeviceAddress = SettingsIni::DEFAULT_NAS_ADDRESS;
    int FDefaultHomePageIndex = SettingsIni::DEFAULT_HOME_PAGE_INDEX;
    bool FAutoSavePasswords = true;
    bool FAskForDownloads = false;
    bool FMediaAutoPlay = false;
    bool FEnableGPU = true;
    bool FMuteAudio = false;
    bool FDeleteHistoryOnClose = false;
    bool FDisableWebSecurity = false;
    bool FAllowInsecureLocalhost = true;
    bool FDisableBackgroundNetworking = true;
    bool FEnableTrackingPrevention = true;
    bool FNextToCurrentTabPage = false;
    bool FAdBlocker = true;
    // "Security Settings"
    bool FSmartScreen = true;
    // "Environment Settings"
    bool FBlockImages = false;
    bool FPrivateMode = false;
    bool FMenuToolbar = false;
    bool FToolbarHints = true;
    bool FBrowserStatusBar = false;
    bool FDarkMode = true;
    // "Delete History": the kinds of browsing data the clear commands remove
    bool FBrowsingHistory = true;
    bool FDownloadHistory = true;
    bool FCookies = true;
    bool FImages = true;
    bool FPasswords = true;
    bool FAutofillData = true;
    bool FSiteSettings = true;

    // Not stored: every run starts with them off.
    bool FHideToolbar = false;
    bool FGoBigScreen = false;
};

// The seven check boxes of the clear-data dialog.
struct DeleteHistoryChoices
{
    bool browsingHistory = true;
    bool downloadHistory = true;
    bool cookies = true;
    bool images = true;
    bool passwords = true;
    bool autofillData = true;
    bool siteSettings = true;
};

// Reads every key with its default; a missing file gives all defaults.
// Attaching the main menu for FMenuToolbar is the main window's business.
void readSettingsFile(TSettingsRecord &rec, const QString &iniPath);

// The eight engine-wide options, read before the engine starts.
EngineOptions readEngineOptions(const QString &iniPath);

// Settings dialog Save: writes the dialog's keys from the record's fields,
// which the dialog has set from its controls.
void saveSettingsDialogValues(const TSettingsRecord &rec, const QString &iniPath);

// Clear-data dialog: writes the seven keys, then sets the fields.
void writeDeleteHistoryChoices(
    TSettingsRecord &rec, const QString &iniPath, const DeleteHistoryChoices &choices);
DeleteHistoryChoices deleteHistoryChoicesOf(const TSettingsRecord &rec);

// Ad-blocking and image blocking exclude each other when either is switched
// on: switching one on while the other is on also switches the other off and
// writes it.
void toggleAdBlocker(TSettingsRecord &rec, const QString &iniPath);
void toggleBlockImages(TSettingsRecord &rec, const QString &iniPath);

void togglePrivateMode(TSettingsRecord &rec, const QString &iniPath);
void toggleMenuToolbar(TSettingsRecord &rec, const QString &iniPath);
void toggleToolbarHints(TSettingsRecord &rec, const QString &iniPath);
void toggleBrowserStatusBar(TSettingsRecord &rec, const QString &iniPath);
void toggleDarkMode(TSettingsRecord &rec, const QString &iniPath);
