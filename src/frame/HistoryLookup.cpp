#include "frame/HistoryLookup.h"

#include "storage/HistoryStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

QString questionKey(const QString &folder, const QString &word, int limit)
{
    return folder + QChar(0) + word + QChar(0) + QString::number(limit);
}

} // namespace

QList<SuggestionCandidate> historyCandidates(const HistoryStore &history, const QString &word, int limit)
{
    // The store ranks by frecency: visit counts weighed by recency, typed
    // visits above followed links.
    QList<SuggestionCandidate> best;
    for (const HistoryMatch &match : history.suggest(word, limit))
        best.append({match.url, match.title, 0, -1});
    return best;
}

// Lives on the lookup's thread with its own store: a database connection
// is used only by the thread that made it.
class HistoryLookup::Worker : public QObject
{
public:
    void search(const QString &key, const QString &folder, const QString &word, int limit,
                QPointer<HistoryLookup> replyTo)
    {
        if (!m_store || m_folder != folder) {
            m_store = std::make_unique<HistoryStore>(folder);
            m_folder = folder;
        }
        QList<SuggestionCandidate> found;
        if (m_store->isOpen())
            found = historyCandidates(*m_store, word, limit);
        QMetaObject::invokeMethod(
            replyTo.data(),
            [replyTo, key, found] {
                if (replyTo)
                    replyTo->receive(key, found);
            },
            Qt::QueuedConnection);
    }

private:
    std::unique_ptr<HistoryStore> m_store;
    QString m_folder;
};

HistoryLookup *HistoryLookup::instance()
{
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
    m_thread->quit();
    m_thread->wait();
}

std::optional<QList<SuggestionCandidate>> HistoryLookup::answer(const QString &folder, const QString &word,
                                                                  int limit)
{
    const QString key = questionKey(folder, word, limit);
    const bool fresh = m_age.isValid() && m_age.elapsed() < FRESH_MS;
    if (key == m_key && fresh)
        return m_answer;
    const std::optional<QList<SuggestionCandidate>> meanwhile =
        fresh ? std::optional(m_answer) : std::nullopt;
    if (key == m_pending)
        return meanwhile;
    m_pending = key;
    QPointer<HistoryLookup> self(this);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, key, folder, word, limit, self] { worker->search(key, folder, word, limit, self); },
        Qt::QueuedConnection);
    return meanwhile;
}

void HistoryLookup::forget()
{
    m_key.clear();
    m_answer.clear();
    m_age.invalidate();
}

void HistoryLookup::receive(const QString &key, const QList<SuggestionCandidate> &candidates)
{
    if (key == m_pending)
        m_pending.clear();
    m_key = key;
    m_answer = candidates;
    m_age.start();
    Q_EMIT answered();
}
