#pragma once

// Small helpers shared by the engine benchmarks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <algorithm>
#include <functional>

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Runs the event loop until `condition` holds or `ms` pass. The loop sleeps
// between events, as the browser's own does: a loop that polls without
// waiting keeps one of the host's cores busy and slows the engine's threads.
// The tick wakes it for conditions that change without an event of their own.
inline bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(10);
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
