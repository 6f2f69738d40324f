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
// moment later (answered()), and the box asks again. The remembered texts
// of pages are searched and kept on the same thread, so the main thread
// never waits for the file.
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
    // The best `limit` addresses whose remembered text holds every word of
    // `text`, when that answer is at hand; otherwise the search is started
    // and nothing is returned: an answer for other words would list pages
    // these words are not on.
    std::optional<QList<SuggestionCandidate>> pageTextAnswer(const QString &folder, const QString &text, int limit);
    // Keeps the page's text for its address, on the lookup's thread
    // (pageTextKept() tells how that went).
    void rememberPageText(const QString &folder, const QString &url, const QString &text);
    // Drops the answers at hand (after an address was removed).
    void forget();
    bool isSearching() const { return !m_history.pending.isEmpty() || !m_pageTexts.pending.isEmpty(); }

Q_SIGNALS:
    void answered();
    void pageTextKept(const QString &url, bool kept);

private:
    // One kind of question: the one on its way and the answer at hand.
    struct Questions
    {
        QString pending;
        QString key;
        QList<SuggestionCandidate> answer;
        QElapsedTimer age;

        bool isFresh() const; // the answer at hand is recent enough to stand in
        bool freshFor(const QString &question) const;
        void forget();
    };
    enum class Search { Titles, PageTexts };

    HistoryLookup();
    void ask(Search search, const QString &key, const QString &folder, const QString &text, int limit);
    void receive(Search search, const QString &key, const QList<SuggestionCandidate> &candidates);
    Questions &questionsOf(Search search) { return search == Search::Titles ? m_history : m_pageTexts; }

    class Worker;
    QThread *m_thread;
    Worker *m_worker;
    Questions m_history;
    Questions m_pageTexts;
};

class HistoryStore;
// The history's addresses matching the word, best first (the store's frecency).
QList<SuggestionCandidate> historyCandidates(const HistoryStore &history, const QString &word, int limit);
