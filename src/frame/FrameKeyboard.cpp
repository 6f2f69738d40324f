// Keys pressed in the page that stand for browser commands. The page gets
// every key as well.
#include "frame/TFrameChild.h"

#include "app/MainWindowClosedTabs.h"
#include "app/TfrmParent.h"
#include "frame/AcceleratorKeys.h"
#include "frame/BookmarkCommands.h"

// Turns one accelerator key from the engine into at most one browser command chosen by
// AcceleratorKeys::actionFor. It then signals that the key was handled, provided this frame still
// exists.
void TFrameChild::WVBrowser1AcceleratorKeyPressed(int key, Qt::KeyboardModifiers modifiers,
                                                  bool released, bool repeat, bool characterKey,
                                                  bool f10Down, bool f11Down)
{
    using AcceleratorKeys::Action;
    // The key, the three modifiers and the engine's flags all go into the event the table judges.
    // The release, repeat and characterKey flags let the table tell a fresh press from its release
    // or auto-repeat.
    AcceleratorKeys::KeyEvent event;
    event.key = key;
    event.ctrl = modifiers.testFlag(Qt::ControlModifier);
    event.alt = modifiers.testFlag(Qt::AltModifier);
    event.shift = modifiers.testFlag(Qt::ShiftModifier);
    event.f10Down = f10Down;
    event.f11Down = f11Down;
    event.release = released;
    event.repeat = repeat;
    event.characterKey = characterKey;

    // The guard is taken before the command runs. Commands such as closing the active tab or
    // dispatching pending messages may delete this frame.
    QPointer<TFrameChild> self(this);
    // Action::None falls through to the signal below, so every key reaching here is reported as
    // handled, whether or not it maps to a command.
    switch (AcceleratorKeys::actionFor(event)) {
    case Action::None: break;
    case Action::GoBigScreen: BigScreen1Click(); break;
    case Action::NewTarvolo: NewTarvolo1Click(); break;
    case Action::PrintToPdf: PrinttoPDF1Click(); break;
    case Action::HideToolbar: HideToolbar1Click(); break;
    case Action::HistoryPage: History1Click(); break;
    case Action::DownloadsPage: DownloadSettings1Click(); break;
    case Action::OpenFile: OpenFile1Click(); break;
    case Action::DarkMode: DarkMode1Click(); break;
    case Action::PrivateMode: PrivateMode1Click(); break;
    case Action::PopupNewWindow: btnRequestNewWindowClick(); break;
    case Action::NewTab: btnNewTabClick(); break;
    case Action::SaveToFile: SaveToFile1Click(); break;
    case Action::CloseActiveTab: CloseWindow1Click(); break;
    // Reopening acts on the parent window's list of closed tabs, not on this frame, so it goes
    // through MainWindowClosedTabs with frmParent.
    case Action::ReopenClosedTab:
        MainWindowClosedTabs::reopen(frmParent);
        break;
    case Action::BookmarkPage: BookmarkCommands::bookmarkPage(this); break;
    case Action::BookmarksPage: BookmarkCommands::openBookmarksPage(this); break;
    case Action::PageFullScreen: F11FullScreenMode(); break;
    case Action::F10FullScreen: setF10FullScreenMode(); break;
    case Action::FindInPage: showFindBar(); break;
    case Action::FindNext: findAgain(false); break;
    case Action::FindPrevious: findAgain(true); break;
    }
    // The signal is emitted only while the frame lives, since a command above may have destroyed
    // it.
    if (self)
        Q_EMIT acceleratorKeyHandled();
}
