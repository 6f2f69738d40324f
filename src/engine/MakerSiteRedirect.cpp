/*
 * Maps addresses between the maker's site and the browser's own scheme. redirectFor checks the
 * scheme, host, port and path of a request. For a built-in path it builds the own-scheme address,
 * or the search engine's address for a search query on a search page. builtInPathOf and
 * makerAddressOf go back from an own-scheme address to its path and to the maker's address.
 */
#include "engine/MakerSiteRedirect.h"

#include "pagerules/MakerSite.h"

namespace MakerSiteRedirect {
namespace {

const QLatin1String QUERY_KEY("gsc.q=");

bool isOnMakerHost(const QUrl &request, const QUrl &site)
{
    const QString scheme = request.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    // The engine leaves out a scheme's default port, so an explicit port
    // marks another server (the test server has one).
    return request.host().compare(site.host(), Qt::CaseInsensitive) == 0
           && request.port() == site.port();
}

// The path below the site's root, or nothing when the address lies elsewhere.
std::optional<QString> pathBelowSite(const QString &path, const QUrl &site)
{
    // The root gets a trailing slash, so a base path /a matches /a/b but not /ab. Example: base
    // path /a and request /a/b give "b"; an empty request path counts as /.
    QString root = site.path();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString full = path.isEmpty() ? QStringLiteral("/") : path;
    if (!full.startsWith(root))
        return std::nullopt;
    return full.mid(root.size());
}

bool isSearchPage(const QString &path)
{
    return path == QLatin1String(MakerSite::SEARCH_PAGE)
           || path == QLatin1String(MakerSite::SEARCH_START_PAGE);
}

} // namespace

QString searchQueryOf(const QUrl &url)
{
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    // Finds the first gsc.q= anywhere in the fragment. Example: x&gsc.q=a+b gives a+b, with the
    // plus sign kept.
    const qsizetype at = fragment.indexOf(QUERY_KEY);
    if (at < 0)
        return {};
    return QUrl::fromPercentEncoding(fragment.mid(at + QUERY_KEY.size()).toUtf8());
}

QUrl searchEngineAddress(const QString &query)
{
    return QUrl(MakerSite::searchEngineUrl() + QString::fromLatin1(QUrl::toPercentEncoding(query)),
                QUrl::StrictMode);
}

std::optional<QUrl> redirectFor(const QUrl &request)
{
    const QUrl site(MakerSite::baseUrl());
    if (!isOnMakerHost(request, site))
        return std::nullopt;
    const std::optional<QString> path = pathBelowSite(request.path(), site);
    if (!path || !MakerSite::isBuiltInPath(*path))
        return std::nullopt;
    if (isSearchPage(*path)) {
        const QString query = searchQueryOf(request);
        // A query of only spaces is no search, so the built-in search page itself is served.
        if (!query.trimmed().isEmpty())
            return searchEngineAddress(query);
    }
    QUrl own;
    own.setScheme(OWN_SCHEME);
    own.setHost(site.host());
    // The own address keeps the maker's host, the path and the fragment; any query string of the
    // request is dropped.
    own.setPath(QLatin1Char('/') + *path);
    own.setFragment(request.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return own;
}

std::optional<QString> builtInPathOf(const QUrl &ownUrl)
{
    if (ownUrl.scheme() != OWN_SCHEME)
        return std::nullopt;
    const QString path = ownUrl.path();
    // Example: an own-scheme address with path /x gives x.
    return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}

QUrl makerAddressOf(const QUrl &url)
{
    const std::optional<QString> path = builtInPathOf(url);
    if (!path)
        return url;
    QUrl maker(MakerSite::baseUrl());
    QString root = maker.path();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    maker.setPath(root + *path);
    // The query is cleared so the maker's address has only the path and the fragment brought back
    // from the own address.
    maker.setQuery(QString());
    maker.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return maker;
}

} // namespace MakerSiteRedirect
