/*
 * Maps a stored home page index to a named address, most of them pages of the maker's site.
 */
#include "app/HomePages.h"

#include "app/MakerSite.h"

#include <array>

namespace {
std::array<HomePageEntry, HOME_PAGE_COUNT> entries()
{
    // Built on each call: the maker's site address can be redirected.
    return {{
        {QStringLiteral("Tarvolo Start"), MakerSite::baseUrl() + QStringLiteral("start.html")},
        {QStringLiteral("Tarvolo Home"), MakerSite::baseUrl() + QStringLiteral("home.html")},
        {QStringLiteral("Tarvolo News"), MakerSite::baseUrl() + QStringLiteral("news.html")},
        {QStringLiteral("Tarvolo Apps"), MakerSite::baseUrl() + QStringLiteral("apps.html")},
        {QStringLiteral("Tarvolo Search"), MakerSite::baseUrl() + QStringLiteral("search/")},
        {QStringLiteral("Tarvolo Media"), MakerSite::baseUrl() + QStringLiteral("media.html")},
        {QStringLiteral("Debian Downloads"), QStringLiteral("https://www.debian.org/distrib/")},
    }};
}
} // namespace

HomePageEntry homePageEntry(qint64 index)
{
    // An index out of range, such as -1 or HOME_PAGE_COUNT, falls back to
    // HOME_PAGE_FALLBACK_INDEX.
    if (index < 0 || index >= HOME_PAGE_COUNT)
        index = HOME_PAGE_FALLBACK_INDEX;
    return entries()[size_t(index)];
}

QString homePageAddress(qint64 index)
{
    // Builds every entry on each call and returns only this one's address.
    return homePageEntry(index).address;
}
