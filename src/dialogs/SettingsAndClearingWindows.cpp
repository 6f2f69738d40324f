#include "dialogs/SettingsAndClearingWindows.h"

#include "app/ToolWindows.h"
#include "dialogs/TfrmDeleteBrowserHistory.h"
#include "dialogs/TfrmDeleteDomainData.h"
#include "dialogs/TfrmSettings.h"

void createSettingsAndClearingWindows()
{
    if (!frmSettings)
        frmSettings = new TfrmSettings;
    if (!frmDeleteBrowserHistory)
        frmDeleteBrowserHistory = new TfrmDeleteBrowserHistory;
    if (!frmDeleteDomainData)
        frmDeleteDomainData = new TfrmDeleteDomainData;

    ToolWindows &windows = toolWindows();
    windows.settings = frmSettings;
    windows.clearData = frmDeleteBrowserHistory;
    windows.showSettings = [] {
        if (frmSettings)
            frmSettings->exec();
    };
    windows.showClearData = [] {
        if (frmDeleteBrowserHistory)
            frmDeleteBrowserHistory->exec();
    };
    windows.showDomainData = [] {
        if (frmDeleteDomainData)
            frmDeleteDomainData->exec();
    };
}

void destroySettingsAndClearingWindows()
{
    ToolWindows &windows = toolWindows();
    windows.showSettings = nullptr;
    windows.showClearData = nullptr;
    windows.showDomainData = nullptr;
    delete frmDeleteDomainData;
    delete frmDeleteBrowserHistory;
    delete frmSettings;
}
