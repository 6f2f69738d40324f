#include "settings/SettingsRecord.h"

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

const std::vector<SettingRow> &settingRows()
{
    using R = TSettingsRecord;
    static const std::vector<SettingRow> rows{
        {SECTION_GENERAL, KEY_DEFAULT_DOWNLOAD_FOLDER, &R::FDefaultDownloadFolder, true},
        {SECTION_GENERAL, KEY_DEFAULT_ZOOM, &R::FZoom, true},
        {SECTION_GENERAL, KEY_INTERNET_ROUTER_ADDRESS, &R::FInternetRouterAddress, true},
        {SECTION_GENERAL, KEY_NAS_DEVICE_ADDRESS, &R::FNASDeviceAddress, true},
        {SECTION_GENERAL, KEY_DEFAULT_HOME_PAGE_INDEX, &R::FDefaultHomePageIndex, true},
        {SECTION_GENERAL, KEY_AUTO_SAVE_PASSWORDS, &R::FAutoSavePasswords, true},
        {SECTION_GENERAL, KEY_ASK_FOR_DOWNLOADS, &R::FAskForDownloads, true},
        {SECTION_GENERAL, KEY_MEDIA_AUTO_PLAY, &R::FMediaAutoPlay, true},
        {SECTION_GENERAL, KEY_ENABLE_GPU, &R::FEnableGPU, true},
        {SECTION_GENERAL, KEY_MUTE_AUDIO, &R::FMuteAudio, true},
        {SECTION_GENERAL, KEY_DELETE_HISTORY_ON_CLOSE, &R::FDeleteHistoryOnClose, true},
        {SECTION_GENERAL, KEY_DISABLE_WEB_SECURITY, &R::FDisableWebSecurity, true},
        {SECTION_GENERAL, KEY_ALLOW_INSECURE_LOCALHOST, &R::FAllowInsecureLocalhost, true},
        {SECTION_GENERAL, KEY_DISABLE_BACKGROUND_NETWORKING, &R::FDisableBackgroundNetworking, true},
        {SECTION_GENERAL, KEY_ENABLE_TRACKING_PREVENTION, &R::FEnableTrackingPrevention, true},
        {SECTION_GENERAL, KEY_NEXT_TO_CURRENT_TAB_PAGE, &R::FNextToCurrentTabPage, true},
        {SECTION_GENERAL, KEY_SPELL_CHECK_LANGUAGE, &R::FSpellCheckLanguage, true},
        {SECTION_GENERAL, KEY_AD_BLOCKER, &R::FAdBlocker, false},
        {SECTION_GENERAL, KEY_SEARCH_KEYWORDS, &R::FSearchKeywords, true},
        {SECTION_GENERAL, KEY_REMEMBER_PAGE_TEXT, &R::FRememberPageText, true},
        {SECTION_GENERAL, KEY_PAGE_TEXT_EXCLUDED_SITES, &R::FPageTextExcludedSites, true},
        {SECTION_GENERAL, KEY_HISTORY_DAYS, &R::FHistoryDays, false},
        {SECTION_SECURITY, KEY_SMART_SCREEN, &R::FSmartScreen, true},
        {SECTION_ENVIRONMENT, KEY_BLOCK_IMAGES, &R::FBlockImages, false},
        {SECTION_ENVIRONMENT, KEY_PRIVATE_MODE, &R::FPrivateMode, false},
        {SECTION_ENVIRONMENT, KEY_MENU_TOOLBAR, &R::FMenuToolbar, false},
        {SECTION_ENVIRONMENT, KEY_TOOLBAR_HINTS, &R::FToolbarHints, false},
        {SECTION_ENVIRONMENT, KEY_BROWSER_STATUS_BAR, &R::FBrowserStatusBar, false},
        {SECTION_ENVIRONMENT, KEY_DARK_MODE, &R::FDarkMode, false},
        {SECTION_DELETE_HISTORY, KEY_BROWSING_HISTORY, &R::FBrowsingHistory, false},
        {SECTION_DELETE_HISTORY, KEY_DOWNLOAD_HISTORY, &R::FDownloadHistory, false},
        {SECTION_DELETE_HISTORY, KEY_COOKIES, &R::FCookies, false},
        {SECTION_DELETE_HISTORY, KEY_IMAGES, &R::FImages, false},
        {SECTION_DELETE_HISTORY, KEY_PASSWORDS, &R::FPasswords, false},
        {SECTION_DELETE_HISTORY, KEY_AUTOFILL_DATA, &R::FAutofillData, false},
        {SECTION_DELETE_HISTORY, KEY_SITE_SETTINGS, &R::FSiteSettings, false},
    };
    return rows;
}

const SettingRow &settingRowOf(const SettingField &field)
{
    for (const SettingRow &row : settingRows())
        if (row.field == field)
            return row;
    Q_ASSERT_X(false, "settingRowOf", "a stored field without a row");
    return settingRows().front();
}

void writeSetting(IniFile &ini, const TSettingsRecord &rec, const SettingRow &row)
{
    std::visit(
        [&](auto field) {
            const auto &value = rec.*field;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                ini.writeBool(row.section, row.key, value);
            else if constexpr (std::is_same_v<Value, int>)
                ini.writeInteger(row.section, row.key, value);
            else
                ini.writeString(row.section, row.key, value);
        },
        row.field);
}

void readSettingsFile(TSettingsRecord &rec, const QString &iniPath)
{
    const IniFile ini(iniPath);
    // A fresh record holds every default, the download folder included.
    const TSettingsRecord defaults;
    for (const SettingRow &row : settingRows()) {
        std::visit(
            [&](auto field) {
                using Value = std::decay_t<decltype(rec.*field)>;
                if constexpr (std::is_same_v<Value, bool>)
                    rec.*field = ini.readBool(row.section, row.key, defaults.*field);
                else if constexpr (std::is_same_v<Value, int>)
                    rec.*field = ini.readInteger(row.section, row.key, defaults.*field);
                else
                    rec.*field = ini.readString(row.section, row.key, defaults.*field);
            },
            row.field);
    }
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
    options.spellCheckLanguage = rec.FSpellCheckLanguage;
    options.historyDays = rec.FHistoryDays;
    return options;
}

EngineOptions readEngineOptions(const QString &iniPath)
{
    TSettingsRecord rec;
    readSettingsFile(rec, iniPath);
    return engineOptionsOf(rec);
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

bool TSettingsRecord::*switchField(Switch which)
{
    switch (which) {
    case Switch::AdBlocker: return &TSettingsRecord::FAdBlocker;
    case Switch::BlockImages: return &TSettingsRecord::FBlockImages;
    case Switch::PrivateMode: return &TSettingsRecord::FPrivateMode;
    case Switch::MenuToolbar: return &TSettingsRecord::FMenuToolbar;
    case Switch::ToolbarHints: return &TSettingsRecord::FToolbarHints;
    case Switch::BrowserStatusBar: return &TSettingsRecord::FBrowserStatusBar;
    case Switch::DarkMode: return &TSettingsRecord::FDarkMode;
    }
    return &TSettingsRecord::FDarkMode;
}

namespace {

// The switch that excludes `which`, if any.
std::optional<Switch> excludedBy(Switch which)
{
    if (which == Switch::AdBlocker)
        return Switch::BlockImages;
    if (which == Switch::BlockImages)
        return Switch::AdBlocker;
    return std::nullopt;
}

void writeSwitch(IniFile &ini, const TSettingsRecord &rec, Switch which, SwitchChange &change)
{
    try {
        writeSetting(ini, rec, settingRowOf(switchField(which)));
    } catch (const IniWriteError &error) {
        if (!change.error)
            change.error = error;
    }
}

} // namespace

SwitchChange setSwitch(TSettingsRecord &rec, const QString &iniPath, Switch which, bool on)
{
    SwitchChange change;
    IniFile ini(iniPath);
    rec.*switchField(which) = on;
    writeSwitch(ini, rec, which, change);
    const std::optional<Switch> other = excludedBy(which);
    if (on && other && rec.*switchField(*other)) {
        rec.*switchField(*other) = false;
        change.otherSwitchedOff = true;
        writeSwitch(ini, rec, *other, change);
    }
    return change;
}

void toggleSwitch(TSettingsRecord &rec, const QString &iniPath, Switch which)
{
    const SwitchChange change = setSwitch(rec, iniPath, which, !(rec.*switchField(which)));
    if (change.error)
        throw *change.error;
}
