/*
 * Holds one process-wide set of tool-window entries, made on first use, and picks which visible
 * dialog to raise.
 */
#include "app/ToolWindows.h"

ToolWindows &toolWindows()
{
    static ToolWindows windows;
    return windows;
}

QWidget *dialogToRaise(const ToolWindows &windows)
{
    for (QWidget *window : {windows.mediaPlayer.data(), windows.settings.data(), windows.clearData.data()})
        if (window && window->isVisible())
            return window;
    return nullptr;
}
