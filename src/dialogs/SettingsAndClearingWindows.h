#pragma once

// The settings dialog, the clear-data dialog and the domain dialog are made
// once, after the main window, live until the process ends and are offered
// to the commands through the tool-window table.
void createSettingsAndClearingWindows();
void destroySettingsAndClearingWindows();
