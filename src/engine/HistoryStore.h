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

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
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

    // Forgets every visit.
    bool clear();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
