#include "pagerules/OwnPageCallers.h"

namespace OwnPageCallers {

namespace {

bool fromTheBrowser(const QUrl &initiator)
{
    return initiator.isEmpty();
}

bool hasScheme(const QUrl &initiator, const char *scheme)
{
    return initiator.isValid() && initiator.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
}

} // namespace

bool mayOpenMakerPage(const QUrl &initiator)
{
    return fromTheBrowser(initiator) || hasScheme(initiator, "tarvolo") || hasScheme(initiator, "file");
}

bool mayOpenBrowserPage(const QUrl &initiator)
{
    return fromTheBrowser(initiator) || hasScheme(initiator, "edge") || hasScheme(initiator, "tarvolo");
}

} // namespace OwnPageCallers
