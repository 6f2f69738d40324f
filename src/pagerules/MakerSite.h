#pragma once

#include <QList>
#include <QString>

// The maker's web site and the addresses built on it, in one place. Tests
// point the base at the local test server.
//
// The maker's host does not answer on the internet, so the browser answers
// the pages it opens there itself (see engine/MakerSiteRedirect). The two
// files fetched with the HTTP client (version file, online block list) stay
// real requests.
namespace MakerSite {

QString baseUrl(); // with a trailing "/"
void setBaseUrl(const QString &base);

// What the address box and the tab pictures recognise: the maker's two web
// domains, its donation button, and the result redirect of the web search
// engine the search page forwards to.
inline constexpr const char *MAIN_DOMAIN = "tarvolo.net";
inline constexpr const char *SECOND_DOMAIN = "ombrixoffice.com";
inline constexpr const char *DONATION_BUTTON_ID = "OMBRIXTARVOLO";
inline constexpr const char *SEARCH_RESULT_REDIRECT = "duckduckgo.com/l/";

// The pages on the maker's site, as paths below the site's root.
inline constexpr const char *SEARCH_PAGE = "";              // the search page is the root
inline constexpr const char *SEARCH_START_PAGE = "search/"; // the search page without a query
inline constexpr const char *START_PAGE = "start.html";
inline constexpr const char *HOME_PAGE = "home.html";
inline constexpr const char *NEWS_PAGE = "news.html";
inline constexpr const char *APPS_PAGE = "apps.html";
inline constexpr const char *MEDIA_PAGE = "media.html";
inline constexpr const char *INTERLUDE = "interlude.html";
inline constexpr const char *WEB_APPS_OVERVIEW = "categories/webapps.htm";
// The pictures of the media player's play page.
inline constexpr const char *PLAY_PAGE_BACKGROUND = "wallpaper/dark/D59.jpg";
inline constexpr const char *PLAY_PAGE_POSTER = "images/screenshots/MediaPlayerBackground.jpg";

inline QString pageUrl(const char *path) { return baseUrl() + QLatin1String(path); }
inline QString interludePage() { return pageUrl(INTERLUDE); }
inline QString versionFile() { return baseUrl() + QStringLiteral("TarvoloXUpdate.txt"); }
inline QString onlineBlockList() { return baseUrl() + QStringLiteral("AdBlockURLs.txt"); }
inline QString donationPage() { return baseUrl() + QStringLiteral("donate.htm"); }
inline QString downloadPage() { return baseUrl() + QStringLiteral("categories/esotericandspecialist.htm"); }
inline QString extensionsPage() { return baseUrl() + QStringLiteral("categories/extensions.htm"); }
inline QString playPageBackground() { return pageUrl(PLAY_PAGE_BACKGROUND); }
inline QString playPagePoster() { return pageUrl(PLAY_PAGE_POSTER); }

// Every path of the maker's site the browser answers with a page of its own
// (the web apps' paths come from app/WebApps.h).
QList<QString> builtInPagePaths();
// Every path of the maker's site the browser answers with a picture of its own.
QList<QString> builtInPicturePaths();
// Both of the above: everything the browser answers for the maker's site.
bool isBuiltInPath(const QString &path);

// The web search engine the maker's search page forwards a query to: this
// address followed by the query, percent-encoded.
QString searchEngineUrl();
void setSearchEngineUrl(const QString &url); // tests answer it from the local server

} // namespace MakerSite
