#include "platform/Connectivity.h"

#include <QNetworkInterface>

namespace {
int overrideState = -1;
}

bool isInternetConnected()
{
    if (overrideState >= 0)
        return overrideState == 1;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!iface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

void setConnectivityOverrideForTesting(int state)
{
    overrideState = state;
}
