#pragma once

#include "app/ClosedTabs.h"

class TBrowserTab;
class TfrmParent;

// The tabs closed in a main window, for "Reopen Closed Tab" (Ctrl+Shift+T):
// kept with the window, for as long as it lives.
namespace MainWindowClosedTabs {

ClosedTabs &closedTabsOf(TfrmParent *window);

// Records the tab the user is closing, at its place in the strip.
void remember(TfrmParent *window, TBrowserTab *tab, int index);

// Opens the closed tab at `position` (0 = newest) again, at its address and
// in its place, and makes it the active tab.
void reopen(TfrmParent *window, int position = 0);

} // namespace MainWindowClosedTabs
