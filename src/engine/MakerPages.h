#pragma once

#include "engine/HistoryStore.h"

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
    std::function<QList<HistoryEntry>()> history;
};

// The page for an address under the browser's own scheme, or nothing when
// there is no such page or the request is not a GET.
std::optional<QByteArray> makerPageContent(const QUrl &ownUrl, const QByteArray &method,
                                           const MakerPagesSource &source);

// The `count` web pages visited most often, most visits first and, among
// equals, the latest visit first; each with its newest title. The browser's
// own pages and the maker's pages are left out.
QList<HistoryEntry> mostVisited(const QList<HistoryEntry> &history, int count);
