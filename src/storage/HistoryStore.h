#pragma once

#include "storage/VisitKind.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One visit of a page.
struct HistoryEntry
{
    QString url;
    QString title;
    QDateTime visited;
    qint64 id = 0; // the visit's row in the file; 0 for one not read from it

    // The same visit: the row it came from does not matter.
    friend bool operator==(const HistoryEntry &a, const HistoryEntry &b)
    {
        return a.url == b.url && a.title == b.title && a.visited == b.visited;
    }
};


// One address of the history as the address box's suggestions show it.
struct HistoryMatch
{
    QString url;
    QString title;
    int visitCount = 0;
    int typedCount = 0;
    QDateTime lastVisit;
    double score = 0; // frecency now: higher is better
};

// Where a page of visits ends: the next page starts with the visit after it.
struct HistoryCursor
{
    qint64 visitedMs = 0;
    qint64 id = 0;
};

// One page of visits, newest first, and where the older ones go on.
struct HistoryPage
{
    QList<HistoryEntry> visits;
    std::optional<HistoryCursor> older;
};

// The surfing history: every completed navigation outside private mode,
// kept in an SQLite file in the engine's user-data folder as addresses
// (one row per address, with its counts and ranking) and their visits, with
// word indexes over the titles and addresses. Each store has its own
// database connection, so several stores (and tests, and the expiry that
// runs on a worker thread) never share one. A store is used on the thread
// that made it.
class HistoryStore
{
public:
    inline static const QString FILE_NAME = QStringLiteral("TarvoloHistory.sqlite");

    // Opens (and creates when missing) the history file in the folder,
    // creating the folder too, and brings a file of an earlier layout to the
    // current one. A file that cannot be opened or brought up to date is
    // left as it is; isOpen() is then false and errorString() says why.
    explicit HistoryStore(const QString &folder);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    bool isOpen() const;
    QString errorString() const;
    QString filePath() const;
    // The store's database connection, through which the page texts of the
    // same file are kept and searched (PageTextIndex): one file handle, one
    // page cache.
    QString connectionName() const;

    // Adds one visit. Refused (false, with errorString()) for an empty URL,
    // an invalid time or a store that is not open. An empty title keeps the
    // title the address had.
    bool record(const QString &url, const QString &title, const QDateTime &visited,
                VisitKind kind = VisitKind::Link);

    // Addresses whose title or address holds every word of `text`, letter
    // case ignored: a word of three or more characters anywhere, a shorter
    // one at the start of a word. Best first by frecency: visits weighed by
    // how recent they are, typed ones above link visits. Index-backed.
    QList<HistoryMatch> suggest(const QString &text, int limit) const;

    // Reads the indexes that rank the suggestions into the store's cache,
    // so that the first words typed do not wait for the disk.
    void warmSuggestions() const;

    // Removes an address and all its visits; false (with errorString()) when
    // the address is not in the history.
    bool removeAddress(const QString &url);

    // The addresses visited most often, most visits first and, among
    // equals, the latest visit first; `skip` leaves addresses out without
    // making the list shorter.
    QList<HistoryMatch> mostVisited(int count, const std::function<bool(const QString &)> &skip = {}) const;

    // Up to `limit` visits older than `before` (from the newest when none)
    // whose title or address contains `text` (letter case of ASCII letters
    // ignored; every character, "%" and "_" included, taken literally; an
    // empty text matches every visit), newest first.
    HistoryPage visits(const QString &text, const std::optional<HistoryCursor> &before, int limit) const;

    // Every visit, newest first: for checks of the whole file (tests, the
    // crash harness), never for the browser's pages.
    QList<HistoryEntry> entries() const;

    // "scheme://host[:port]" of every address, each once.
    QStringList origins() const;

    // Forgets one visit; false (with errorString()) when there is no such visit.
    bool remove(qint64 id);

    // Forgets the visits before `cutoff`, and the addresses left without a
    // visit, in short steps so that a store on another thread waits little.
    // The number of visits forgotten, or -1 (with errorString()).
    qint64 expireVisitsBefore(const QDateTime &cutoff);

    // Forgets every visit and address.
    bool clear();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
