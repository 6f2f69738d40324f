// The frame's part of ad-blocking: the resource filter with its counter, the
// navigation check, the panel of let-through requests and the two switches.
#include "frame/TFrameChild.h"

#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "blocking/BlockListFile.h"
#include "blocking/ResourceFilter.h"
#include "frame/FilterResultsPanel.h"
#include "frame/ResourceRequests.h"
#include "blocking/WhitelistDomain.h"
#include "engine/RequestUrlText.h"
#include "engine/TWVBrowser.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QListWidget>

void TFrameChild::setAdBlockButton()
{
    if (frmParent && frmParent->FAdBlocker) {
        Panel2->setFixedWidth(331);
        btnAdBlocker->setVisible(true);
    } else {
        pnlAdList->restartCounter(false);
    }
}

void TFrameChild::addResourceFilters()
{
    WVBrowser1->OnWebResourceRequested = [this](WebResourceRequest &request) {
        WVBrowser1WebResourceRequested(request);
    };
    if (frmParent)
        installResourceFilters(WVBrowser1, *frmParent);
}

void TFrameChild::WVBrowser1WebResourceRequested(WebResourceRequest &request)
{
    // No event dispatching here: this runs inside the engine's request
    // callback, where a tab closed by a dispatched event would free the page
    // whose request is being examined.
    if (!frmParent)
        return;
    const QString url = requestUrlText(request.url);
    switch (applyResourceVerdict(request, m_pageAddress, url)) {
    case ResourceVerdict::RefuseImage:
        break;
    case ResourceVerdict::RefuseAd:
        pnlAdList->countRefused();
        break;
    case ResourceVerdict::PassListed:
        if (frmParent->showPanelAdUrls)
            pnlAdList->listPassed(url);
        break;
    case ResourceVerdict::Pass:
        break;
    }
}

bool TFrameChild::navigationBlockCheck(const QString &url)
{
    if (!frmParent || !frmParent->FAdBlocker)
        return false;
    switch (checkNavigation(frmParent->resourceFilterState(), frmParent->adBlockLists, url)) {
    case NavigationVerdict::Whitelisted:
        return true;
    case NavigationVerdict::Stop: {
        WVBrowser1->Stop();
        if (frmParent->tabCount() > 1) {
            QPointer<TFrameChild> self(this);
            TBrowserTab *active = frmParent->activeTab();
            const bool closingOwnTab = active && active->FBrowserFrame == this;
            // The tab is freed only after this handler has returned: the
            // engine is still inside the navigation event of this view.
            QPointer<TfrmParent> parent(frmParent);
            QMetaObject::invokeMethod(
                frmParent,
                [parent] {
                    if (parent && parent->tabCount() > 1)
                        parent->closeTab(parent->activeIndex());
                },
                Qt::QueuedConnection);
            if (closingOwnTab)
                return true;
        }
        break;
    }
    case NavigationVerdict::Allow:
        break;
    }
    if (pnlAdList->isVisible())
        pnlAdList->lstAdUrls->clear();
    return false;
}

void TFrameChild::btnAdBlockerClick()
{
    dispatchPendingMessages();
    if (frmParent)
        frmParent->showAdBlockerDialog();
}

void TFrameChild::btnHideClick()
{
    if (frmParent)
        frmParent->showPanelAdUrls = false;
    pnlAdList->hideAndClear();
}

void TFrameChild::AddtoWhitelist1Click()
{
    if (!frmParent || edtAddress->text().isEmpty())
        return;
    const QString entry = getAdBlockWhitelistDomainStr(edtAddress->text());
    AdBlockLists &lists = frmParent->adBlockLists;
    if (!lists.whitelist())
        lists.setWhitelist({});
    // Checked without the closing flags: this is the user's command, not a request.
    if (!lists.urlInWhitelist(entry, AdBlockGate{}))
        lists.appendToWhitelist(entry);
    QString error;
    if (!writeListFile(AdBlockLists::whitelistPath(), *lists.whitelist(), &error))
        showMessage(error, MessageKind::Error, this);
}

void TFrameChild::BlockImages1Click()
{
    if (!frmParent)
        return;
    const SwitchChange change =
        setSwitch(*frmParent, settingsFilePath(), Switch::BlockImages, !frmParent->FBlockImages);
    if (change.error)
        showMessage(change.error->message(), MessageKind::Error, this);
    if (change.otherSwitchedOff) {
        pnlAdList->restartCounter(false);
        showMessage(QStringLiteral("Ad-Blocker will be disabled. Image Block will activate on New Tab."),
                    MessageKind::Information, this);
    }
}
