#pragma once

#include "storage/HistoryStore.h"

#include <QList>
#include <QString>

#include <memory>

class QSqlQuery;

// The opt-in memory of what the user read: the visible text of a page of
// the history, kept in a full-text index in the history's file, so that
// words read on a page find it again. One text per address (the latest
// read); it goes with its address (removed, expired) and with the whole
// history when that is cleared. Private tabs and excluded pages never come
// here: that is the caller's rule. Used on the thread that made it.
class PageTextIndex
{
public:
    // Texts longer than this are cut: the start of a page says what it is.
    static constexpr int MAX_CHARACTERS = 100'000;

    // Works through the store's own connection (one file handle, one page
    // cache), on the store's thread; the store outlives the index.
    explicit PageTextIndex(const HistoryStore &store);
    ~PageTextIndex();
    PageTextIndex(const PageTextIndex &) = delete;
    PageTextIndex &operator=(const PageTextIndex &) = delete;

    bool isOpen() const;
    QString errorString() const;

    // Keeps `text` as what the address shows; false (with errorString())
    // when the address is not in the history or the file refuses.
    bool remember(const QString &url, const QString &text);

    // Addresses whose remembered text holds every word of `text`, letter
    // case ignored: the last word as the start of a word once it has three
    // characters and no space follows it (it is being typed), the others
    // whole. Best first by the history's ranking.
    // The address box shows them below the title and address matches.
    QList<HistoryMatch> find(const QString &text, int limit) const;

private:
    QList<HistoryMatch> failedSearch(const QSqlQuery &query) const;

    struct Private;
    std::unique_ptr<Private> d;
};
