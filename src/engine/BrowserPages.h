#pragma once

#include "settings/EngineOptions.h"
#include "storage/BookmarkStore.h"
#include "storage/HistoryStore.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

// One download as the downloads page lists it.
struct DownloadRecord
{
    QString fileName;
    QString url;
    QString state; // as shown, e.g. "Completed", "Cancelled", "In progress"
};

// The HTML of the browser's own "edge://" pages. Every text that came from
// a page or the user is escaped, and only http, https and file addresses
// become links, so a stored address can never run script in these pages.
namespace BrowserPages {

enum class Page { Unknown, Downloads, History, Wallet, Flags, Bookmarks };

// Which own page an "edge://" address asks for (the host, in any letter
// case); Unknown for anything else.
Page pageFor(const QUrl &url);

// How many visits one "edge://history" page shows.
constexpr int HISTORY_PAGE_SIZE = 200;

// "edge://history": one page of visits, newest first, each a link with its
// day and time, under a search field holding `search`, and an "Older" link
// to the next page when `older` says where it starts. With an `actionKey`,
// each visit read from the file has a "Delete" link that carries the key.
// `textMatches` (the addresses whose remembered text holds the searched
// words) follow the visits, marked as found in the page's text, each once
// and none already among the visits shown.
QString historyPage(const QList<HistoryEntry> &entries, const QString &search = {},
                    const QString &actionKey = {}, const std::optional<HistoryCursor> &older = {},
                    const QList<HistoryMatch> &textMatches = {});

// The "before" value of an "Older" link, and the cursor it stands for
// (nothing for a value that is not one).
QString cursorText(const HistoryCursor &cursor);
std::optional<HistoryCursor> cursorFromText(const QString &text);

// "edge://bookmarks": the bookmarks as a tree (or, while `search` is not
// empty, the links that match it), each with fields to rename, move and
// delete it, and a field to make a new folder. Every change is a request to
// an action address that carries `actionKey`. `message` is shown above
// the list (the result of the last change).
QString bookmarksPage(const BookmarkStore *store, const QString &search, const QString &actionKey,
                      const QString &message = {});

// The secret that the own pages' change requests (delete a visit, rename a
// bookmark, ...) must carry: made once per run from the system's random
// source, and only ever written into those pages. Another page cannot read
// it, so it cannot make the browser change anything by opening an address.
QString actionKey();

// What "edge://wallet/passwords" shows.
struct WalletContent
{
    bool keyringAnswered = true;
    QString keyringError;
    QList<std::pair<QString, QString>> signIns; // site and user name, in order
    QStringList neverSites;
    // The one sign-in whose password is shown, at the user's request.
    std::optional<std::pair<QString, QString>> shown;
    QString shownPassword;
    // Goes into the page's own links; without it the page offers no
    // Show or Delete (a link made elsewhere cannot carry it).
    QString token;
};

// The address of a Password Manager command ("show", "delete", "allow").
QUrl walletCommand(const QString &command, const QString &site, const QString &userName,
                   const QString &token);

// "edge://wallet/passwords": the sites and user names saved in the
// keyring, passwords hidden unless one was asked for, each with Delete; the
// sites never to save passwords for.
QString walletPage(const WalletContent &content = {});

// "edge://flags": the engine-wide options and their values.
// The page also names the folder the browser keeps its files in.
QString flagsPage(const EngineOptions &options, const QString &dataFolder = {});

// "edge://downloads": the downloads of this run, or "No downloads".
QString downloadsPage(const QList<DownloadRecord> &downloads);

// A page for an "edge://" address the browser does not serve.
QString unknownPage(const QUrl &url);

// Whether an address may be a link on these pages: a valid http, https or
// file URL.
bool isLinkable(const QString &url);

// A link to the address with the caption, or the caption as plain text
// when the address may not be a link. Both are escaped.
QString linkOrText(const QString &url, const QString &caption);

} // namespace BrowserPages
