#pragma once

#include <QString>

// The seven start pages of the settings dialog's home-page list, by index.
// Any index outside 0 to 6 gives entry 4, the web-search page.
struct HomePageEntry
{
    QString caption;
    QString address;
};

constexpr int HOME_PAGE_COUNT = 7;
constexpr int HOME_PAGE_FALLBACK_INDEX = 4;

HomePageEntry homePageEntry(qint64 index);
QString homePageAddress(qint64 index);
