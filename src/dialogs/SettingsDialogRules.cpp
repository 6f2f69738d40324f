#include "dialogs/SettingsDialogRules.h"

#include "pagerules/HomePages.h"
#include "pagerules/PageTextRules.h"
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
    v.spellCheckLanguage = rec.FSpellCheckLanguage;
    v.searchKeywords = rec.FSearchKeywords;
    v.rememberPageText = rec.FRememberPageText;
    v.pageTextExcludedSites = PageTextRules::excludedHosts(rec.FPageTextExcludedSites).join(QStringLiteral("; "));
    return v;
}

void saveSettingsDialog(TSettingsRecord &rec, const QString &iniPath, const SettingsDialogValues &v,
                        const SettingsImmediateEffects &effects)
{
    using R = TSettingsRecord;
    IniFile ini(iniPath);
    const auto store = [&](auto field, const auto &value) {
        rec.*field = value;
        writeSetting(ini, rec, settingRowOf(field));
    };

    if (effects.setDownloadFolder)
        effects.setDownloadFolder(v.downloadFolder);
    store(&R::FDefaultDownloadFolder, v.downloadFolder);
    if (effects.setZoom)
        effects.setZoom(v.zoom);
    store(&R::FZoom, v.zoom);
    store(&R::FInternetRouterAddress, v.routerAddress);
    store(&R::FNASDeviceAddress, v.nasAddress);
    store(&R::FDefaultHomePageIndex, v.homePageIndex);
    if (effects.setPasswordAutosave)
        effects.setPasswordAutosave(v.autoSavePasswords);
    store(&R::FAutoSavePasswords, v.autoSavePasswords);
    store(&R::FAskForDownloads, v.askForDownloads);
    store(&R::FMediaAutoPlay, v.mediaAutoPlay);
    store(&R::FEnableGPU, v.enableGPU);
    store(&R::FMuteAudio, v.muteAudio);
    store(&R::FDeleteHistoryOnClose, v.deleteHistoryOnClose);
    store(&R::FDisableWebSecurity, v.disableWebSecurity);
    store(&R::FAllowInsecureLocalhost, v.allowInsecureLocalhost);
    store(&R::FDisableBackgroundNetworking, v.disableBackgroundNetworking);
    store(&R::FEnableTrackingPrevention, v.enableTrackingPrevention);
    store(&R::FSmartScreen, v.smartScreen);
    store(&R::FNextToCurrentTabPage, v.nextToCurrentTabPage);
    if (effects.setSpellCheckLanguage && v.spellCheckLanguage != rec.FSpellCheckLanguage)
        effects.setSpellCheckLanguage(v.spellCheckLanguage);
    store(&R::FSpellCheckLanguage, v.spellCheckLanguage);
    store(&R::FSearchKeywords, v.searchKeywords.trimmed());
    store(&R::FRememberPageText, v.rememberPageText);
    // Kept as the hosts they stand for, so the file says which sites are left out.
    store(&R::FPageTextExcludedSites, PageTextRules::excludedHosts(v.pageTextExcludedSites).join(QLatin1Char(';')));
}

QString engineOptionsNote()
{
    return QStringLiteral("Media AutoPlay, Mute Audio, Enable GPU, Disable Web Security, Allow Insecure "
                          "Localhost, Enable Tracking Prevention, Disable Background Networking and "
                          "SmartScreen take effect the next time Tarvolo starts.");
}
