#include "frame/DownloadStart.h"

#include "engine/TWVBrowser.h"
#include "frame/DownloadTargetPrompt.h"

DownloadStartOutcome startDownload(QWidget *owner, TWVBrowser *browser, bool blank, bool askForTarget,
                                   TWVDownloadStarting &args)
{
    if (askForTarget) {
        args.Handled = false;
        switch (askForDownloadTarget(owner, browser->DefaultDownloadFolderPath(), args)) {
        case DownloadTargetAnswer::OwnerGone:
            return DownloadStartOutcome::OwnerGone;
        case DownloadTargetAnswer::Cancelled:
            return DownloadStartOutcome::Cancelled;
        case DownloadTargetAnswer::Chosen:
            break;
        }
    }
    if (blank)
        browser->Navigate(DOWNLOADS_PAGE);
    return DownloadStartOutcome::Started;
}
