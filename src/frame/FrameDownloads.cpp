// Where a download goes, the count of running downloads, and the tab opened
// only for a download.
#include "frame/TFrameChild.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVDownloads.h"
#include "engine/TWVLoader.h"
#include "frame/DownloadRules.h"
#include "frame/DownloadStart.h"
#include "frame/DownloadTargetPrompt.h"
#include "frame/DownloadTally.h"
#include "look/AddressBox.h"

namespace {

// The main window's count follows every download of the run, whichever tab
// started it and whether or not that tab is still open.
void keepDownloadCount()
{
    static QPointer<TfrmParent> keptFor;
    static DownloadTally tally;
    if (!frmParent || !GlobalWebView2Loader || keptFor == frmParent)
        return;
    keptFor = frmParent;
    tally = DownloadTally();
    TWVDownloads *downloads = GlobalWebView2Loader->downloads();
    const auto show = [] {
        if (!frmParent)
            return;
        frmParent->downloadCount = tally.downloadCount();
        frmParent->isDownloading = tally.isDownloading();
    };
    QObject::connect(downloads, &TWVDownloads::downloadStarted, frmParent, [show](quint32 id) {
        tally.started(id);
        show();
    });
    QObject::connect(downloads, &TWVDownloads::downloadInProgress, frmParent, [show](quint32 id) {
        tally.inProgress(id);
        show();
    });
    QObject::connect(downloads, &TWVDownloads::downloadEnded, frmParent, [show](quint32 id) {
        tally.ended(id);
        show();
    });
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
