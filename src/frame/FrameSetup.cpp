// Creating the engine view and the one-time set-up that runs once it exists,
// plus the frame's housekeeping handlers.
#include "frame/TFrameChild.h"

#include "frame/FilterResultsPanel.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVWindowParent.h"
#include "frame/SignInNotice.h"
#include "frame/SitePermissionBar.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/Connectivity.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QPainterPath>
#include <QScopeGuard>
#include <QRegion>

void TFrameChild::connectBrowserEvents()
{
    connect(WVBrowser1, &TWVBrowser::AfterCreated, this, &TFrameChild::WVBrowser1AfterCreated);
    connect(WVBrowser1, &TWVBrowser::InitializationError, this,
            &TFrameChild::WVBrowser1InitializationError);
    connect(WVBrowser1, &TWVBrowser::GotFocus, this, &TFrameChild::WVBrowser1GotFocus);
    connect(WVWindowParent1, &TWVWindowParent::resized, this, &TFrameChild::WVWindowParent1Resize);
    connectNavigationEvents();
    connectOutputAndKeyEvents();
    connectPopupEvents();
    connectDownloadEvents();
    connectPromptEvents();
    SitePermissionBar::attach(this);
    SignInNotice::attach(this);
}

void TFrameChild::CreateAllHandles()
{
    // Nothing to create: the engine view composes into the top-level window
    // itself and needs no native window of its host. Giving the frame or the
    // host a native window would take them out of that composition and leave
    // the whole window black on plain X servers.
}

void TFrameChild::CreateBrowser()
{
    WVBrowser1->DefaultURL = FHomepage;
    WVBrowser1->IsInPrivateModeEnabled = frmParent && frmParent->FPrivateMode;
    WVBrowser1->CreateBrowser(WVWindowParent1);
}

void TFrameChild::SetArgs(std::unique_ptr<NewWindowArgs> args)
{
    FArgs = std::move(args);
    if (FArgs && FArgs->page) {
        m_openedForNewWindow = true;
        WVBrowser1->AdoptPage(FArgs->page);
    }
}

bool TFrameChild::GetInitialized() const
{
    return WVBrowser1->Initialized();
}

void TFrameChild::NotifyParentWindowPositionChanged()
{
    // The engine places its pop-ups (select lists, tool tips) from the view's
    // global position, which Qt keeps current; nudging the view refreshes it.
    if (QWidget *view = WVBrowser1->viewWidget())
        view->updateGeometry();
}

void TFrameChild::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    NotifyParentWindowPositionChanged();
}

bool TFrameChild::handOverPendingNewWindow()
{
    std::unique_ptr<NewWindowArgs> args = std::move(FArgs);
    if (!args || !args->complete)
        return true;
    try {
        args->complete(WVBrowser1->page());
    } catch (...) {
        return false;
    }
    return true;
}

void TFrameChild::WVBrowser1AfterCreated()
{
    // The set-up changes the tool bar, the panels and the colours between its
    // dispatch points; painting the frame at each of them would cost a full
    // frame every time and hold back the first navigation. One paint follows.
    // Only the frame pauses: a window whose painting is off when it is first
    // exposed stays black on the raster back end until it is exposed again.
    QPointer<QWidget> frame(this);
    const bool paintingWasOn = updatesEnabled();
    if (paintingWasOn)
        setUpdatesEnabled(false);
    const auto resumePainting = qScopeGuard([frame, paintingWasOn] {
        if (frame && paintingWasOn)
            frame->setUpdatesEnabled(true);
    });
    QPointer<TFrameChild> self(this);
    const auto alive = [&self] { return self && frmParent; };
    dispatchPendingMessages();
    if (!alive())
        return;

    if (FArgs && !handOverPendingNewWindow())
        return;

    const bool done = runStepsWithDispatch(
        {[this] { WVWindowParent1->UpdateSize(); },
         [this] {
             if (QWidget *view = WVBrowser1->viewWidget(); view && !view->isVisible())
                 view->show();
             setAddressBar();
             setOffline();
         },
         [this] {
             // The loading pictures run from here on and stay hidden until a navigation starts.
             fullScreenMode = false;
             f10FullScreenMode = false;
             isContextMenuEnabled = false;
             frmParent->newWindowRequested = false;
             pnlAdList->setVisible(frmParent->showPanelAdUrls);
         },
         [this] {
             WVBrowser1->SetZoomPercent(frmParent->FZoom);
             WVBrowser1->SetStatusBarEnabled(frmParent->FBrowserStatusBar);
             WVBrowser1->SetPasswordAutosaveEnabled(frmParent->FAutoSavePasswords);
             WVBrowser1->EnableScriptsAndDialogs();
             // Certificates stay checked: a certificate error ends in the engine's own
             // refusal instead of being accepted silently.
             Panel1->setVisible(!frmParent->FHideToolbar);
             setAdBlockButton();
             applyToolbarHints(frmParent->FToolbarHints);
             addResourceFilters();
             WVBrowser1->PrintSettings.HeaderTitle = QStringLiteral("Tarvolo");
             WVBrowser1->PrintSettings.ShouldPrintHeaderAndFooter = true;
             edtAddress->setText(frmParent->navigateURL);
         }},
        alive);
    if (!done)
        return;
    // A page opened for a new window already loads what its opener asked for;
    // loading it again would repeat a form's post or a download.
    if (!m_openedForNewWindow)
        WVBrowser1->Navigate(frmParent->navigateURL);

    frmParent->setDarkMode();
    dispatchPendingMessages();
    if (!self)
        return;
    focusBrowser();
    Q_EMIT setupFinished();
}

void TFrameChild::WVBrowser1InitializationError(const QString &message)
{
    showMessage(message, MessageKind::Plain, this);
}

void TFrameChild::WVBrowser1GotFocus()
{
    isContextMenuEnabled = false;
    WVBrowser1->CloseDefaultDownloadDialog();
}

void TFrameChild::WVWindowParent1Resize()
{
    WVWindowParent1->UpdateSize();
    WVWindowParent1->update();
}

void TFrameChild::focusBrowser()
{
    if (!WVWindowParent1->CanFocus())
        return;
    WVWindowParent1->update();
    WVWindowParent1->setFocus();
    if (QWidget *view = WVBrowser1->viewWidget())
        view->setFocus();
}

void TFrameChild::setAddressBar()
{
    if (!frmParent)
        return;
    const int width = frmParent->width() - Panel2->width() - Panel3->width();
    const int height = edtAddress->height();
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), 7.5, 7.5);
    edtAddress->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TFrameChild::setOffline()
{
    WVBrowser1->SetOfflineEmulation(!isInternetConnected());
}
