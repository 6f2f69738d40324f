#pragma once

#include "engine/BrowserPages.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

class QWebEngineProfile;

// Where the browser's own pages take their content from, read afresh for
// every request. A missing source shows as an empty list (default options).
struct BrowserPagesSource
{
    std::function<EngineOptions()> options;
    std::function<QList<DownloadRecord>()> downloads;
    std::function<QString()> dataFolder;
    // One page of the visits whose title or address contains the text (all
    // of them for an empty one), from `before` on.
    std::function<HistoryPage(const QString &text, const std::optional<HistoryCursor> &before)> visits;
    std::function<bool(qint64)> deleteVisit;
    // The addresses whose remembered text holds the words of the text, best
    // first; listed below the visits of a search.
    std::function<QList<HistoryMatch>(const QString &text)> pageTexts;
    std::function<BookmarkStore *()> bookmarks;
    // The Password Manager, answered later (it reads the keyring): a
    // redirect, or the page.
    std::function<void(const QUrl &, std::function<void(std::optional<QUrl>, QByteArray)>)> wallet;
};

// Serves the browser's own pages under the "edge" scheme on a profile.
void installBrowserPagesScheme(QWebEngineProfile *profile, BrowserPagesSource source = {});

// A change asked for by one of the own pages (delete a visit; rename, move,
// delete a bookmark; make a folder): carried out when the address is an
// action of the history or bookmarks page and carries the run's actionKey().
// The answer is the page to show next (the list, with the search the
// request came from); nothing when the address is no valid action.
std::optional<QUrl> browserPageAction(const QUrl &url, const QByteArray &method,
                                      const BrowserPagesSource &source);

// The HTML of the own page at `url`, or nothing when the scheme has no page
// there (sub-resources such as an icon, or a request that is not a GET).
std::optional<QByteArray> browserPageContent(const QUrl &url, const QByteArray &method,
                                             const BrowserPagesSource &source);
