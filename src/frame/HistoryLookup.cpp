/*
 * Answers the address box's history and page-text searches without blocking the main thread: a
 * Worker on a low-priority thread owns its own HistoryStore and PageTextIndex and runs each query
 * there. answer and pageTextAnswer build a key from folder, word and limit, return a fresh answer
 * held under that key, and otherwise queue a search through ask. The result is posted back to the
 * lookup's thread, where receive stores it in the Questions of its kind and emits answered so the
 * box asks again. rememberPageText goes the same way and drops the held page-text answer once the
 * worker has finished.
 */
#include "frame/HistoryLookup.h"

#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// The NUL separators keep parts from running together: folder "a" with word "bc" and folder "ab"
// with word "c" give different keys.
QString questionKey(const QString &folder, const QString &word, int limit)
{
    return folder + QChar(0) + word + QChar(0) + QString::number(limit);
}

QList<SuggestionCandidate> candidatesOf(const QList<HistoryMatch> &matches)
{
    QList<SuggestionCandidate> candidates;
    candidates.reserve(matches.size());
    // Each match keeps only its address and title; the last two fields get the same fixed values
    // for every row.
    for (const HistoryMatch &match : matches)
        candidates.append({match.url, match.title, 0, -1});
    return candidates;
}

} // namespace

QList<SuggestionCandidate> historyCandidates(const HistoryStore &history, const QString &word, int limit)
{
    // The store ranks by frecency: visit counts weighed by recency, typed
    // visits above followed links.
    return candidatesOf(history.suggest(word, limit));
}

// Lives on the lookup's thread with its own store: a database connection
// is used only by the thread that made it.
class HistoryLookup::Worker : public QObject
{
public:
    QList<SuggestionCandidate> search(Search kind, const QString &folder, const QString &text, int limit)
    {
        if (kind == Search::Titles) {
            HistoryStore &store = historyIn(folder);
            // A store that failed to open gives an empty list, which is still stored and returned
            // as an answer.
            return store.isOpen() ? historyCandidates(store, text, limit) : QList<SuggestionCandidate>();
        }
        PageTextIndex &texts = pageTextsIn(folder);
        return texts.isOpen() ? candidatesOf(texts.find(text, limit)) : QList<SuggestionCandidate>();
    }

    bool remember(const QString &folder, const QString &url, const QString &text)
    {
        PageTextIndex &texts = pageTextsIn(folder);
        if (texts.remember(url, text))
            return true;
        // The index's error is only logged here; the caller learns of it through the false result
        // carried by pageTextKept.
        qWarning("%s", qPrintable(texts.errorString()));
        return false;
    }

private:
    HistoryStore &historyIn(const QString &folder)
    {
        // A different folder replaces the store, and the text index is dropped first so it never
        // outlives the connection it uses.
        if (!m_store || m_storeFolder != folder) {
            m_texts.reset(); // it works through the store's connection
            m_store = std::make_unique<HistoryStore>(folder);
            m_storeFolder = folder;
            // Warming runs once for each store opened, on this thread.
            m_store->warmSuggestions();
        }
        return *m_store;
    }

    PageTextIndex &pageTextsIn(const QString &folder)
    {
        // Going through historyIn means a folder change also rebuilds the text index over the new
        // store.
        HistoryStore &store = historyIn(folder);
        if (!m_texts)
            m_texts = std::make_unique<PageTextIndex>(store);
        return *m_texts;
    }

    std::unique_ptr<HistoryStore> m_store;
    QString m_storeFolder;
    std::unique_ptr<PageTextIndex> m_texts; // of m_store's file
};

bool HistoryLookup::Questions::isFresh() const
{
    // A timer that was never started or was invalidated by forget counts as stale.
    return age.isValid() && age.elapsed() < FRESH_MS;
}

bool HistoryLookup::Questions::freshFor(const QString &question) const
{
    return question == key && isFresh();
}

void HistoryLookup::Questions::forget()
{
    key.clear();
    answer.clear();
    age.invalidate();
}

HistoryLookup *HistoryLookup::instance()
{
    // Held through a QPointer, so once the application has deleted the lookup, the next call makes
    // a new one.
    static QPointer<HistoryLookup> lookup;
    if (!lookup)
        lookup = new HistoryLookup();
    return lookup;
}

HistoryLookup::HistoryLookup()
    : QObject(QCoreApplication::instance())
    , m_thread(new QThread(this))
    , m_worker(new Worker)
{
    m_thread->setObjectName(QStringLiteral("History lookup"));
    m_worker->moveToThread(m_thread);
    // The store goes with its thread, on that thread.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

HistoryLookup::~HistoryLookup()
{
    // Waiting keeps the lookup alive until the thread has stopped and the finished connection has
    // dealt with the worker.
    m_thread->quit();
    m_thread->wait();
}

std::optional<QList<SuggestionCandidate>> HistoryLookup::answer(const QString &folder, const QString &word,
                                                                  int limit)
{
    const QString key = questionKey(folder, word, limit);
    if (m_history.freshFor(key))
        return m_history.answer;
    // Example: "a" was answered a second ago and the user types "ab"; the "a" rows are returned
    // while "ab" is searched, and 1500 ms after the "a" answer nothing is returned.
    const std::optional<QList<SuggestionCandidate>> meanwhile =
        m_history.isFresh() ? std::optional(m_history.answer) : std::nullopt;
    // A question already on its way is not sent twice; a new one replaces it as pending.
    if (key != m_history.pending)
        ask(Search::Titles, key, folder, word, limit);
    return meanwhile;
}

std::optional<QList<SuggestionCandidate>> HistoryLookup::pageTextAnswer(const QString &folder, const QString &text,
                                                                          int limit)
{
    const QString key = questionKey(folder, text, limit);
    if (m_pageTexts.freshFor(key))
        return m_pageTexts.answer;
    if (key != m_pageTexts.pending)
        ask(Search::PageTexts, key, folder, text, limit);
    return std::nullopt;
}

void HistoryLookup::ask(Search search, const QString &key, const QString &folder, const QString &text, int limit)
{
    // The key is marked pending before the search is queued, so isSearching is true from this call
    // on.
    questionsOf(search).pending = key;
    QPointer<HistoryLookup> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, search, key, folder, text, limit, self] {
            // Runs on the worker's thread; the reply is queued back to the lookup's thread.
            const QList<SuggestionCandidate> found = worker->search(search, folder, text, limit);
            QMetaObject::invokeMethod(
                self.data(),
                [self, search, key, found] {
                    if (self)
                        self->receive(search, key, found);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void HistoryLookup::rememberPageText(const QString &folder, const QString &url, const QString &text)
{
    QPointer<HistoryLookup> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, folder, url, text, self] {
            const bool kept = worker->remember(folder, url, text);
            QMetaObject::invokeMethod(
                self.data(),
                [self, url, kept] {
                    if (!self)
                        return;
                    // A search answered before the text came in would miss it.
                    self->m_pageTexts.forget();
                    Q_EMIT self->pageTextKept(url, kept);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

// A search still on its way is not cancelled, and its answer is stored when it arrives.
void HistoryLookup::forget()
{
    m_history.forget();
    m_pageTexts.forget();
}

void HistoryLookup::receive(Search search, const QString &key, const QList<SuggestionCandidate> &candidates)
{
    Questions &questions = questionsOf(search);
    // An older reply leaves a newer pending question marked, yet it is still stored under its own
    // key, where freshFor only matches that key.
    if (key == questions.pending)
        questions.pending.clear();
    questions.key = key;
    questions.answer = candidates;
    questions.age.start();
    Q_EMIT answered();
}
