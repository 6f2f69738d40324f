#include "pagerules/PageTextRules.h"

#include <QRegularExpression>

namespace PageTextRules {

namespace {

QString hostOf(const QString &entry)
{
    QString host = entry.trimmed().toLower();
    // A pasted address stands for its host.
    if (host.contains(QLatin1String("://")))
        host = QUrl(host).host();
    else
        host = host.section(QLatin1Char('/'), 0, 0).section(QLatin1Char(':'), 0, 0);
    while (host.startsWith(QLatin1String("*.")))
        host.remove(0, 2);
    while (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

} // namespace

QStringList excludedHosts(const QString &setting)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList hosts;
    for (const QString &entry : setting.split(separators, Qt::SkipEmptyParts)) {
        const QString host = hostOf(entry);
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    return hosts;
}

bool isExcludedHost(const QString &host, const QStringList &excludedHosts)
{
    QString name = host.toLower();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    for (const QString &excluded : excludedHosts)
        if (name == excluded || name.endsWith(QLatin1Char('.') + excluded))
            return true;
    return false;
}

bool mayRead(const QUrl &url, bool privateTab, const QStringList &excludedHosts)
{
    if (privateTab || !url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !url.host().isEmpty() && !isExcludedHost(url.host(), excludedHosts);
}

} // namespace PageTextRules
