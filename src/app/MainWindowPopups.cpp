// The engine's pop-up windows get what a tab gets: the resource filter and
// the navigation check of the ad-blocker, the authentication and certificate
// prompts, and the download handling (asking, the downloads page, the flyout).
#include "app/TfrmParent.h"

#include "engine/RequestUrlText.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVRequests.h"
#include "engine/WebResourceRequest.h"
#include "frame/CertificateQuestion.h"
#include "frame/DownloadRules.h"
#include "frame/DownloadStart.h"
#include "frame/ResourceRequests.h"
#include "frame/TTBasicUserAuthForm.h"

#include <memory>

namespace {

// What the pop-up's requests are judged by: its page's address for the
// whitelist, and whether its last context menu started the download.
struct PopupState
{
    QString pageAddress;
    bool fromContextMenu = false;
};

void closeLater(TPopupWindow *popup)
{
    // After the engine's event that led here, which still reports from the page.
    QMetaObject::invokeMethod(popup, &QWidget::close, Qt::QueuedConnection);
}

bool isListed(const QString &address)
{
    return frmParent
           && checkNavigation(frmParent->resourceFilterState(), frmParent->adBlockLists, address)
                  == NavigationVerdict::Stop;
}

void filterRequest(const PopupState &state, WebResourceRequest &request)
{
    applyResourceVerdict(request, state.pageAddress, requestUrlText(request.url));
}

void downloadStarting(TPopupWindow *popup, PopupState &state, TWVDownloadStarting &args)
{
    if (!frmParent)
        return;
    TWVBrowser *browser = popup->browser();
    // A pop-up opened only for the download has shown nothing.
    const bool blank = DownloadRules::isBlankTab(QString(), browser->Source());
    const DownloadStartOutcome outcome = startDownload(
        popup, browser, blank, DownloadRules::asksForTarget(frmParent->FAskForDownloads, state.fromContextMenu),
        args);
    if (outcome == DownloadStartOutcome::OwnerGone)
        return;
    state.fromContextMenu = false;
    if (outcome == DownloadStartOutcome::Cancelled && blank)
        closeLater(popup);
}

} // namespace

void TfrmParent::adoptPopup(TPopupWindow *popup)
{
    TWVBrowser *browser = popup->browser();
    auto state = std::make_shared<PopupState>();
    state->pageAddress = popup->requestedAddress();
    // The filters are decided once, as a new tab's are.
    browser->OnWebResourceRequested = [state](WebResourceRequest &request) {
        filterRequest(*state, request);
    };
    installResourceFilters(browser, *this);
    // A pop-up whose address is listed closes before it shows, as a tab
    // with such an address does; its request is refused meanwhile.
    if (isListed(requestUrlText(QUrl(state->pageAddress)))) {
        popup->close();
        return;
    }
    connect(browser, &TWVBrowser::NavigationStarting, popup, [popup, state](const QUrl &url) {
        // A new page starts afresh, as in a tab.
        state->pageAddress = url.toString();
        state->fromContextMenu = false;
        popup->browser()->CloseDefaultDownloadDialog();
        if (isListed(requestUrlText(url))) {
            popup->browser()->Stop();
            closeLater(popup);
        }
    });

    // The engine waits inside these events for the answer.
    connect(
        browser, &TWVBrowser::BasicAuthenticationRequested, popup,
        [popup](TWVAuthRequest &args) { TTBasicUserAuthForm::ask(popup, args); }, Qt::DirectConnection);
    connect(
        browser, &TWVBrowser::ServerCertificateErrorDetected, popup,
        [popup](std::shared_ptr<TWVCertificateError> error) { answerCertificateError(popup, std::move(error)); },
        Qt::DirectConnection);

    connect(browser, &TWVBrowser::ContextMenuRequested, popup, [browser, state] {
        state->fromContextMenu = true;
        if (browser->IsDefaultDownloadDialogOpen())
            browser->CloseDefaultDownloadDialog();
    });
    connect(
        browser, &TWVBrowser::DownloadStarting, popup,
        [popup, state](TWVDownloadStarting &args) { downloadStarting(popup, *state, args); },
        Qt::DirectConnection);
}
