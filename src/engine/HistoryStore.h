#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

// One visited page.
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

// The surfing history: every completed navigation outside private mode,
// kept in an SQLite file in the engine's user-data folder. Each store has
// its own database connection, so several stores (and tests) never share
// one. Main thread only.
class HistoryStore
{
public:
    inline static const QString FILE_NAME = QStringLiteral("TarvoloHistory.sqlite");

    // Opens (and creates when missing) the history file in the folder,
    // creating the folder too. A file that cannot be opened is left as it
    // is; isOpen() is then false and errorString() says why.
    explicit HistoryStore(const QString &folder);
    ~HistoryStore();
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    bool isOpen() const;
    QString errorString() const;
    QString filePath() const;

    // Adds one visit. Refused (false, with errorString()) for an empty URL,
    // an invalid time or a store that is not open.
    bool record(const QString &url, const QString &title, const QDateTime &visited);

    // Every visit, newest first; visits at the same moment newest recorded
    // first. Times come back in local time.
    QList<HistoryEntry> entries() const;

    // The visits whose title or address contains `text` (letter case of
    // ASCII letters ignored; every character, "%" and "_" included, taken
    // literally), newest first. An empty text gives every visit.
    QList<HistoryEntry> search(const QString &text) const;

    // Forgets one visit; false (with errorString()) when there is no such visit.
    bool remove(qint64 id);

    // Forgets every visit.
    bool clear();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
