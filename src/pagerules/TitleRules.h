#pragma once

#include "pagerules/MakerSite.h"

#include <QLatin1String>
#include <QString>

#include <optional>

// What a tab shows for its page: the fixed-width caption, the name the
// address box gives to the browser's own and the maker's special pages, and
// which tab picture a page gets.
namespace TitleRules {

// Width, in characters, of every tab caption a frame raises.
inline constexpr int TABTEXTWIDTH = 27;

// The title cut to TABTEXTWIDTH characters, or padded with spaces to that
// width. A cut never splits a character made of two UTF-16 units; the
// half left over becomes a space so the width stays the same.
QString getTitleText(const QString &title);

// Names the address box shows instead of the address of special pages.
inline constexpr QLatin1String VURDLE_SEARCH_RESULTS("Vurdle Search Results");
inline constexpr QLatin1String MEDIA_PLAYER_NAME("Ombrix Media-Player");
inline constexpr QLatin1String DOWNLOAD_HISTORY_NAME("Tarvolo Download History");
inline constexpr QLatin1String SURFING_HISTORY_NAME("Tarvolo Surfing History");
inline constexpr QLatin1String PASSWORD_MANAGER_NAME("Tarvolo Password Manager");
inline constexpr QLatin1String EXPERIMENTAL_FLAGS_NAME("Tarvolo Experimental Flags");
inline constexpr QLatin1String DONATIONS_NAME("Ombrix Office Software - Donations");

// Captions given to tabs that show a local file or a media file.
inline constexpr QLatin1String LOCAL_FILE_CAPTION("Local File");
inline constexpr QLatin1String MULTI_MEDIA_CAPTION("Multi-Media File");

// Addresses of the maker and of the web search provider behind the maker's
// search page that these rules recognise. An empty entry matches nothing.
struct SpecialSites
{
    QString searchRedirect = QLatin1String(MakerSite::SEARCH_RESULT_REDIRECT);
    QString makerMainDomain = QLatin1String(MakerSite::MAIN_DOMAIN);
    QString makerSecondDomain = QLatin1String(MakerSite::SECOND_DOMAIN);
    QString donationButtonId = QLatin1String(MakerSite::DONATION_BUTTON_ID);
};

// The address box text for a view's current source: the special page's
// name when the source contains one of the recognised addresses (in any
// letter case), else the source itself.
QString addressBoxText(const QString &source, const SpecialSites &sites = {});

// The pictures at the start of the main window's tab image list; the value
// is the picture's index in that list.
enum class TabPicture {
    GenericPage = 0,
    MakerIcon = 1,
    SurfingHistory = 2,
    DownloadHistory = 3,
    MultiMedia = 4,
    InterludePage = 5,
    LocalFile = 6,
    PdfDocument = 7,
};

// The tab picture for what the address box shows. When usePageIcon is set
// the tab shows `picture` (the generic page) until the page's own icon has
// been fetched. A caption, when present, is already cut to TABTEXTWIDTH.
struct FaviconChoice
{
    TabPicture picture = TabPicture::GenericPage;
    bool usePageIcon = false;
    std::optional<QString> caption;
};
FaviconChoice chooseFavicon(const QString &boxText, const SpecialSites &sites = {});

// The characters from the last "." to the end, provided no "\" or ":"
// follows that "."; empty when there is no such ".".
QString fileExtension(const QString &text);

// ".mp4", ".mkv" and ".mp3", compared with regard to letter case.
bool isMediaExtension(const QString &extension);

} // namespace TitleRules
