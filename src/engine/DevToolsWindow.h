#pragma once

class QWidget;
class TWVBrowser;

// Opens the engine's developer tools for the browser's page in a window of
// their own, or raises the one already open for it. Returns the window.
QWidget *openDevToolsWindow(TWVBrowser *browser);

// Frees every developer-tools window: their pages belong to the profiles,
// which must outlive them.
void closeDevToolsWindows();
