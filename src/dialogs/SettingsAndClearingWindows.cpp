#include "dialogs/SettingsAndClearingWindows.h"

#include "app/ToolWindows.h"
#include "dialogs/TfrmDeleteBrowserHistory.h"
#include "dialogs/TfrmDeleteDomainData.h"
#include "dialogs/TfrmSettings.h"
#include "platform/KeepAlive.h"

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
            KeepAlive::exec(frmSettings);
    };
    windows.showClearData = [] {
        if (frmDeleteBrowserHistory)
            KeepAlive::exec(frmDeleteBrowserHistory);
    };
    windows.showDomainData = [] {
        if (frmDeleteDomainData)
            KeepAlive::exec(frmDeleteDomainData);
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
