#pragma once

#include <QString>
#include <QtGlobal>

// What the downloads flyout and the downloads page say about one download.
namespace DownloadProgress {

enum class State { InProgress, Completed, Cancelled, Interrupted };

// "0 B", "512 B", "1.5 KB", "12.3 MB", "1.20 GB" (units of 1024).
QString sizeText(qint64 bytes);
// "5 s", "3 min 20 s", "1 h 5 min"; empty for a negative time.
QString durationText(qint64 seconds);
// Seconds until the end at this speed; -1 when it cannot be told.
qint64 secondsLeft(qint64 received, qint64 total, double bytesPerSecond);
// 0 to 100, or -1 when the total is unknown.
int percent(qint64 received, qint64 total);
// One line: "12.3 MB of 500 MB, 45.1 MB/s, 10 s left" while running.
QString statusLine(State state, qint64 received, qint64 total, double bytesPerSecond,
                   const QString &failure = {});
// The state's word as the downloads page lists it.
QString stateText(State state);

// The speed over the last few seconds, from samples of the bytes received.
class SpeedMeter
{
public:
    void sample(qint64 msecs, qint64 received);
    double bytesPerSecond() const { return m_speed; }

private:
    qint64 m_lastMs = -1;
    qint64 m_lastBytes = 0;
    double m_speed = 0;
};

} // namespace DownloadProgress
