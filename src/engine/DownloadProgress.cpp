#include "engine/DownloadProgress.h"

#include <cmath>

namespace DownloadProgress {

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(qMax<qint64>(bytes, 0));
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = -1;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const int decimals = value >= 100 ? 0 : unit >= 2 && value < 10 ? 2 : 1;
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(QLatin1String(units[unit]));
}

QString durationText(qint64 seconds)
{
    if (seconds < 0)
        return {};
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600) {
        const qint64 s = seconds % 60;
        return s ? QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(s)
                 : QStringLiteral("%1 min").arg(seconds / 60);
    }
    const qint64 m = (seconds % 3600) / 60;
    return m ? QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(m)
             : QStringLiteral("%1 h").arg(seconds / 3600);
}

qint64 secondsLeft(qint64 received, qint64 total, double bytesPerSecond)
{
    if (total <= 0 || received > total || bytesPerSecond <= 0)
        return -1;
    return qint64(std::ceil(double(total - received) / bytesPerSecond));
}

int percent(qint64 received, qint64 total)
{
    if (total <= 0)
        return -1;
    return int(qBound(qint64(0), received * 100 / total, qint64(100)));
}

QString stateText(State state)
{
    switch (state) {
    case State::InProgress: return QStringLiteral("In progress");
    case State::Completed: return QStringLiteral("Completed");
    case State::Cancelled: return QStringLiteral("Cancelled");
    case State::Interrupted: return QStringLiteral("Failed");
    }
    return {};
}

QString statusLine(State state, qint64 received, qint64 total, double bytesPerSecond,
                   const QString &failure)
{
    switch (state) {
    case State::Completed:
        return QStringLiteral("Completed, %1").arg(sizeText(received));
    case State::Cancelled:
        return stateText(state);
    case State::Interrupted:
        return failure.isEmpty() ? stateText(state) : QStringLiteral("Failed: %1").arg(failure);
    case State::InProgress:
        break;
    }
    QString line = total > 0 ? QStringLiteral("%1 of %2").arg(sizeText(received), sizeText(total))
                             : sizeText(received);
    if (bytesPerSecond > 0) {
        line += QStringLiteral(", %1/s").arg(sizeText(qint64(bytesPerSecond)));
        const qint64 left = secondsLeft(received, total, bytesPerSecond);
        if (left >= 0)
            line += QStringLiteral(", %1 left").arg(durationText(left));
    }
    return line;
}

void SpeedMeter::sample(qint64 msecs, qint64 received)
{
    if (m_lastMs < 0) {
        m_lastMs = msecs;
        m_lastBytes = received;
        return;
    }
    const qint64 dt = msecs - m_lastMs;
    if (dt < 200)
        return; // too short to tell a speed from
    const double now = double(received - m_lastBytes) * 1000.0 / double(dt);
    // Smoothed over about three samples, so the figure does not jitter.
    m_speed = m_speed <= 0 ? now : m_speed + (now - m_speed) / 3.0;
    m_lastMs = msecs;
    m_lastBytes = received;
}

} // namespace DownloadProgress
