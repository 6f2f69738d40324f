#pragma once

#include "pagerules/MakerSite.h"

#include <QString>
#include <array>

// The maker's web apps offered in the New menu: eight apps, then the two web
// desktops after a separator. Paths are relative to the maker's site.
struct WebApp
{
    const char *name;    // the menu item's object name
    const char *caption;
    const char *path;
    int image;           // index into the command pictures
};

inline constexpr std::array<WebApp, 10> WEB_APPS = {{
    {"WebAppNotes1", "Ombrix Notes", "webapps/notes.htm", 50},
    {"WebAppCalendar1", "Ombrix Calendar", "webapps/calendar.htm", 51},
    {"WebAppMusic1", "Ombrix Music", "webapps/music.htm", 52},
    {"WebAppMail1", "Ombrix Mail", "webapps/mail.htm", 53},
    {"WebAppWeather1", "Ombrix Weather", "webapps/weather.htm", 54},
    {"WebAppForecast1", "Ombrix Forecast", "webapps/forecast.htm", 55},
    {"WebAppContacts1", "Ombrix Contacts", "webapps/contacts.htm", 56},
    {"WebAppTasks1", "Ombrix Tasks", "webapps/tasks.htm", 57},
    {"WebDesktop1", "Ombrix Web Desktop", "webdesktop/desktop.htm", 61},
    {"WebDesktopClassic1", "Ombrix Web Desktop Classic", "webdesktop/classic.htm", 59},
}};

// How many of WEB_APPS come before the separator.
inline constexpr int WEB_APPS_FIRST_GROUP = 8;

inline QString webAppAddress(const WebApp &app)
{
    return MakerSite::baseUrl() + QLatin1String(app.path);
}

inline QString webAppsOverview()
{
    return MakerSite::pageUrl(MakerSite::WEB_APPS_OVERVIEW);
}
