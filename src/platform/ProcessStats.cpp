#include "platform/ProcessStats.h"

#include <QFile>
#include <QList>

#include <unistd.h>

namespace {

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll(); // /proc files report no size; read to the end
}

} // namespace

qint64 residentBytesFromStatus(const QByteArray &status)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        const QList<QByteArray> parts = line.mid(6).simplified().split(' ');
        bool ok = false;
        const qint64 kib = parts.value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}

qint64 cpuTicksFromStat(const QByteArray &stat)
{
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    // After the name: state (field 3) ... utime (14), stime (15).
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 13)
        return -1;
    bool okUser = false;
    bool okSystem = false;
    const qint64 user = fields[11].toLongLong(&okUser);
    const qint64 system = fields[12].toLongLong(&okSystem);
    return okUser && okSystem ? user + system : -1;
}

double cpuPercent(quint64 ticksBefore, quint64 ticksAfter, qint64 elapsedMs, long ticksPerSecond)
{
    if (elapsedMs <= 0 || ticksPerSecond <= 0 || ticksAfter < ticksBefore)
        return 0.0;
    const double cpuMs = double(ticksAfter - ticksBefore) * 1000.0 / double(ticksPerSecond);
    return 100.0 * cpuMs / double(elapsedMs);
}

ProcessSample readProcessSample(qint64 pid)
{
    ProcessSample sample;
    if (pid <= 0)
        return sample;
    const qint64 resident = residentBytesFromStatus(readProcFile(pid, "status"));
    const qint64 ticks = cpuTicksFromStat(readProcFile(pid, "stat"));
    if (resident < 0 || ticks < 0)
        return sample;
    sample.ok = true;
    sample.residentBytes = resident;
    sample.cpuTicks = quint64(ticks);
    return sample;
}

long clockTicksPerSecond()
{
    static const long ticks = sysconf(_SC_CLK_TCK);
    return ticks;
}
