#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

// The browser's modal tool windows as the commands that show them reach them.
// Each window's own code fills in its entry when it is made; a command whose
// window is not there does nothing.
struct ToolWindows
{
    // Shows the media list window; true when it was left with its Close button.
    std::function<bool()> showMediaPlayer;
    std::function<void()> showSettings;
    std::function<void()> showClearData;
    std::function<void()> showDomainData;
    // Shows the extension manager; returns how it ended (MODAL_RESULT_CLOSE or another result).
    std::function<int()> showExtensionManager;

    // The windows a page that finishes loading brings to the front again while they are up.
    QPointer<QWidget> mediaPlayer;
    QPointer<QWidget> settings;
    QPointer<QWidget> clearData;
};

inline constexpr int MODAL_RESULT_CLOSE = 8;

ToolWindows &toolWindows();

// The dialog that a loaded page raises again: the media list window, else the
// settings dialog, else the clear-data dialog, whichever is visible first.
QWidget *dialogToRaise(const ToolWindows &windows);
