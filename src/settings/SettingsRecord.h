#pragma once

#include "settings/EngineOptions.h"
#include "platform/IniFile.h"

#include <QLatin1String>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// The browser's persistent preferences as they live in "Settings.ini", and
// every reader and writer of that file. The fields are the truth while the
// browser runs; each writer changes its field(s) and writes the matching
// key(s) at once. Writers throw IniWriteError when the file refuses the
// write; fields already changed keep their new values.

// Plain character data, so a record made during static initialisation never
// sees a constant that is not built yet.
namespace SettingsIni {
inline constexpr QLatin1String FILE_NAME("Settings.ini");

inline constexpr QLatin1String SECTION_GENERAL("General Settings");
inline constexpr QLatin1String SECTION_SECURITY("Security Settings");
inline constexpr QLatin1String SECTION_ENVIRONMENT("Environment Settings");
inline constexpr QLatin1String SECTION_DELETE_HISTORY("Delete History");

// "General Settings"
inline constexpr QLatin1String KEY_DEFAULT_DOWNLOAD_FOLDER("DefaultDownloadFolder");
inline constexpr QLatin1String KEY_DEFAULT_ZOOM("DefaultZoom");
inline constexpr QLatin1String KEY_INTERNET_ROUTER_ADDRESS("InternetRouterAddress");
inline constexpr QLatin1String KEY_NAS_DEVICE_ADDRESS("NASDeviceAddress");
inline constexpr QLatin1String KEY_DEFAULT_HOME_PAGE_INDEX("DefaultHomePageIndex");
inline constexpr QLatin1String KEY_AUTO_SAVE_PASSWORDS("AutoSavePasswords");
inline constexpr QLatin1String KEY_ASK_FOR_DOWNLOADS("AskForDownloads");
inline constexpr QLatin1String KEY_MEDIA_AUTO_PLAY("MediaAutoPlay");
inline constexpr QLatin1String KEY_ENABLE_GPU("EnableGPU");
inline constexpr QLatin1String KEY_SPELL_CHECK_LANGUAGE("SpellCheckLanguage");
inline constexpr QLatin1String KEY_HISTORY_DAYS("HistoryDays");
inline constexpr QLatin1String KEY_MUTE_AUDIO("MuteAudio");
inline constexpr QLatin1String KEY_DELETE_HISTORY_ON_CLOSE("DeleteHistoryOnClose");
inline constexpr QLatin1String KEY_DISABLE_WEB_SECURITY("DisableWebSecurity");
inline constexpr QLatin1String KEY_ALLOW_INSECURE_LOCALHOST("AllowInsecureLocalhost");
inline constexpr QLatin1String KEY_DISABLE_BACKGROUND_NETWORKING("DisableBackgroundNetworking");
inline constexpr QLatin1String KEY_ENABLE_TRACKING_PREVENTION("EnableTrackingPrevention");
inline constexpr QLatin1String KEY_NEXT_TO_CURRENT_TAB_PAGE("NextToCurrentTabPage");
inline constexpr QLatin1String KEY_AD_BLOCKER("AdBlocker");
inline constexpr QLatin1String KEY_SEARCH_KEYWORDS("SearchKeywords");
inline constexpr QLatin1String KEY_REMEMBER_PAGE_TEXT("RememberPageText");
inline constexpr QLatin1String KEY_PAGE_TEXT_EXCLUDED_SITES("PageTextExcludedSites");
// "Security Settings"
inline constexpr QLatin1String KEY_SMART_SCREEN("SmartScreen");
// "Environment Settings"
inline constexpr QLatin1String KEY_BLOCK_IMAGES("BlockImages");
inline constexpr QLatin1String KEY_PRIVATE_MODE("PrivateMode");
inline constexpr QLatin1String KEY_MENU_TOOLBAR("MenuToolbar");
inline constexpr QLatin1String KEY_TOOLBAR_HINTS("ToolbarHints");
inline constexpr QLatin1String KEY_BROWSER_STATUS_BAR("BrowserStatusBar");
inline constexpr QLatin1String KEY_DARK_MODE("DarkMode");
// "Delete History"
inline constexpr QLatin1String KEY_BROWSING_HISTORY("BrowsingHistory");
inline constexpr QLatin1String KEY_DOWNLOAD_HISTORY("DownloadHistory");
inline constexpr QLatin1String KEY_COOKIES("Cookies");
inline constexpr QLatin1String KEY_IMAGES("Images");
inline constexpr QLatin1String KEY_PASSWORDS("Passwords");
inline constexpr QLatin1String KEY_AUTOFILL_DATA("AutofillData");
inline constexpr QLatin1String KEY_SITE_SETTINGS("SiteSettings");

inline constexpr int DEFAULT_ZOOM = 100;
inline constexpr int DEFAULT_HOME_PAGE_INDEX = 1;
inline constexpr QLatin1String DEFAULT_ROUTER_ADDRESS("https://192.168.1.1");
inline constexpr QLatin1String DEFAULT_NAS_ADDRESS("https://192.168.1.1");
inline constexpr QLatin1String FALLBACK_DOWNLOAD_FOLDER("C:\\");
// "keyword=address" pairs, "%s" standing for the search text.
inline constexpr QLatin1String DEFAULT_SEARCH_KEYWORDS(
    "w=https://en.wikipedia.org/w/index.php?search=%s;"
    "d=https://duckduckgo.com/html/?q=%s;"
    "wt=https://en.wiktionary.org/w/index.php?search=%s;"
    "osm=https://www.openstreetmap.org/search?query=%s");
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
    // The spelling dictionary's language, such as "en-US"; empty: the system's.
    QString FSpellCheckLanguage;
    // Visits older than this many days are forgotten; 0 keeps them all.
    int FHistoryDays = 90;
    bool FNextToCurrentTabPage = false;
    bool FAdBlocker = true;
    // The address box's search keywords ("w text"), see DEFAULT_SEARCH_KEYWORDS.
    QString FSearchKeywords = SettingsIni::DEFAULT_SEARCH_KEYWORDS;
    // Reading the visible text of the pages visited, for the address box to
    // find them by it: only when the user asks for it.
    bool FRememberPageText = false;
    // Hosts whose pages (theirs and those under them) are never read,
    // separated by ";" (see PageTextRules::excludedHosts).
    QString FPageTextExcludedSites;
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
EngineOptions engineOptionsOf(const TSettingsRecord &rec);

// Clear-data dialog: writes the seven keys, then sets the fields.
void writeDeleteHistoryChoices(
    TSettingsRecord &rec, const QString &iniPath, const DeleteHistoryChoices &choices);
DeleteHistoryChoices deleteHistoryChoicesOf(const TSettingsRecord &rec);

// One stored setting: where it lives in the file and the field that holds
// it. Reading, the settings dialog's Save and the switches all go through
// this table; a new setting is one more row.
struct SettingRow
{
    QLatin1String section;
    QLatin1String key;
    std::variant<bool TSettingsRecord::*, int TSettingsRecord::*, QString TSettingsRecord::*> field;
    bool inSettingsDialog; // written by the settings dialog's Save
};

// Every stored setting, in the order of the file's sections and keys.
const std::vector<SettingRow> &settingRows();
// The row of a field; every field of the record that is stored has one.
using SettingField = decltype(SettingRow::field);
const SettingRow &settingRowOf(const SettingField &field);
// Writes the field's current value under its key (IniWriteError when refused).
void writeSetting(IniFile &ini, const TSettingsRecord &rec, const SettingRow &row);

// The on/off switches of the command menus and the ad-block window.
enum class Switch { AdBlocker, BlockImages, PrivateMode, MenuToolbar, ToolbarHints, BrowserStatusBar, DarkMode };
bool TSettingsRecord::*switchField(Switch which);

struct SwitchChange
{
    // Ad-blocking and image blocking exclude each other: switching one on
    // while the other is on switches the other off (and writes it).
    bool otherSwitchedOff = false;
    // The first write the file refused; the fields hold their new values
    // all the same, and every other write was still tried.
    std::optional<IniWriteError> error;
};
SwitchChange setSwitch(TSettingsRecord &rec, const QString &iniPath, Switch which, bool on);

// setSwitch to the opposite value, throwing the refused write's IniWriteError.
void toggleSwitch(TSettingsRecord &rec, const QString &iniPath, Switch which);
inline void toggleAdBlocker(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::AdBlocker); }
inline void toggleBlockImages(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::BlockImages); }
inline void togglePrivateMode(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::PrivateMode); }
inline void toggleMenuToolbar(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::MenuToolbar); }
inline void toggleToolbarHints(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::ToolbarHints); }
inline void toggleBrowserStatusBar(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::BrowserStatusBar); }
inline void toggleDarkMode(TSettingsRecord &rec, const QString &iniPath) { toggleSwitch(rec, iniPath, Switch::DarkMode); }
