#include "look/ImageListIcons.h"

#include <QStringList>

#include <utility>

namespace ImageListIcons {
namespace {

struct Entry
{
    int index;
    const char *name;
};

// The frame's command menus (edit, tools, settings, close and new menus).
constexpr Entry FRAME_COMMANDS[] = {
    {0, "application-exit"},          // Exit Tarvolo Browser
    {3, "document-open"},             // Open File...
    {4, "document-print"},            // Print...
    {5, "document-save-as"},          // Save To File...
    {7, "tab-close"},                 // Close Active Tab
    {8, "application-pdf"},           // Print to PDF...
    {9, "applications-development"},  // Open Developer Tools...
    {10, "zoom"},                     // Zoom
    {11, "zoom-in"},                  // Increment Zoom
    {12, "zoom-out"},                 // Decrement Zoom
    {13, "zoom-original"},            // Reset Zoom
    {14, "view-process-all"},         // Tarvolo Task Manager...
    {15, "edit-clear-history"},       // Clear Domain Data...
    {17, "help-about"},               // About Tarvolo Browser...
    {19, "preferences-web-browser-cookies"}, // Delete All Cookies
    {20, "folder-download"},          // Open Downloads Page...
    {21, "configure"},                // Settings...
    {22, "view-history"},             // Open History Page...
    {25, "edit-clear"},               // Clear Selected Data..., Clear All
    {26, "im-invisible-user"},        // Private Mode
    {27, "applications-internet"},    // Ombrix Web Apps
    {28, "view-fullscreen"},          // Go Big Screen
    {29, "application-menu"},         // Main Menu, Clear Selection
    {30, "image-x-generic"},          // Block Images
    {31, "edit-copy"},                // Copy
    {32, "edit-cut"},                 // Cut
    {33, "edit-paste"},               // Paste
    {34, "go-jump"},                  // Paste & Go
    {35, "edit-select-all"},          // Select All
    {36, "system-reboot"},            // Refresh and Restart Tarvolo
    {40, "help-hint"},                // Toolbar Hints
    {41, "preferences-desktop-color"},// Custom Visual Settings
    {42, "insert-link"},              // View Link Statusbar
    {43, "contrast"},                 // Dark Mode
    {44, "window-new"},               // New Window...
    {45, "internet-web-browser"},     // New Tarvolo...
    {46, "view-hidden"},              // Hide Toolbar
    {48, "applications-multimedia"},  // Ombrix Media-Player...
    {49, "edit-clear-all"},           // Clear All Surfing Data
    {50, "view-pim-notes"},           // web app: notes
    {51, "view-calendar"},            // web app: calendar
    {52, "view-media-playlist"},      // web app: music
    {53, "mail-message"},             // web app: mail
    {54, "weather-clear"},            // web app: weather
    {55, "weather-showers"},          // web app: forecast
    {56, "view-pim-contacts"},        // web app: contacts
    {57, "view-pim-tasks"},           // web app: tasks
    {58, "security-high"},            // Add Domain to Whitelist
    {59, "preferences-desktop"},      // web desktop, classic
    {60, "package-x-generic"},        // Parcelo
    {61, "user-desktop"},             // web desktop
    {62, "network-wired"},            // Access Internet Router
    {63, "preferences-system-network"}, // Open Network Connections...
    {64, "utilities-system-monitor"}, // Windows Task Manager...
    {65, "network-server"},           // Access NAS Device
    {66, "preferences-plugin"},       // Extension Manager...
    {67, "flag"},                     // Internal Flags...
    {68, "dialog-password"},          // Password Manager...
    {69, "bookmarks"},                // Bookmarks, a bookmark in its menu
    {70, "bookmark-new"},             // Bookmark This Page
    {71, "document-import"},          // Import Bookmarks...
    {72, "document-export"},          // Export Bookmarks...
    {73, "edit-undo"},                // Reopen Closed Tab
    {74, "folder-bookmark"},          // a folder of the bookmarks menu
};

// The main window's menu bar and tab-strip menu.
constexpr Entry MAIN_MENU[] = {
    {1, "document-open"},    // Open File...
    {3, "tab-new"},          // New Tab
    {4, "application-exit"}, // Exit
    {20, "help-about"},      // About Tarvolo Browser...
    {22, "system-reboot"},   // Refresh and Restart Tarvolo
    {28, "go-previous"},     // Flip To Last Active Window
    {29, "go-next"},         // Step To Next Window
    {30, "view-hidden"},     // Hide Toolbar
    {31, "view-refresh"},    // Refresh
    {33, "window-new"},      // New Window
};

// The tab strip's fixed pictures; the maker's own icon (1) and the spare one
// (8) are drawn by the browser, not taken from the theme.
constexpr Entry TAB_PICTURES[] = {
    {0, "text-html"},        // page without an icon of its own
    {2, "view-history"},     // surfing history
    {3, "folder-download"},  // download history
    {4, "applications-multimedia"}, // multimedia
    {5, "chronometer"},      // interlude page
    {6, "text-x-generic"},   // local file
    {7, "application-pdf"},  // PDF document
};

// The media list: audio, Matroska video, MP4 video, link, Ogg.
constexpr Entry MEDIA_LIST[] = {
    {0, "audio-x-generic"},
    {1, "video-x-matroska"},
    {2, "video-mp4"},
    {3, "text-html"},
    {4, "audio-x-generic"},
};

constexpr std::pair<const char *, const char *> TOOLBAR[] = {
    {"btnDDWindows", "go-down"},
    {"btnRequestNewWindow", "window-new"},
    {"btnNewTab", "tab-new"},
    {"btnBack", "go-previous"},
    {"btnForward", "go-next"},
    {"btnRefresh", "view-refresh"},
    {"btnHome", "go-home"},
    {"btnAdBlocker", "security-high"},
    {"btnScreenshot", "camera-photo"},
    {"btnMediaPlayer", "media-playback-start"},
    {"btnTools", "applications-utilities"},
    {"btnSettings", "configure"},
    {"btnCloseAll", "tab-close"},
    {"btnDDClose", "go-down"},
};

template <size_t N>
QString find(const Entry (&table)[N], int index)
{
    for (const Entry &entry : table)
        if (entry.index == index)
            return QLatin1String(entry.name);
    return {};
}

template <size_t N>
QList<int> indexesOf(const Entry (&table)[N])
{
    QList<int> out;
    for (const Entry &entry : table)
        out.append(entry.index);
    return out;
}

} // namespace

int count(List list)
{
    switch (list) {
    case List::FrameCommands:
        return 75;
    case List::MainMenu:
        return 34;
    case List::TabPictures:
        return 9;
    case List::MediaList:
        return 5;
    }
    return 0;
}

QString iconName(List list, int index)
{
    switch (list) {
    case List::FrameCommands:
        return find(FRAME_COMMANDS, index);
    case List::MainMenu:
        return find(MAIN_MENU, index);
    case List::TabPictures:
        return find(TAB_PICTURES, index);
    case List::MediaList:
        return find(MEDIA_LIST, index);
    }
    return {};
}

QList<int> usedIndexes(List list)
{
    switch (list) {
    case List::FrameCommands:
        return indexesOf(FRAME_COMMANDS);
    case List::MainMenu:
        return indexesOf(MAIN_MENU);
    case List::TabPictures:
        return indexesOf(TAB_PICTURES);
    case List::MediaList:
        return indexesOf(MEDIA_LIST);
    }
    return {};
}

QList<QIcon> icons(List list)
{
    QList<QIcon> out;
    for (int i = 0; i < count(list); ++i) {
        const QString name = iconName(list, i);
        out.append(name.isEmpty() ? QIcon() : QIcon::fromTheme(name));
    }
    return out;
}

QString toolbarIconName(const QString &buttonName)
{
    for (const auto &[button, icon] : TOOLBAR)
        if (buttonName == QLatin1String(button))
            return QLatin1String(icon);
    return {};
}

QStringList toolbarButtonsWithPictures()
{
    QStringList out;
    for (const auto &entry : TOOLBAR)
        out.append(QLatin1String(entry.first));
    return out;
}

} // namespace ImageListIcons
