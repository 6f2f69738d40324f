#pragma once

#include "settings/SettingsRecord.h"

#include <QString>
#include <QStringView>
#include <functional>

// What the settings dialog shows and saves, apart from its widgets.

inline constexpr int ZOOM_FIELD_MIN = 25;
inline constexpr int ZOOM_FIELD_MAX = 500;
inline constexpr int ZOOM_FIELD_STEP = 25;

// A value typed into the zoom field: a whole number as typed, anything else 25.
int zoomFromTypedText(QStringView text);
// The zoom field holds 25 to 500.
int zoomFieldValue(qint64 zoom);

// The entry of the home-page list that shows a stored index; -1 (no entry)
// outside the list.
int homePageListIndex(int storedIndex);

// The dialog's controls, in the order the dialog fills and saves them.
struct SettingsDialogValues
{
    QString downloadFolder;
    int zoom = 100;
    QString routerAddress;
    QString nasAddress;
    int homePageIndex = -1; // -1: nothing selected
    bool autoSavePasswords = false;
    bool askForDownloads = false;
    bool mediaAutoPlay = false;
    bool enableGPU = false;
    bool muteAudio = false;
    bool deleteHistoryOnClose = false;
    bool disableWebSecurity = false;
    bool allowInsecureLocalhost = false;
    bool disableBackgroundNetworking = false;
    bool enableTrackingPrevention = false;
    bool smartScreen = false;
    bool nextToCurrentTabPage = false;
    QString spellCheckLanguage; // empty: the system's language
    QString searchKeywords;     // "keyword=address" pairs separated by ";"
    bool rememberPageText = false;
    QString pageTextExcludedSites; // hosts, as the user writes them
};

// The controls as the record fills them on every activation.
SettingsDialogValues settingsDialogValuesOf(const TSettingsRecord &rec);

// The settings Save applies at once; a missing one is skipped.
struct SettingsImmediateEffects
{
    std::function<void(const QString &)> setDownloadFolder; // every engine profile's
    std::function<void(int)> setZoom;                       // the active tab's
    std::function<void(bool)> setPasswordAutosave;          // the active tab's
    std::function<void(const QString &)> setSpellCheckLanguage; // every engine profile's
};

// Save: each setting goes into its field, takes its immediate effect and is
// written to the file, one after the other in the file's order. A write the
// file refuses throws IniWriteError; what came before it keeps its effect
// and the later fields keep their old values.
void saveSettingsDialog(TSettingsRecord &rec, const QString &iniPath, const SettingsDialogValues &values,
                        const SettingsImmediateEffects &effects);

// The eight options the engine takes only when it starts.
QString engineOptionsNote();
