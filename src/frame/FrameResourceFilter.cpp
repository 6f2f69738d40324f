// The frame's part of ad-blocking: the resource filter with its counter, the
// navigation check, the panel of let-through requests and the two switches.
#include "frame/TFrameChild.h"

#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "blocking/BlockListFile.h"
#include "blocking/ResourceFilter.h"
#include "frame/ResourceRequests.h"
#include "blocking/WhitelistDomain.h"
#include "engine/RequestUrlText.h"
#include "engine/TWVBrowser.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

// How often the counter and the panel catch up with the requests of a
// loading page.
constexpr int kFilterDisplayIntervalMs = 50;

} // namespace

void TFrameChild::setAdBlockButton()
{
    if (frmParent && frmParent->FAdBlocker) {
        Panel2->setFixedWidth(331);
        btnAdBlocker->setVisible(true);
    } else {
        showFilterResults();
        btnAdBlocker->setText(QString());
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
        ++m_refusedNotShown;
        scheduleFilterResults();
        break;
    case ResourceVerdict::PassListed:
        if (frmParent->showPanelAdUrls) {
            m_passedNotShown.append(url);
            scheduleFilterResults();
        }
        break;
    case ResourceVerdict::Pass:
        break;
    }
}

// A loading page brings requests by the hundred. Relaying out the tool bar
// and the list for each of them would cost more than judging the request, so
// the counter and the panel catch up once per interval. Everything that
// changes them otherwise shows the pending results first, which leaves them
// exactly as if each request had been shown at once.
void TFrameChild::scheduleFilterResults()
{
    if (!m_filterResultsTimer) {
        m_filterResultsTimer = new QTimer(this);
        m_filterResultsTimer->setSingleShot(true);
        m_filterResultsTimer->setInterval(kFilterDisplayIntervalMs);
        connect(m_filterResultsTimer, &QTimer::timeout, this, &TFrameChild::showFilterResults);
    }
    if (!m_filterResultsTimer->isActive())
        m_filterResultsTimer->start();
}

void TFrameChild::showFilterResults()
{
    if (m_refusedNotShown > 0) {
        const QString caption = btnAdBlocker->text();
        if (!caption.isEmpty())
            btnAdBlocker->setText(QString::number(caption.toLongLong() + m_refusedNotShown));
        m_refusedNotShown = 0;
    }
    if (!m_passedNotShown.isEmpty()) {
        lstAdUrls->addItems(m_passedNotShown);
        m_passedNotShown.clear();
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
        lstAdUrls->clear();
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
    showFilterResults();
    lstAdUrls->clear();
    if (frmParent)
        frmParent->showPanelAdUrls = false;
    pnlAdList->hide();
}

void TFrameChild::btnClearListClick()
{
    showFilterResults();
    lstAdUrls->clear();
}

void TFrameChild::pnlAdListResize()
{
    btnHide->move(pnlAdList->width() - 100, btnHide->y());
    if (btnHide->isVisible() && btnHide->isEnabled())
        btnHide->setFocus();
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
        showFilterResults();
        btnAdBlocker->setText(QString());
        showMessage(QStringLiteral("Ad-Blocker will be disabled. Image Block will activate on New Tab."),
                    MessageKind::Information, this);
    }
}
