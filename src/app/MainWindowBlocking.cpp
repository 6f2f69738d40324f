// The main window's block lists: loaded at creation, asked by every request
// of every tab, released when the window closes.
#include "app/TfrmParent.h"

#include "dialogs/TfrmAdBlocker.h"

void TfrmParent::loadBlockLists()
{
    getAdBlockList();
    getAdBlockWhitelist();
}

void TfrmParent::getAdBlockList()
{
    adBlockLists.loadBlockList(FAdBlocker);
}

void TfrmParent::getAdBlockWhitelist()
{
    adBlockLists.loadWhitelist(FAdBlocker);
}

bool TfrmParent::ShouldBlockUrl(const QString &url) const
{
    return adBlockLists.shouldBlockUrl(url, AdBlockGate{appExit, tabExit});
}

bool TfrmParent::urlInWhitelist(const QString &url) const
{
    return adBlockLists.urlInWhitelist(url, AdBlockGate{appExit, tabExit});
}

ResourceFilterState TfrmParent::resourceFilterState() const
{
    return {FBlockImages, FAdBlocker, appExit, tabExit};
}

void TfrmParent::freeBlockList()
{
    adBlockLists.releaseBlockList();
}

void TfrmParent::showAdBlockerDialog()
{
    // Shown without waiting: the dialog stays on top while the user browses.
    if (!frmAdBlocker)
        createAdBlockWindows();
    frmAdBlocker->show();
    frmAdBlocker->raise();
    frmAdBlocker->activateWindow();
}
