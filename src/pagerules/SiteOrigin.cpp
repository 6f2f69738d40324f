#include "pagerules/SiteOrigin.h"

QString siteOrigin(const QUrl &address)
{
    if (!address.isValid())
        return QString();
    const QString scheme = address.scheme().toLower();
    const bool https = scheme == QLatin1String("https");
    if ((!https && scheme != QLatin1String("http")) || address.host().isEmpty())
        return QString();
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(address.host().toLower());
    const int port = address.port();
    if (port != -1 && port != (https ? 443 : 80))
        origin.setPort(port);
    return origin.toString(QUrl::FullyEncoded);
}

QString downloadOrigin(const QUrl &download, const QUrl &page)
{
    const QUrl address = download.scheme().compare(QLatin1String("blob"), Qt::CaseInsensitive) == 0
                             ? QUrl(download.path())
                             : download;
    const QString origin = siteOrigin(address);
    return origin.isEmpty() ? siteOrigin(page) : origin;
}
