/*
 * Expires old history visits on a schedule. The constructor arms a single-shot timer for the first
 * run, and each timeout calls runNow and rearms the timer for the next interval. runNow hands the
 * work to a thread-pool thread that opens a HistoryStore of its own. m_running keeps the latest
 * future: runNow returns a run still under way instead of starting another, and the destructor
 * waits for it.
 */
#include "engine/HistoryExpiry.h"

#include "storage/HistoryStore.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

namespace {

qint64 expireOnThisThread(const QString &folder, const QDateTime &cutoff)
{
    HistoryStore store(folder);
    // -1 covers both a store that failed to open and a failed expiry; either way the store's
    // message is logged.
    const qint64 expired = store.isOpen() ? store.expireVisitsBefore(cutoff) : -1;
    if (expired < 0)
        qWarning("History expiry: %s", qPrintable(store.errorString()));
    return expired;
}

} // namespace

HistoryExpiry::HistoryExpiry(QString folder, int days, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_days(days)
{
    if (m_days <= 0)
        return;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        runNow();
        m_timer.start(INTERVAL_MS);
    });
    m_timer.start(FIRST_RUN_MS);
}

HistoryExpiry::~HistoryExpiry()
{
    m_running.waitForFinished();
}

QFuture<qint64> HistoryExpiry::runNow()
{
    if (m_days <= 0 || (m_running.isValid() && m_running.isRunning()))
        return m_running;
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-m_days);
    m_running = QtConcurrent::run(expireOnThisThread, m_folder, cutoff);
    return m_running;
}
