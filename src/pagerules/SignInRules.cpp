#include "pagerules/SignInRules.h"

#include "pagerules/SiteOrigin.h"

namespace SignInRules {

QString saveSite(const QUrl &page, bool privateTab, bool autosaveOn)
{
    if (privateTab || !autosaveOn)
        return QString();
    return siteOrigin(page);
}

bool mayFill(const QString &savedSite, const QUrl &document, bool topDocument, bool privateTab)
{
    if (privateTab || !topDocument || savedSite.isEmpty())
        return false;
    // The whole origin must agree, scheme and port included: that is what
    // keeps a password saved over https out of the same host over http.
    return siteOrigin(document) == savedSite;
}

} // namespace SignInRules
