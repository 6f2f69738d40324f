// Where a download goes, the count of running downloads, and the tab opened
// only for a download.
#include "frame/TFrameChild.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVDownloads.h"
#include "engine/TWVLoader.h"
#include "frame/DownloadRules.h"
#include "frame/DownloadStart.h"
#include "look/AddressBox.h"

namespace {

// The main window's count follows every download of the run, whichever tab
// started it and whether or not that tab is still open. The downloads model
// keeps the count, by download identity.
void keepDownloadCount()
{
    static QPointer<TfrmParent> keptFor;
    if (!frmParent || !GlobalWebView2Loader || keptFor == frmParent)
        return;
    keptFor = frmParent;
    TWVDownloads *downloads = GlobalWebView2Loader->downloads();
    const auto show = [downloads] {
        if (!frmParent)
            return;
        frmParent->downloadCount = downloads->runningCount();
        frmParent->isDownloading = frmParent->downloadCount > 0;
    };
    for (auto signal : {&TWVDownloads::downloadStarted, &TWVDownloads::downloadInProgress,
                        &TWVDownloads::downloadEnded})
        QObject::connect(downloads, signal, frmParent, show);
}

} // namespace

void TFrameChild::connectDownloadEvents()
{
    connect(WVBrowser1, &TWVBrowser::DownloadStarting, this,
            &TFrameChild::WVBrowser1DownloadStarting, Qt::DirectConnection);
    keepDownloadCount();
}

void TFrameChild::WVBrowser1DownloadStarting(TWVDownloadStarting &args)
{
    // The count went up when the engine reported the download (keepDownloadCount).
    if (!frmParent)
        return;
    const bool blankTab = DownloadRules::isBlankTab(edtAddress->text(), WVBrowser1->Source());
    const DownloadStartOutcome outcome =
        startDownload(this, WVBrowser1, blankTab,
                      DownloadRules::asksForTarget(frmParent->FAskForDownloads, isContextMenuEnabled), args);
    if (outcome == DownloadStartOutcome::OwnerGone)
        return;
    if (outcome == DownloadStartOutcome::Cancelled && blankTab)
        closeOwnTab();
    isContextMenuEnabled = false;
    if (frmParent)
        frmParent->isContextMenuEnabledParent = false;
}
