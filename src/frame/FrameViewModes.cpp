// How the whole main window looks: page full screen, F10 mode, big screen,
// the main menu and the tool bar, tool-bar hints, the link bubble, dark and
// private mode, and the zoom of this frame's view.
#include "frame/TFrameChild.h"

#include "frame/FilterResultsPanel.h"

#include "settings/SettingsRecord.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVWindowParent.h"
#include "frame/ZoomSteps.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QSplitter>
#include <QTabBar>

namespace {

// When no element is full screen the script asks for full screen on the page's root element,
// otherwise it leaves full screen; the engine then reports the change through
// WVBrowser1ContainsFullScreenElementChanged.
const QString FULL_SCREEN_SCRIPT = QStringLiteral(
    "elem=document.documentElement;if(!document.fullscreenElement){if(elem.requestFullscreen){elem.requestFullscreen()}}else if(document.exitFullscreen){document.exitFullscreen()}");

// Flips a switch of the settings file; a refused write is reported (the
// switch has flipped in memory all the same) and gives false.
bool flipSwitch(QWidget *parent, Switch which)
{
    // The new value is the opposite of the main window's field for this switch, read through the
    // member pointer that switchField gives.
    const SwitchChange change =
        setSwitch(*frmParent, settingsFilePath(), which, !(frmParent->*switchField(which)));
    if (!change.error)
        return true;
    // The refusal is shown in a message box over the caller's widget; callers that ignore the
    // result still act on the flipped field.
    showMessage(change.error->message(), MessageKind::Error, parent);
    return false;
}

} // namespace

// ---- page full screen and F10 mode ----------------------------------------------------

void TFrameChild::setFullScreenMode()
{
    if (!frmParent)
        return;
    // runStepsWithDispatch is given alive so it can stop once this frame or the main window is
    // gone; a false result means the run ended early, and nothing after it may touch the frame.
    QPointer<TFrameChild> self(this);
    const auto alive = [&self] { return self && frmParent; };
    // Entering page full screen hides the tab strip, the tool bar panel, the main menu and the ad
    // list, then places the window over its nearest monitor.
    if (!fullScreenMode) {
        const bool done = runStepsWithDispatch(
            {[] {
                 frmParent->tabStrip->hide();
                 frmParent->ShowTabCloseButtonOnHotTab();
             },
             [this] { Panel1->hide(); },
             [] { frmParent->showMainMenu(false); },
             [this] { pnlAdList->hide(); },
             [] { frmParent->beginFullScreenPlacement(TfrmParent::FullScreenKind::Page); },
             [] { frmParent->fillNearestMonitor(); }},
            alive);
        if (!done)
            return;
        // The flag changes only after every step ran, so an interrupted switch leaves the frame in
        // its old mode.
        fullScreenMode = true;
    } else {
        const bool done = runStepsWithDispatch(
            {[] { frmParent->tabStrip->show(); }, [this] { Panel1->setVisible(!frmParent->FHideToolbar); }},
            alive);
        if (!done)
            return;
        // leaveWindowMode can itself stop part way, so alive is checked again before the flag is
        // cleared.
        leaveWindowMode(false);
        if (!alive())
            return;
        fullScreenMode = false;
    }
    focusBrowser();
}

void TFrameChild::setF10FullScreenMode()
{
    if (!frmParent)
        return;
    QPointer<TFrameChild> self(this);
    const auto alive = [&self] { return self && frmParent; };
    // Unlike page full screen, F10 mode keeps the tab strip and hides the tool bar through
    // FHideToolbar, so the leave branch's tool bar steps turn on that flag.
    if (!f10FullScreenMode) {
        const bool done = runStepsWithDispatch({[] { frmParent->FHideToolbar = true; },
                                                [] { frmParent->ShowTabCloseButtonOnHotTab(); },
                                                [this] { Panel1->hide(); },
                                                [] { frmParent->showMainMenu(false); },
                                                [this] { pnlAdList->hide(); }},
                                               alive);
        if (!done)
            return;
        // The placement is saved and the window filled only after the hiding steps, outside the
        // step list.
        frmParent->beginFullScreenPlacement(TfrmParent::FullScreenKind::F10);
        frmParent->fillNearestMonitor();
        f10FullScreenMode = true;
    } else {
        const bool done = runStepsWithDispatch(
            {[] { frmParent->FHideToolbar = false; }, [this] { Panel1->show(); }}, alive);
        if (!done)
            return;
        // Passing true restores the placement saved under the F10 kind rather than the page kind.
        leaveWindowMode(true);
        if (!alive())
            return;
        f10FullScreenMode = false;
    }
    focusBrowser();
}

// The steps both modes end with: menu, border, side panel and colours back,
// then the placement saved for the mode.
void TFrameChild::leaveWindowMode(bool f10Pair)
{
    QPointer<TFrameChild> self(this);
    const auto alive = [&self] { return self && frmParent; };
    const bool done = runStepsWithDispatch(
        {[] {
             // The menu and sizeable border come back only outside big screen; the next step then
             // sets the menu to what FMenuToolbar asks for, so that flag decides the menu's final
             // state.
             if (!frmParent->FGoBigScreen) {
                 frmParent->showMainMenu(true);
                 frmParent->setSizeableBorder(true);
             }
         },
         [] { frmParent->showMainMenu(frmParent->FMenuToolbar); },
         [this] { pnlAdList->setVisible(frmParent->showPanelAdUrls); },
         [] { frmParent->setDarkMode(); },
         [] { frmParent->setSizeableBorder(true); }},
        alive);
    if (!done)
        return;
    // The placement restored is the one that the matching mode's beginFullScreenPlacement saved.
    frmParent->restorePlacement(f10Pair ? TfrmParent::FullScreenKind::F10 : TfrmParent::FullScreenKind::Page);
    dispatchPendingMessages();
}

// Each change the engine reports flips the page full screen mode; the frame's own flag, not the
// engine's state, decides which way.
void TFrameChild::WVBrowser1ContainsFullScreenElementChanged()
{
    QPointer<TFrameChild> self(this);
    // Pending events run first, so the frame is checked again before it switches.
    dispatchPendingMessages();
    if (!self)
        return;
    setFullScreenMode();
    dispatchPendingMessages();
}

void TFrameChild::F11FullScreenMode()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    // The page's answer arrives as its full-screen change, which switches the window.
    WVBrowser1->ExecuteScript(FULL_SCREEN_SCRIPT, qint64(quintptr(this)));
    focusBrowser();
}

// ---- big screen, menu, tool bar and its hints --------------------------------------------

void TFrameChild::BigScreen1Click()
{
    if (!frmParent)
        return;
    QPointer<TFrameChild> self(this);
    // The flag is flipped in memory only; the settings file is not written here.
    frmParent->FGoBigScreen = !frmParent->FGoBigScreen;
    if (frmParent->FGoBigScreen) {
        frmParent->showMainMenu(false);
        // Big screen also clears the menu switch, so leaving it shows the menu only if that switch
        // was turned on again meanwhile.
        frmParent->FMenuToolbar = false;
        dispatchPendingMessages();
        // The events dispatched just before may have closed the frame or the main window.
        if (self && frmParent)
            frmParent->setSizeableBorder(false);
    } else {
        if (frmParent->FMenuToolbar)
            frmParent->showMainMenu(true);
        dispatchPendingMessages();
        if (self && frmParent)
            frmParent->setSizeableBorder(true);
    }
}

void TFrameChild::MenuToolbar1Click()
{
    if (!frmParent)
        return;
    // A refused write returns before the menu or the border is touched.
    if (!flipSwitch(this, Switch::MenuToolbar))
        return;
    // Turning the menu switch either way ends big screen and gives the window its sizeable border
    // back.
    if (frmParent->FGoBigScreen) {
        frmParent->FGoBigScreen = false;
        frmParent->setSizeableBorder(true);
    }
    if (frmParent->FMenuToolbar) {
        frmParent->showMainMenu(true);
        QPointer<TFrameChild> self(this);
        dispatchPendingMessages();
        // The browser host is repainted only if the frame survived the dispatched events.
        if (self)
            WVWindowParent1->update();
    } else {
        frmParent->showMainMenu(false);
    }
}

void TFrameChild::HideToolbar1Click()
{
    if (!frmParent)
        return;
    // Flipped directly on the main window, not through flipSwitch, so no settings write and no
    // refusal message.
    frmParent->FHideToolbar = !frmParent->FHideToolbar;
    Panel1->setVisible(!frmParent->FHideToolbar);
    WVWindowParent1->update();
    focusView();
}

void TFrameChild::ToolbarHints1Click()
{
    if (!frmParent)
        return;
    QPointer<TFrameChild> self(this);
    // The result is ignored: the hints follow the in-memory field, which has flipped even when the
    // write was refused.
    flipSwitch(this, Switch::ToolbarHints);
    if (self && frmParent)
        setToolbarHints(frmParent->FToolbarHints);
}

void TFrameChild::setToolbarHints(bool on)
{
    try {
        // When applying throws, the user is told that the new setting takes effect on new tabs
        // instead.
        applyToolbarHints(on);
    } catch (...) {
        showMessage(on ? QStringLiteral("Hints will be Active on New Tabs from now on.")
                       : QStringLiteral("Hints will be Hidden on New Tabs from now on."),
                    MessageKind::Information, this);
    }
}

// ---- link bubble, dark and private mode ---------------------------------------------------

namespace {
// Flips a switch that new tabs take up, stores it and tells the user so.
void toggleForNewTabs(QWidget *parent, Switch which, const QString &what)
{
    // The message reads the field after the flip; for example, turning the switch on gives "...
    // will be Active on New Tabs from now on.".
    if (!flipSwitch(parent, which) || !frmParent)
        return;
    showMessage(what + (frmParent->*switchField(which) ? QStringLiteral(" will be Active on New Tabs from now on.")
                                                       : QStringLiteral(" will be InActive on New Tabs from now on.")),
                MessageKind::Information, parent);
}
} // namespace

void TFrameChild::ViewLinkStatusbar1Click()
{
    if (frmParent)
        toggleForNewTabs(this, Switch::BrowserStatusBar, QStringLiteral("Browser Link Statusbar"));
}

void TFrameChild::DarkMode1Click()
{
    if (!frmParent)
        return;
    QPointer<TFrameChild> self(this);
    // Dark mode is applied from the in-memory field whether or not the write succeeded.
    flipSwitch(this, Switch::DarkMode);
    if (self && frmParent)
        frmParent->setDarkMode();
}

void TFrameChild::PrivateMode1Click()
{
    if (frmParent)
        toggleForNewTabs(this, Switch::PrivateMode, QStringLiteral("Private Mode"));
}

// ---- zoom --------------------------------------------------------------------------------

void TFrameChild::NormalZoom1Click()
{
    WVBrowser1->SetZoomPercent(ZoomSteps::NORMAL_ZOOM);
}

void TFrameChild::IncrementZoom1Click()
{
    // The target comes from the main window's FZoom setting, the view's current percent and the
    // direction, rounded to a whole percent before it is set.
    if (frmParent)
        WVBrowser1->SetZoomPercent(qRound(ZoomSteps::zoomCommandTarget(
            frmParent->FZoom, WVBrowser1->ZoomPercent(), ZoomSteps::Direction::Increment)));
}

void TFrameChild::DecrementZoom1Click()
{
    if (frmParent)
        WVBrowser1->SetZoomPercent(qRound(ZoomSteps::zoomCommandTarget(
            frmParent->FZoom, WVBrowser1->ZoomPercent(), ZoomSteps::Direction::Decrement)));
}
