#pragma once

#include "storage/HistoryStore.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

// The pages built into the browser that stand in for the maker's web site:
// the start pages with a search box, the browser's own pages and the most
// visited pages; the quiet interlude page; the web-apps overview and one
// page per web app. Their HTML lies in the browser's resources.
struct MakerPagesSource
{
    // The `count` addresses visited most often, without those `skip` refuses.
    std::function<QList<HistoryMatch>(int count, const std::function<bool(const QString &)> &skip)> mostVisited;
};

// The page for an address under the browser's own scheme, or nothing when
// there is no such page or the request is not a GET.
std::optional<QByteArray> makerPageContent(const QUrl &ownUrl, const QByteArray &method,
                                           const MakerPagesSource &source);

// Whether the start page's most visited list leaves the address out: the
// browser's own pages and the maker's pages are not places one goes back to.
bool isOwnOrMakerPage(const QString &url);
