// Pages that ask for new windows, the New Window menu item, and a page's
// request to close its window.
#include "frame/TFrameChild.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/NewWindowDecision.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/EventLoop.h"

void TFrameChild::connectPopupEvents()
{
    connect(WVBrowser1, &TWVBrowser::NewWindowRequested, this,
            &TFrameChild::WVBrowser1NewWindowRequested, Qt::DirectConnection);
    connect(WVBrowser1, &TWVBrowser::ExecuteScriptCompleted, this,
            &TFrameChild::WVBrowser1ExecuteScriptCompleted);
    connect(WVBrowser1, &TWVBrowser::WindowCloseRequested, this,
            &TFrameChild::WVBrowser1WindowCloseRequested);
    connect(btnRequestNewWindow, &QToolButton::clicked, this,
            &TFrameChild::btnRequestNewWindowClick);
}

void TFrameChild::WVBrowser1NewWindowRequested(TWVNewWindowRequest &args)
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self || !frmParent)
        return;
    if (fullScreenMode) {
        // The page leaves full screen; its change event restores the window.
        F11FullScreenMode();
        dispatchPendingMessages();
        if (!self || !frmParent)
            return;
    }
    if (NewWindowDecision::leaveToEngine(args.uri, frmParent->newWindowRequested)) {
        args.Handled = false;
        return;
    }
    args.Handled = true;
    auto wrapped = std::make_unique<NewWindowArgs>();
    wrapped->uri = args.uri;
    // Bound before any other work runs, so the page opens with its opener.
    wrapped->page = args.bindToNewPage ? args.bindToNewPage() : nullptr;
    dispatchPendingMessages();
    if (!self || !frmParent)
        return;
    frmParent->navigateURL = wrapped->uri;
    frmParent->CreateNewTab(std::move(wrapped));
    dispatchPendingMessages();
}

void TFrameChild::WVBrowser1ExecuteScriptCompleted()
{
    if (frmParent)
        frmParent->newWindowRequested = false;
}

void TFrameChild::WVBrowser1WindowCloseRequested()
{
    // A page may close only a tab that a page opened (the engine asks only
    // for windows that a script opened), and never the last tab, which would
    // end the browser. The tab closes after the event, so the page is not
    // freed while it is still reporting.
    if (m_openedForNewWindow && frmParent && frmParent->tabCount() > 1)
        closeOwnTab();
}

void TFrameChild::closeOwnTab()
{
    QPointer<TFrameChild> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // Closing the last tab would end the browser.
            if (!self || !frmParent || frmParent->tabCount() < 2)
                return;
            for (int i = 0; i < frmParent->tabCount(); ++i) {
                if (TBrowserTab *tab = frmParent->tabAt(i); tab && tab->FBrowserFrame == self) {
                    frmParent->closeTab(i);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

void TFrameChild::NewWindow1Click()
{
    if (frmParent)
        frmParent->newWindow();
}
