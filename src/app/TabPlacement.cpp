#include "app/TabPlacement.h"

namespace {
bool fitsNextToActive(int activeIndex, int tabCount)
{
    return activeIndex + 1 < tabCount;
}
} // namespace

TabPlacement placeRequestedTab(bool startup, bool nextToCurrent, int activeIndex, int tabCount)
{
    const int last = tabCount - 1;
    if (startup || !nextToCurrent)
        return {last, true};
    if (fitsNextToActive(activeIndex, tabCount))
        return {activeIndex + 1, true};
    return {last, false};
}

TabPlacement placeNewWindowTab(bool fromContextMenu, bool nextToCurrent, int activeIndex,
                               int tabCount)
{
    const int last = tabCount - 1;
    if (!nextToCurrent)
        return {last, !fromContextMenu};
    if (fitsNextToActive(activeIndex, tabCount))
        return {activeIndex + 1, !fromContextMenu};
    return {last, false};
}

int activeIndexAfterClose(int closedIndex, int activeIndex, int remaining)
{
    const int lastIndex = remaining - 1;
    if (activeIndex > lastIndex)
        return lastIndex;
    const int candidate = closedIndex < activeIndex ? activeIndex - 1 : activeIndex;
    if (activeIndex < 0 || activeIndex >= remaining)
        return -1;
    return candidate;
}

int nextTabIndex(int activeIndex, int tabCount)
{
    if (tabCount <= 0)
        return -1;
    return activeIndex + 1 >= tabCount ? 0 : activeIndex + 1;
}
