/*
 * Keeps the maker's site address and the search address as function-local statics that the setters
 * overwrite, and lists the built-in page and picture paths that a path is matched against.
 */
#include "pagerules/MakerSite.h"

#include "pagerules/WebApps.h"

namespace {
QString &base()
{
    static QString url = QStringLiteral("https://www.tarvolo.net/");
    return url;
}

QString &searchEngine()
{
    // DuckDuckGo's plain HTML search works without scripts and cookies.
    static QString url = QStringLiteral("https://html.duckduckgo.com/html/?q=");
    return url;
}
} // namespace

QString MakerSite::baseUrl()
{
    return base();
}

void MakerSite::setBaseUrl(const QString &url)
{
    // Adding a missing trailing slash lets a page path be appended to the base directly: "x" is
    // stored as "x/".
    base() = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}

QList<QString> MakerSite::builtInPagePaths()
{
    QList<QString> paths;
    for (const char *path : {SEARCH_PAGE, SEARCH_START_PAGE, START_PAGE, HOME_PAGE, NEWS_PAGE,
                             APPS_PAGE, MEDIA_PAGE, INTERLUDE, WEB_APPS_OVERVIEW})
        paths << QLatin1String(path);
    for (const WebApp &app : WEB_APPS)
        paths << QLatin1String(app.path);
    return paths;
}

QList<QString> MakerSite::builtInPicturePaths()
{
    return {QLatin1String(PLAY_PAGE_BACKGROUND), QLatin1String(PLAY_PAGE_POSTER)};
}

bool MakerSite::isBuiltInPath(const QString &path)
{
    // Both lists are rebuilt on each call, and a path must match an entry exactly, letter case
    // included.
    return builtInPagePaths().contains(path) || builtInPicturePaths().contains(path);
}

QString MakerSite::searchEngineUrl()
{
    return searchEngine();
}

void MakerSite::setSearchEngineUrl(const QString &url)
{
    searchEngine() = url;
}
