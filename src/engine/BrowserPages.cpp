#include "engine/BrowserPages.h"

#include "pagerules/TitleRules.h"

#include <QLocale>
#include <QUrlQuery>

#include <algorithm>

namespace BrowserPages {

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

const QString PAGE_STYLE = QStringLiteral(
    "body{font-family:sans-serif;margin:2em;color:#202020;background:#ffffff}"
    "@media (prefers-color-scheme: dark){body{color:#e0e0e0;background:#1e1e1e}a{color:#7fb2ff}}"
    "h1{font-weight:300}"
    "table{border-collapse:collapse}"
    "td,th{padding:.3em 1em;text-align:left;border-bottom:1px solid #8884}"
    "ul{list-style:none;padding:0}li{margin:.4em 0}"
    ".when{color:#808080;margin-right:1em;font-variant-numeric:tabular-nums}"
    ".address{color:#808080;margin-left:1em;font-size:smaller}"
    ".empty,.note{color:#808080}");

QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<title>%1</title><style>%2</style></head>\n"
                          "<body><h1>%1</h1>\n%3</body></html>\n")
        .arg(escaped(title), PAGE_STYLE, body);
}

QString dayAndTime(const QDateTime &when)
{
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("ddd d MMM yyyy, HH:mm"));
}

QString historyItem(const HistoryEntry &entry)
{
    const QString caption = entry.title.trimmed().isEmpty() ? entry.url : entry.title;
    return QStringLiteral("<li><span class=\"when\">%1</span>%2<span class=\"address\">%3</span>"
                          "</li>\n")
        .arg(escaped(dayAndTime(entry.visited)), linkOrText(entry.url, caption),
             escaped(entry.url));
}

QList<HistoryEntry> newestFirst(QList<HistoryEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HistoryEntry &a, const HistoryEntry &b) {
                         return a.visited > b.visited;
                     });
    return entries;
}

QString onOff(bool on)
{
    return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}

struct FlagRow
{
    const char *key;
    bool value;
    const char *note;
};

QString flagRow(const FlagRow &row)
{
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"note\">%3</td></tr>\n")
        .arg(QLatin1String(row.key), onOff(row.value), QLatin1String(row.note));
}

QString downloadRow(const DownloadRecord &download)
{
    const QString name = download.fileName.isEmpty() ? download.url : download.fileName;
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
        .arg(escaped(name), escaped(download.state), linkOrText(download.url, download.url));
}

} // namespace

Page pageFor(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("edge"), Qt::CaseInsensitive) != 0)
        return Page::Unknown;
    const QString host = url.host().toLower();
    if (host == QLatin1String("downloads"))
        return Page::Downloads;
    if (host == QLatin1String("history"))
        return Page::History;
    if (host == QLatin1String("wallet"))
        return Page::Wallet;
    if (host == QLatin1String("flags"))
        return Page::Flags;
    return Page::Unknown;
}

bool isLinkable(const QString &url)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("file");
}

QString linkOrText(const QString &url, const QString &caption)
{
    if (!isLinkable(url))
        return escaped(caption);
    // The href is the address as parsed and checked above, fully encoded,
    // so the engine cannot read a different address out of it.
    const QString href = QUrl(url).toString(QUrl::FullyEncoded);
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(href), escaped(caption));
}

QString historyPage(const QList<HistoryEntry> &entries)
{
    if (entries.isEmpty()) {
        return page(TitleRules::SURFING_HISTORY_NAME,
                    QStringLiteral("<p class=\"empty\">No pages visited</p>\n"));
    }
    QString list = QStringLiteral("<ul>\n");
    for (const HistoryEntry &entry : newestFirst(entries))
        list += historyItem(entry);
    list += QStringLiteral("</ul>\n");
    return page(TitleRules::SURFING_HISTORY_NAME, list);
}

QUrl walletCommand(const QString &command, const QString &site, const QString &userName,
                   const QString &token)
{
    QUrl url(QStringLiteral("edge://wallet/passwords"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("do"), command);
    query.addQueryItem(QStringLiteral("site"), QString::fromLatin1(QUrl::toPercentEncoding(site)));
    query.addQueryItem(QStringLiteral("user"), QString::fromLatin1(QUrl::toPercentEncoding(userName)));
    query.addQueryItem(QStringLiteral("token"), token);
    url.setQuery(query);
    return url;
}

namespace {

QString commandLink(const QString &command, const QString &site, const QString &userName,
                    const QString &token, const QString &caption)
{
    return QStringLiteral("<a class=\"command\" href=\"%1\">%2</a>")
        .arg(escaped(walletCommand(command, site, userName, token).toString(QUrl::FullyEncoded)),
             escaped(caption));
}

} // namespace

QString walletPage(const WalletContent &content)
{
    QString body;
    if (!content.keyringAnswered) {
        body += QStringLiteral("<p class=\"note\" id=\"keyring\">Tarvolo keeps passwords in the "
                               "desktop's keyring, and no keyring answered: %1</p>\n")
                    .arg(escaped(content.keyringError));
    }
    if (content.signIns.isEmpty()) {
        body += QStringLiteral("<p class=\"empty\">No passwords saved</p>\n");
    } else {
        body += QStringLiteral("<table id=\"signIns\">\n<tr><th>Site</th><th>User name</th>"
                               "<th>Password</th><th></th></tr>\n");
        for (const auto &[site, userName] : content.signIns) {
            const bool shown = content.shown && content.shown->first == site
                               && content.shown->second == userName;
            QString password = shown ? QStringLiteral("<span class=\"password\">%1</span>")
                                           .arg(escaped(content.shownPassword))
                                     : QStringLiteral("&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;");
            QString commands;
            if (!content.token.isEmpty()) {
                if (shown)
                    password += QStringLiteral(" <a class=\"command\" href=\"edge://wallet/passwords\">Hide</a>");
                else
                    password += QLatin1Char(' ')
                                + commandLink(QStringLiteral("show"), site, userName, content.token,
                                              QStringLiteral("Show"));
                commands = commandLink(QStringLiteral("delete"), site, userName, content.token,
                                       QStringLiteral("Delete"));
            }
            body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                        .arg(escaped(site), escaped(userName), password, commands);
        }
        body += QStringLiteral("</table>\n");
    }
    if (!content.neverSites.isEmpty()) {
        body += QStringLiteral("<h2>Never saved</h2>\n<ul id=\"never\">\n");
        for (const QString &site : content.neverSites) {
            const QString remove = content.token.isEmpty()
                                       ? QString()
                                       : commandLink(QStringLiteral("allow"), site, QString(),
                                                     content.token, QStringLiteral("Remove"));
            body += QStringLiteral("<li>%1 %2</li>\n").arg(escaped(site), remove);
        }
        body += QStringLiteral("</ul>\n");
    }
    body += QStringLiteral("<p class=\"note\">Passwords are kept in the desktop's keyring, not in "
                           "Tarvolo's folder. \"Passwords and other Sign-in data\" in \"Clear "
                           "Selected Data...\" removes them all.</p>\n");
    return page(TitleRules::PASSWORD_MANAGER_NAME, body);
}

QString flagsPage(const EngineOptions &options, const QString &dataFolder)
{
    const FlagRow rows[] = {
        {"MediaAutoPlay", options.mediaAutoPlay, ""},
        {"EnableGPU", options.enableGPU, ""},
        {"MuteAudio", options.muteAudio, ""},
        {"DisableWebSecurity", options.disableWebSecurity, ""},
        {"AllowInsecureLocalhost", options.allowInsecureLocalhost, ""},
        {"DisableBackgroundNetworking", options.disableBackgroundNetworking, ""},
        {"EnableTrackingPrevention", options.enableTrackingPrevention, ""},
        {"SmartScreen", options.smartScreen,
         "No effect here: this engine has no SmartScreen protection."},
    };
    QString table = QStringLiteral("<table>\n<tr><th>Option</th><th>Value</th><th></th></tr>\n");
    for (const FlagRow &row : rows)
        table += flagRow(row);
    table += QStringLiteral("</table>\n<p class=\"note\">These options are read from "
                            "\"Settings.ini\" when the browser starts.</p>\n");
    if (!dataFolder.isEmpty()) {
        table += QStringLiteral("<p class=\"note\">Settings, block lists and the engine's data "
                                "are kept in <span id=\"dataFolder\">%1</span>.</p>\n")
                     .arg(dataFolder.toHtmlEscaped());
    }
    return page(TitleRules::EXPERIMENTAL_FLAGS_NAME, table);
}

QString downloadsPage(const QList<DownloadRecord> &downloads)
{
    if (downloads.isEmpty()) {
        return page(TitleRules::DOWNLOAD_HISTORY_NAME,
                    QStringLiteral("<p class=\"empty\">No downloads</p>\n"));
    }
    QString table = QStringLiteral("<table>\n<tr><th>File</th><th>State</th><th>Address</th></tr>\n");
    for (const DownloadRecord &download : downloads)
        table += downloadRow(download);
    table += QStringLiteral("</table>\n");
    return page(TitleRules::DOWNLOAD_HISTORY_NAME, table);
}

QString unknownPage(const QUrl &url)
{
    return page(QStringLiteral("Page not found"),
                QStringLiteral("<p>Tarvolo has no page at %1.</p>\n")
                    .arg(escaped(url.toDisplayString())));
}

} // namespace BrowserPages
