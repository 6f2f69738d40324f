#pragma once

#include <QString>

// The eight engine-wide options. They are read from the settings file before
// the engine starts and take effect for the whole process.
struct EngineOptions
{
    bool mediaAutoPlay = false;
    bool enableGPU = true;
    bool muteAudio = false;
    bool disableWebSecurity = false;
    bool smartScreen = true; // stored and shown; the engine here has no counterpart
    bool allowInsecureLocalhost = true;
    bool disableBackgroundNetworking = true;
    bool enableTrackingPrevention = true;
    QString spellCheckLanguage; // the settings' choice; empty: the system's language
    int historyDays = 90; // visits older than this are forgotten at idle; 0 keeps them all
};
