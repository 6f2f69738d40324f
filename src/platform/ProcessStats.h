#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the kernel reports about one process: its resident memory and the CPU
// time it has used, read from /proc.
struct ProcessSample
{
    bool ok = false;
    qint64 residentBytes = 0;
    quint64 cpuTicks = 0; // user plus system time, in clock ticks
};

// "VmRSS:   1234 kB" of /proc/<pid>/status, in bytes; -1 when absent.
qint64 residentBytesFromStatus(const QByteArray &status);
// User plus system time (fields 14 and 15) of /proc/<pid>/stat; the command
// name in parentheses may itself hold blanks and parentheses. -1 when malformed.
qint64 cpuTicksFromStat(const QByteArray &stat);
// Share of one core used between two samples taken `elapsedMs` apart.
double cpuPercent(quint64 ticksBefore, quint64 ticksAfter, qint64 elapsedMs, long ticksPerSecond);

ProcessSample readProcessSample(qint64 pid);
long clockTicksPerSecond();
