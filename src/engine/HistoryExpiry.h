#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

// Forgets the visits older than the settings' limit a while after the
// start and then every few hours, on a worker thread with a store (and a
// database connection) of its own: a start never waits for it, and the
// store of the main thread waits at most one short step of it.
class HistoryExpiry final : public QObject
{
public:
    static constexpr int FIRST_RUN_MS = 3 * 60 * 1000;
    static constexpr int INTERVAL_MS = 6 * 60 * 60 * 1000;

    // `days` 0 or less keeps every visit.
    HistoryExpiry(QString folder, int days, QObject *parent = nullptr);
    ~HistoryExpiry() override; // waits for a run under way

    // Starts a run now unless one is under way; tests wait on the future.
    QFuture<qint64> runNow();

private:
    QString m_folder;
    int m_days = 0;
    QTimer m_timer;
    QFuture<qint64> m_running;
};
