#include "blocking/WhitelistDomain.h"

QString getAdBlockWhitelistDomainStr(const QString &addressText)
{
    QString address = addressText;
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    // The head runs through the first slash and the character after it, which
    // for scheme://host is the second slash of the pair.
    const qsizetype headLength = std::min(address.indexOf(QLatin1Char('/')) + 2, address.size());
    const QString rest = address.mid(headLength);
    const qsizetype nextSlash = rest.indexOf(QLatin1Char('/'));
    return address.left(headLength) + rest.left(nextSlash + 1);
}
