#include "frame/AcceleratorKeys.h"

#include <Qt>

namespace AcceleratorKeys {

namespace {

Action ctrlAltAction(int key)
{
    switch (key) {
    case Qt::Key_B: return Action::GoBigScreen;
    case Qt::Key_N: return Action::NewTarvolo;
    case Qt::Key_P: return Action::PrintToPdf;
    case Qt::Key_T: return Action::HideToolbar;
    default: return Action::None;
    }
}

Action ctrlAction(int key)
{
    switch (key) {
    case Qt::Key_H: return Action::HistoryPage;
    case Qt::Key_J: return Action::DownloadsPage;
    case Qt::Key_O: return Action::OpenFile;
    case Qt::Key_D: return Action::DarkMode;
    case Qt::Key_M: return Action::PrivateMode;
    case Qt::Key_N: return Action::PopupNewWindow;
    case Qt::Key_T: return Action::NewTab;
    case Qt::Key_S: return Action::SaveToFile;
    case Qt::Key_W: return Action::CloseActiveTab;
    case Qt::Key_F: return Action::FindInPage;
    default: return Action::None;
    }
}

// Browser commands the frame adds beyond the two tables above; Ctrl+Shift
// is free in both, so none of them hides a command of another table.
Action ctrlShiftAction(int key)
{
    switch (key) {
    case Qt::Key_T: return Action::ReopenClosedTab;
    case Qt::Key_D: return Action::BookmarkPage;
    case Qt::Key_O: return Action::BookmarksPage;
    default: return Action::None;
    }
}

} // namespace

bool isAcceleratorEvent(const KeyEvent &event)
{
    return event.ctrl || event.alt || !event.characterKey;
}

Action actionFor(const KeyEvent &event)
{
    if (!isAcceleratorEvent(event))
        return Action::None;
    if (event.ctrl && event.alt && !event.repeat)
        return event.release ? Action::None : ctrlAltAction(event.key);
    if (event.ctrl && !event.alt && !event.shift && !event.repeat)
        return event.release ? Action::None : ctrlAction(event.key);
    // Only the listed Ctrl+Shift keys are taken: any other one goes on to
    // F11 and F10 as before.
    if (event.ctrl && !event.alt && event.shift && !event.repeat && !event.release)
        if (const Action action = ctrlShiftAction(event.key); action != Action::None)
            return action;
    if (event.f11Down && !event.repeat)
        return Action::PageFullScreen;
    if (event.f10Down && !event.repeat)
        return Action::F10FullScreen;
    if (event.key == Qt::Key_F3 && !event.release && !event.ctrl && !event.alt)
        return event.shift ? Action::FindPrevious : Action::FindNext;
    return Action::None;
}

} // namespace AcceleratorKeys
