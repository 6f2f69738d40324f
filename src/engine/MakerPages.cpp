/*
 * Builds the HTML of the built-in pages. makerPageContent maps a path under the browser's own
 * scheme to a page. Each page is a resource template whose %NAME% placeholders filled replaces
 * with the style sheet, the escaped title, the web-apps text and values of its own. The start
 * pages add a most-visited list that MakerPagesSource supplies, leaving out the addresses
 * isOwnOrMakerPage refuses.
 */
#include "engine/MakerPages.h"

#include "pagerules/HomePages.h"
#include "pagerules/MakerSite.h"
#include "pagerules/WebApps.h"
#include "engine/BrowserPages.h"
#include "engine/MakerSiteRedirect.h"
#include "pagerules/NavigationRules.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

constexpr int MOST_VISITED_COUNT = 8;

QString resource(const QString &name)
{
    QFile file(QStringLiteral(":/makerpages/") + name);
    // A missing resource gives an empty string, so its placeholder is replaced by nothing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A JavaScript string literal that cannot end the surrounding script element.
QString scriptString(const QString &text)
{
    // Putting the text in a one-element JSON array makes QJsonDocument quote and escape it, and
    // mid strips the brackets. Example: a"b gives ["a\"b"], then "a\"b". Replacing < keeps a
    // </script> in the text from closing the element.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    return json.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
}

QString filled(QString html, const QString &title, const QList<std::pair<QString, QString>> &values = {})
{
    // Each replace covers every occurrence; the shared placeholders are filled first and the
    // page's own values last.
    html.replace(QLatin1String("%STYLE%"), resource(QStringLiteral("pages.css")));
    html.replace(QLatin1String("%TITLE%"), title.toHtmlEscaped());
    html.replace(QLatin1String("%WEB_APPS%"), webAppsOverview().toHtmlEscaped());
    for (const auto &[key, value] : values)
        html.replace(key, value);
    return html;
}

QString mostVisitedList(const MakerPagesSource &source)
{
    // Without a mostVisited callback the list is empty and the page shows the hint instead.
    const QList<HistoryMatch> pages
        = source.mostVisited ? source.mostVisited(MOST_VISITED_COUNT, isOwnOrMakerPage) : QList<HistoryMatch>();
    if (pages.isEmpty())
        return QStringLiteral("<p class=\"empty\">Pages you visit often will appear here.</p>");
    QString list = QStringLiteral("<ul class=\"tiles\">\n");
    for (const HistoryMatch &page : pages) {
        // A title that is empty or all whitespace falls back to the address as the caption.
        const QString caption = page.title.trimmed().isEmpty() ? page.url : page.title;
        list += QStringLiteral("<li>%1</li>\n").arg(BrowserPages::linkOrText(page.url, caption));
    }
    return list + QStringLiteral("</ul>");
}

QString startPage(const QString &title, const MakerPagesSource &source)
{
    return filled(resource(QStringLiteral("start.html")), title,
                  {{QStringLiteral("%SEARCH_PREFIX%"), scriptString(NavigationRules::vurdleSearchPrefix())},
                   {QStringLiteral("%MOST_VISITED%"), mostVisitedList(source)}});
}

QString webAppsPage()
{
    QString list = QStringLiteral("<ul class=\"tiles\">\n");
    for (const WebApp &app : WEB_APPS) {
        list += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                    .arg(webAppAddress(app).toHtmlEscaped(), QString::fromUtf8(app.caption).toHtmlEscaped());
    }
    list += QStringLiteral("</ul>");
    return filled(resource(QStringLiteral("webapps.html")), QStringLiteral("Ombrix Web Apps"),
                  {{QStringLiteral("%APPS%"), list}});
}

// The caption of the home-page entry at the path, if one is there.
std::optional<QString> homePageCaption(const QString &path)
{
    for (int i = 0; i < HOME_PAGE_COUNT; ++i) {
        const HomePageEntry entry = homePageEntry(i);
        // Only an exact match counts: the entry's address must equal the base URL followed by the
        // path.
        if (entry.address == MakerSite::baseUrl() + path)
            return entry.caption;
    }
    return std::nullopt;
}

} // namespace

bool isOwnOrMakerPage(const QString &url)
{
    const QUrl address(url);
    const QString scheme = address.scheme();
    // Anything that is not http or https counts as the browser's own; an http(s) address counts as
    // the maker's when MakerSiteRedirect would redirect it.
    return (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
           || MakerSiteRedirect::redirectFor(address).has_value();
}

std::optional<QByteArray> makerPageContent(const QUrl &ownUrl, const QByteArray &method,
                                           const MakerPagesSource &source)
{
    const std::optional<QString> path = MakerSiteRedirect::builtInPathOf(ownUrl);
    // Only GET requests for paths MakerSite lists as built-in pages get a page; anything else
    // yields nothing.
    if (method != "GET" || !path || !MakerSite::builtInPagePaths().contains(*path))
        return std::nullopt;
    QString html;
    // Checks go from fixed paths to home-page entries to web-app paths; the search page takes the
    // caption of the fallback home-page entry.
    if (*path == QLatin1String(MakerSite::INTERLUDE)) {
        html = filled(resource(QStringLiteral("interlude.html")), QStringLiteral("Tarvolo"));
    } else if (*path == QLatin1String(MakerSite::WEB_APPS_OVERVIEW)) {
        html = webAppsPage();
    } else if (*path == QLatin1String(MakerSite::SEARCH_PAGE)) {
        html = startPage(homePageEntry(HOME_PAGE_FALLBACK_INDEX).caption, source);
    } else if (const std::optional<QString> caption = homePageCaption(*path)) {
        html = startPage(*caption, source);
    } else {
        for (const WebApp &app : WEB_APPS) {
            // A web-app path gets the shared web-app template, with the app's caption as its
            // title.
            if (*path == QLatin1String(app.path))
                html = filled(resource(QStringLiteral("webapp.html")), QString::fromUtf8(app.caption));
        }
    }
    return html.toUtf8();
}
