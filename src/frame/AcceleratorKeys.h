#pragma once

// Which browser command a key event that reaches the engine view stands for.
// The engine handles every such key as well; the browser only adds its own
// command.
namespace AcceleratorKeys {

enum class Action {
    None,
    // Ctrl+Alt
    GoBigScreen,   // B
    NewTarvolo,    // N
    PrintToPdf,    // P
    HideToolbar,   // T
    // Ctrl
    HistoryPage,   // H
    DownloadsPage, // J
    OpenFile,      // O
    DarkMode,      // D
    PrivateMode,   // M
    PopupNewWindow,// N
    NewTab,        // T
    SaveToFile,    // S
    CloseActiveTab,// W
    // Ctrl+Shift
    ReopenClosedTab, // T
    BookmarkPage,    // D
    BookmarksPage,   // O
    // function keys
    PageFullScreen, // F11
    F10FullScreen,  // F10
    // find in page
    FindInPage,     // Ctrl+F
    FindNext,       // F3
    FindPrevious,   // Shift+F3
};

struct KeyEvent
{
    int key = 0;           // Qt::Key of the event
    bool ctrl = false;     // modifier state at the moment of the event
    bool alt = false;
    bool shift = false;
    bool f10Down = false;  // F10 / F11 held at the moment of the event
    bool f11Down = false;
    bool release = false;  // the key went up
    bool repeat = false;   // the key was already down before this event
    bool characterKey = false; // the key types a printable character
};

// Whether the engine reports the event as an accelerator at all: a key
// pressed or released while Ctrl or Alt is held, or a key that types no
// character (function keys and the like).
bool isAcceleratorEvent(const KeyEvent &event);

// The command for an accelerator event. A combination that falls under the
// Ctrl+Alt or the Ctrl table but is not listed there gives None, even with
// F10 or F11 held; releases and repeats give None in both tables. The
// frame's own Ctrl+Shift keys (reopen a closed tab, bookmarks) come next and
// leave every other Ctrl+Shift key to the rules after them. F3 finds
// the next match (Shift+F3 the previous one) when no other table applies.
Action actionFor(const KeyEvent &event);

} // namespace AcceleratorKeys
