#pragma once

// Where a new tab goes and which tab is active afterwards. The new tab has
// just been appended, so it sits at index tabCount - 1. activeIndex is the
// active tab before the new one was added (-1 for none).
struct TabPlacement
{
    int index;       // final index of the new tab
    bool activate;   // whether it becomes the active tab
};

// A tab asked for by the browser itself (new tab, first tab, a frame's command).
TabPlacement placeRequestedTab(bool startup, bool nextToCurrent, int activeIndex, int tabCount);

// A tab that receives a page's new window; a request following the page's
// context menu opens in the background.
TabPlacement placeNewWindowTab(bool fromContextMenu, bool nextToCurrent, int activeIndex,
                               int tabCount);

// The tab to activate after tab `closedIndex` was removed while `activeIndex`
// was active; `remaining` tabs are left. -1 means: activate nothing.
int activeIndexAfterClose(int closedIndex, int activeIndex, int remaining);

// The tab "Step To Next Window" moves to, wrapping from the last to the first.
int nextTabIndex(int activeIndex, int tabCount);
