#include "app/MakerSite.h"

namespace {
QString &base()
{
    static QString url = QStringLiteral("https://www.tarvolo.net/");
    return url;
}
} // namespace

QString MakerSite::baseUrl()
{
    return base();
}

void MakerSite::setBaseUrl(const QString &url)
{
    base() = url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/');
}
