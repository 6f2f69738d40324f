#pragma once

#include "suggest/AddressSuggestions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

class QThread;

// The history's rows for the address box, searched on a thread of its own
// with a connection to the history file of its own, so a long history never
// holds up the typing. The box asks with the word typed; the answer comes a
// moment later (answered()), and the box asks again.
class HistoryLookup : public QObject
{
    Q_OBJECT
public:
    // An answer is taken again for this long; later the history is searched
    // anew, as visits come in and go.
    static constexpr int FRESH_MS = 1500;

    // The one of the process, made on first use, ended with the application.
    static HistoryLookup *instance();
    ~HistoryLookup() override;

    // The best `limit` addresses of the history in `folder` matching `word`
    // when that answer is at hand. Otherwise the search is started, and the
    // answer of the word before is returned while it is fresh (the words
    // typed so far narrow it, so the rows stay put while the user types),
    // else nothing.
    std::optional<QList<SuggestionCandidate>> answer(const QString &folder, const QString &word, int limit);
    // Drops the answer at hand (after an address was removed).
    void forget();
    bool isSearching() const { return !m_pending.isEmpty(); }

Q_SIGNALS:
    void answered();

private:
    HistoryLookup();
    void receive(const QString &key, const QList<SuggestionCandidate> &candidates);

    class Worker;
    QThread *m_thread;
    Worker *m_worker;
    QString m_pending; // the question on its way
    QString m_key;     // the question of the answer at hand
    QList<SuggestionCandidate> m_answer;
    QElapsedTimer m_age;
};

class HistoryStore;
// The history's addresses matching the word, best first (the store's frecency).
QList<SuggestionCandidate> historyCandidates(const HistoryStore &history, const QString &word, int limit);
