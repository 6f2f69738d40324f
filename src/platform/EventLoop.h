#pragma once

// Lets pending window events and deferred steps run at the points where the
// browser's handlers allow it. Callers re-check every object they touch after it.
void dispatchPendingMessages();

// Asks the application to end its event loop. Tests replace it so the process
// under test survives closing its main window.
void requestApplicationQuit();
void setApplicationQuitHandlerForTesting(void (*handler)());
