/*
 * Decides whether a page's request for a new window is left to the engine, by comparing the
 * address with the blank pages and the case-insensitive pop-up exception fragments.
 */
#include "frame/NewWindowDecision.h"

#include "frame/PopupExceptions.h"

namespace NewWindowDecision {

bool isPopupException(const QString &uri)
{
    for (const QLatin1String &fragment : PopupExceptions::FRAGMENTS)
        if (uri.contains(fragment, Qt::CaseInsensitive))
            return true;
    return false;
}

bool leaveToEngine(const QString &uri, bool newWindowRequested)
{
    return uri == QLatin1String("about:blank#blocked") || uri == QLatin1String("about:blank")
           || isPopupException(uri) || newWindowRequested;
}

} // namespace NewWindowDecision
