#pragma once

#include <QLatin1String>
#include <QString>
#include <QUrl>

#include <optional>

// Which requests the browser answers for the maker's web site, and with what.
// The maker's host does not exist on the internet: a request for one of its
// pages or pictures (MakerSite::isBuiltInPath) is redirected to the same path
// under the browser's own scheme, where the browser answers; a query
// on the search page goes on to the web search engine instead. Every other
// address, on the maker's host or elsewhere, is left alone.
namespace MakerSiteRedirect {

inline constexpr QLatin1String OWN_SCHEME("tarvolo");

std::optional<QUrl> redirectFor(const QUrl &request);

// The search text of an address on the search page: everything after
// "gsc.q=" in its fragment, ampersands and plus signs included. Only the
// percent-escapes are decoded, which the engine adds for spaces and other
// characters a fragment cannot hold as they are.
QString searchQueryOf(const QUrl &url);

// The search engine's address for the text, percent-encoded so that "&",
// "+" and "#" stay part of the query.
QUrl searchEngineAddress(const QString &query);

// The path of a page under the own scheme as MakerSite::builtInPagePaths
// names it; nothing when the address is not on the own scheme.
std::optional<QString> builtInPathOf(const QUrl &ownUrl);

// The maker's address a page under the own scheme stands for, so the
// address box and the history show the address the user asked for; any
// other address unchanged.
QUrl makerAddressOf(const QUrl &url);

} // namespace MakerSiteRedirect
