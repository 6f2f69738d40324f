/*
 * Builds the start-page list afresh on each lookup and picks an entry by index, turning any
 * out-of-range index into the fallback entry.
 */
#include "pagerules/HomePages.h"

#include "pagerules/MakerSite.h"

#include <array>

namespace {
std::array<HomePageEntry, HOME_PAGE_COUNT> entries()
{
    // Built on each call: the maker's site address can be redirected.
    return {{
        {QStringLiteral("Tarvolo Start"), MakerSite::pageUrl(MakerSite::START_PAGE)},
        {QStringLiteral("Tarvolo Home"), MakerSite::pageUrl(MakerSite::HOME_PAGE)},
        {QStringLiteral("Tarvolo News"), MakerSite::pageUrl(MakerSite::NEWS_PAGE)},
        {QStringLiteral("Tarvolo Apps"), MakerSite::pageUrl(MakerSite::APPS_PAGE)},
        {QStringLiteral("Tarvolo Search"), MakerSite::pageUrl(MakerSite::SEARCH_START_PAGE)},
        {QStringLiteral("Tarvolo Media"), MakerSite::pageUrl(MakerSite::MEDIA_PAGE)},
        {QStringLiteral("Debian Downloads"), QStringLiteral("https://www.debian.org/distrib/")},
    }};
}
} // namespace

HomePageEntry homePageEntry(qint64 index)
{
    // For example, 7 (equal to HOME_PAGE_COUNT) and -1 both give entry 4.
    if (index < 0 || index >= HOME_PAGE_COUNT)
        index = HOME_PAGE_FALLBACK_INDEX;
    // The cast is reached only after the range check, so the index cannot wrap.
    return entries()[size_t(index)];
}

QString homePageAddress(qint64 index)
{
    return homePageEntry(index).address;
}
