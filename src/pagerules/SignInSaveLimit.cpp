#include "pagerules/SignInSaveLimit.h"

bool SignInSaveLimit::allow(const QString &site, qint64 nowMs)
{
    QList<qint64> &times = m_saves[site];
    times.removeIf([nowMs](qint64 at) { return nowMs - at >= WINDOW_MS; });
    if (times.size() >= SAVES)
        return false;
    times.append(nowMs);
    return true;
}
