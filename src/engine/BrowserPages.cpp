/*
 * Renders the browser's own pages as complete HTML strings: history, bookmarks, saved passwords,
 * engine options, downloads and a not-found page. pageFor picks the page from an address's host,
 * and page() wraps each body with one shared style sheet and the escaped title. Text from records
 * goes through toHtmlEscaped, and addresses become links only through linkOrText. Action links and
 * forms carry a key or token next to their own query items, each value percent-encoded by
 * actionAddress or walletCommand; actionKey supplies one random key per process. History paging
 * passes a cursor as text, written by cursorText and read by cursorFromText.
 */
#include "engine/BrowserPages.h"

#include "pagerules/TitleRules.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>

namespace BrowserPages {

namespace {

// Qt's toHtmlEscaped replaces <, >, & and the double quote, so its output fits element text and
// the double-quoted attributes that these pages use throughout.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// One style sheet for every page, with a dark-scheme override; its class names are the ones the
// builders below emit, such as when, address, found, tools and message.
const QString PAGE_STYLE = QStringLiteral(
    "body{font-family:sans-serif;margin:2em;color:#202020;background:#ffffff}"
    "@media (prefers-color-scheme: dark){body{color:#e0e0e0;background:#1e1e1e}a{color:#7fb2ff}}"
    "h1{font-weight:300}"
    "table{border-collapse:collapse}"
    "td,th{padding:.3em 1em;text-align:left;border-bottom:1px solid #8884}"
    "ul{list-style:none;padding:0}li{margin:.4em 0}"
    ".when{color:#808080;margin-right:1em;font-variant-numeric:tabular-nums}"
    ".address{color:#808080;margin-left:1em;font-size:smaller}"
    ".found{color:#808080;margin-left:1em;font-size:smaller;font-style:italic}"
    ".empty,.note{color:#808080}"
    "form{display:inline;margin:0}form.bar{display:block;margin:0 0 1em 0}"
    "input[type=search]{width:24em}"
    ".tools{margin-left:1em;font-size:smaller}.tools a{margin-left:.5em}"
    ".folder{font-weight:bold}.separator hr{border:0;border-top:1px solid #8888;width:20em;margin:.2em 0}"
    ".message{padding:.4em;border:1px solid #8888}");

// The multi-argument arg fills %1 (used twice, in title and h1), %2 and %3 in one pass, so a %1
// inside the body is not replaced again. Style and body go in as they are, so the body must
// already be escaped.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<title>%1</title><style>%2</style></head>\n"
                          "<body><h1>%1</h1>\n%3</body></html>\n")
        .arg(escaped(title), PAGE_STYLE, body);
}

// The C locale keeps weekday and month names in English whatever the system locale, and the time
// is converted to local time first. The pattern gives an abbreviated weekday, the day, an
// abbreviated month, a four-digit year and 24-hour time.
QString dayAndTime(const QDateTime &when)
{
    return QLocale::c().toString(when.toLocalTime(), QStringLiteral("ddd d MMM yyyy, HH:mm"));
}

// An own-page address with its query items, as it goes into an href
// (escaped for the attribute by the caller).
QString actionAddress(const QString &host, const QString &path,
                      const QList<std::pair<QString, QString>> &items)
{
    // Each value is percent-encoded before it is added, and the query is set in StrictMode and
    // read back fully encoded. Characters such as & and = in a search therefore stay inside their
    // value: a search of "a&b" goes out as q=a%26b.
    QUrl url;
    url.setScheme(QStringLiteral("edge"));
    url.setHost(host);
    url.setPath(path);
    QUrlQuery query;
    for (const auto &[name, value] : items)
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

// Only the value is escaped; callers pass fixed names such as id, q and key.
QString hidden(const QString &name, const QString &value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escaped(value));
}

// Submitting sends the search as q to the root of the given host, which pageFor maps back to the
// same page. The host goes in unescaped, and callers pass only the fixed hosts history and
// bookmarks.
QString searchBar(const QString &host, const QString &search, const QString &placeholder)
{
    return QStringLiteral("<form class=\"bar\" action=\"edge://%1/\" method=\"get\">"
                          "<input type=\"search\" id=\"search\" name=\"q\" value=\"%2\" placeholder=\"%3\">"
                          " <button type=\"submit\">Search</button></form>\n")
        .arg(host, escaped(search), escaped(placeholder));
}

// A blank or whitespace-only title falls back to the address as caption. The Delete link appears
// only with a nonempty key and a positive id, and carries the id, the current search and the key.
QString historyItem(const HistoryEntry &entry, const QString &search, const QString &key)
{
    const QString caption = entry.title.trimmed().isEmpty() ? entry.url : entry.title;
    QString tools;
    if (!key.isEmpty() && entry.id > 0) {
        tools = QStringLiteral("<span class=\"tools\"><a class=\"delete\" href=\"%1\">Delete</a></span>")
                    .arg(escaped(actionAddress(QStringLiteral("history"), QStringLiteral("/delete"),
                                               {{QStringLiteral("id"), QString::number(entry.id)},
                                                {QStringLiteral("q"), search},
                                                {QStringLiteral("key"), key}})));
    }
    return QStringLiteral("<li><span class=\"when\">%1</span>%2<span class=\"address\">%3</span>%4"
                          "</li>\n")
        .arg(escaped(dayAndTime(entry.visited)), linkOrText(entry.url, caption),
             escaped(entry.url), tools);
}

QString textMatchItem(const HistoryMatch &match)
{
    const QString caption = match.title.trimmed().isEmpty() ? match.url : match.title;
    return QStringLiteral("<li>%1<span class=\"address\">%2</span><span class=\"found\">found in the page's text</span>"
                          "</li>\n")
        .arg(linkOrText(match.url, caption), escaped(match.url));
}

// Leaves out any match whose address already appears among the shown visits or earlier in the
// match list, so each address appears once. Shown visits {a} with matches [a, b, b] give one item,
// for b. An empty result means the page gets no section at all.
QString textMatchList(const QList<HistoryMatch> &matches, const QList<HistoryEntry> &shown)
{
    QSet<QString> listed;
    for (const HistoryEntry &entry : shown)
        listed.insert(entry.url);
    QString items;
    for (const HistoryMatch &match : matches)
        if (!listed.contains(match.url)) {
            listed.insert(match.url);
            items += textMatchItem(match);
        }
    if (items.isEmpty())
        return {};
    return QStringLiteral("<h2>Found in the pages' text</h2>\n<ul id=\"text-matches\">\n") + items
        + QStringLiteral("</ul>\n");
}

// Takes the list by value and sorts the copy newest visit first; the sort is stable, so visits
// with the same time keep the order they came in.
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

// Rows of the flags table. key and note are inserted unescaped, and only fixed literals from
// flagsPage are put in them.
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

// A download with no file name is listed under its address, and the address cell becomes a link
// only if linkOrText allows it.
QString downloadRow(const DownloadRecord &download)
{
    const QString name = download.fileName.isEmpty() ? download.url : download.fileName;
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
        .arg(escaped(name), escaped(download.state), linkOrText(download.url, download.url));
}

} // namespace

// Only the scheme and the host decide: the scheme is matched ignoring case, the host after
// lowering, and path and query are ignored. An address on the history host with the /delete path
// still gives Page::History, and any other scheme or host gives Page::Unknown.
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
    if (host == QLatin1String("bookmarks"))
        return Page::Bookmarks;
    return Page::Unknown;
}

// Only http, https and file addresses may become links. An address that does not parse, or that
// uses any other scheme such as javascript: or data:, stays text.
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
    // An address that may not be linked shows only its caption, escaped.
    if (!isLinkable(url))
        return escaped(caption);
    // The href is the address as parsed and checked above, fully encoded,
    // so the engine cannot read a different address out of it.
    const QString href = QUrl(url).toString(QUrl::FullyEncoded);
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(href), escaped(caption));
}

// Writes the cursor as milliseconds, a dot and the id, so visitedMs 1234 with id 7 gives "1234.7";
// cursorFromText reads it back.
QString cursorText(const HistoryCursor &cursor)
{
    return QStringLiteral("%1.%2").arg(cursor.visitedMs).arg(cursor.id);
}

// Accepts exactly two dot-separated whole numbers: "1234.7" gives {1234, 7}, while "1234", "1.2.3"
// or "x.7" give nullopt. A missing second part reads as an empty string, which fails the number
// check.
std::optional<HistoryCursor> cursorFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    bool msOk = false, idOk = false;
    const HistoryCursor cursor{parts.value(0).toLongLong(&msOk), parts.value(1).toLongLong(&idOk)};
    if (parts.size() != 2 || !msOk || !idOk)
        return std::nullopt;
    return cursor;
}

// Lists the given visits newest first under a search bar, then the text matches not already
// listed. With no visits, the empty note is added only when there are no text matches either, and
// its wording depends on whether a search was made.
QString historyPage(const QList<HistoryEntry> &entries, const QString &search, const QString &actionKey,
                    const std::optional<HistoryCursor> &older, const QList<HistoryMatch> &textMatches)
{
    QString body = searchBar(QStringLiteral("history"), search, QStringLiteral("Search titles and addresses"));
    // Built before sorting; it only needs the set of addresses shown.
    const QString foundInText = textMatchList(textMatches, entries);
    if (entries.isEmpty()) {
        if (foundInText.isEmpty())
            body += search.isEmpty() ? QStringLiteral("<p class=\"empty\">No pages visited</p>\n")
                                     : QStringLiteral("<p class=\"empty\">No visited page matches</p>\n");
        return page(TitleRules::SURFING_HISTORY_NAME, body + foundInText);
    }
    body += QStringLiteral("<ul id=\"visits\">\n");
    for (const HistoryEntry &entry : newestFirst(entries))
        body += historyItem(entry, search, actionKey);
    body += QStringLiteral("</ul>\n");
    // The Older link points to the host's root with the cursor as before, preceded by q when a
    // search is active, so the next page keeps the same filter.
    if (older) {
        QList<std::pair<QString, QString>> query{{QStringLiteral("before"), cursorText(*older)}};
        if (!search.isEmpty())
            query.prepend({QStringLiteral("q"), search});
        body += QStringLiteral("<p class=\"more\"><a id=\"older\" href=\"%1\">Older</a></p>\n")
                    .arg(escaped(actionAddress(QStringLiteral("history"), QStringLiteral("/"), query)));
    }
    return page(TitleRules::SURFING_HISTORY_NAME, body + foundInText);
}

namespace {

const QString BOOKMARKS_TITLE = QStringLiteral("Tarvolo Bookmarks");

// Builds a folder select list with the top level first and the folder named by selected
// preselected. The excluded folder and everything under it are skipped: after it, entries deeper
// than its depth are passed over until one at its depth or shallower comes. Folders A(0), B(1),
// C(2), D(1) with B excluded give top level, A, D. Each depth level indents by two non-breaking
// spaces.
QString folderChoice(const BookmarkStore *store, qint64 selected, qint64 excluded)
{
    QString options = QStringLiteral("<select name=\"folder\"><option value=\"0\"%1>(top level)</option>")
                          .arg(selected == BookmarkStore::TOP_LEVEL ? QStringLiteral(" selected") : QString());
    int excludedDepth = -1; // inside the excluded folder while set
    for (const auto &[folder, depth] : store->folders()) {
        if (excludedDepth >= 0 && depth > excludedDepth)
            continue;
        excludedDepth = -1;
        if (folder.id == excluded) {
            excludedDepth = depth;
            continue;
        }
        options += QStringLiteral("<option value=\"%1\"%2>%3%4</option>")
                       .arg(QString::number(folder.id),
                            folder.id == selected ? QStringLiteral(" selected") : QString(),
                            QString(depth * 2, QChar(0xA0)), escaped(folder.title));
    }
    return options + QStringLiteral("</select>");
}

// Rename is offered for everything but separators, and Move for every item. Positions count from 0
// among siblings, so Up shows when position > 0 and Down when position + 1 < siblings; with three
// siblings, the item at position 2 gets only Up. The Move list excludes the item itself when it is
// a folder, so it is not offered as its own destination.
QString bookmarkTools(const BookmarkStore *store, const Bookmark &b, int siblings, const QString &search,
                      const QString &key)
{
    // Every link gets id, q and key appended after its own items.
    const auto address = [&](const QString &path, QList<std::pair<QString, QString>> items) {
        items << std::pair{QStringLiteral("id"), QString::number(b.id)} << std::pair{QStringLiteral("q"), search}
              << std::pair{QStringLiteral("key"), key};
        return escaped(actionAddress(QStringLiteral("bookmarks"), path, items));
    };
    QString tools = QStringLiteral("<span class=\"tools\">");
    if (b.kind != Bookmark::Kind::Separator) {
        tools += QStringLiteral("<form action=\"edge://bookmarks/rename\" method=\"get\">%1%2%3"
                                "<input name=\"title\" value=\"%4\"> <button type=\"submit\">Rename</button></form> ")
                     .arg(hidden(QStringLiteral("id"), QString::number(b.id)), hidden(QStringLiteral("q"), search),
                          hidden(QStringLiteral("key"), key), escaped(b.title));
    }
    tools += QStringLiteral("<form action=\"edge://bookmarks/move\" method=\"get\">%1%2%3%4"
                            " <button type=\"submit\">Move</button></form>")
                 .arg(hidden(QStringLiteral("id"), QString::number(b.id)), hidden(QStringLiteral("q"), search),
                      hidden(QStringLiteral("key"), key),
                      folderChoice(store, b.parent, b.kind == Bookmark::Kind::Folder ? b.id : -1));
    const QString parent = QString::number(b.parent);
    // Up and Down are move links to the same parent at position - 1 or position + 1.
    if (b.position > 0)
        tools += QStringLiteral("<a class=\"up\" href=\"%1\" title=\"Move up\">Up</a>")
                     .arg(address(QStringLiteral("/move"), {{QStringLiteral("folder"), parent},
                                                           {QStringLiteral("position"), QString::number(b.position - 1)}}));
    if (b.position + 1 < siblings)
        tools += QStringLiteral("<a class=\"down\" href=\"%1\" title=\"Move down\">Down</a>")
                     .arg(address(QStringLiteral("/move"), {{QStringLiteral("folder"), parent},
                                                           {QStringLiteral("position"), QString::number(b.position + 1)}}));
    tools += QStringLiteral("<a class=\"delete\" href=\"%1\">Delete</a></span>")
                 .arg(address(QStringLiteral("/delete"), {}));
    return tools;
}

// A folder's li element is left open; bookmarkTree appends the nested list and the closing tag
// after it. Links fall back to the address as caption when the title is blank.
QString bookmarkItem(const BookmarkStore *store, const Bookmark &b, int siblings, const QString &search,
                     const QString &key)
{
    const QString tools = bookmarkTools(store, b, siblings, search, key);
    switch (b.kind) {
    case Bookmark::Kind::Separator:
        return QStringLiteral("<li class=\"separator\"><hr>%1</li>\n").arg(tools);
    case Bookmark::Kind::Folder:
        return QStringLiteral("<li class=\"folder\" data-id=\"%1\"><span class=\"name\">%2</span>%3\n")
            .arg(QString::number(b.id), escaped(b.title), tools);
    case Bookmark::Kind::Link:
        break;
    }
    const QString caption = b.title.trimmed().isEmpty() ? b.url : b.title;
    return QStringLiteral("<li class=\"link\" data-id=\"%1\">%2<span class=\"address\">%3</span>%4</li>\n")
        .arg(QString::number(b.id), linkOrText(b.url, caption), escaped(b.url), tools);
}

// Writes the children of parent as a nested list and recurses into folders. An empty folder writes
// nothing, and nesting stops past depth 64. The search is passed empty, so tool links in the tree
// carry no search.
void bookmarkTree(QString &out, const BookmarkStore *store, qint64 parent, int depth, const QString &key)
{
    const QList<Bookmark> entries = store->children(parent);
    if (entries.isEmpty() || depth > 64)
        return;
    out += QStringLiteral("<ul>\n");
    for (const Bookmark &b : entries) {
        out += bookmarkItem(store, b, int(entries.size()), {}, key);
        if (b.kind == Bookmark::Kind::Folder) {
            bookmarkTree(out, store, b.id, depth + 1, key);
            out += QStringLiteral("</li>\n");
        }
    }
    out += QStringLiteral("</ul>\n");
}

} // namespace

// A missing or closed store yields only a notice. Otherwise the page has the search bar, an
// optional message, a form for a new folder, and then either the search hits as a flat list or the
// whole tree. Each hit's sibling count comes from its parent's children, so its Up and Down links
// match those in the tree.
QString bookmarksPage(const BookmarkStore *store, const QString &search, const QString &key,
                      const QString &message)
{
    if (!store || !store->isOpen()) {
        return page(BOOKMARKS_TITLE,
                    QStringLiteral("<p class=\"empty\">The bookmarks file could not be opened.</p>\n"));
    }
    QString body = searchBar(QStringLiteral("bookmarks"), search, QStringLiteral("Search bookmarks"));
    if (!message.isEmpty())
        body += QStringLiteral("<p class=\"message\">%1</p>\n").arg(escaped(message));
    body += QStringLiteral("<form class=\"bar\" action=\"edge://bookmarks/newfolder\" method=\"get\">%1%2"
                           "<input name=\"title\" placeholder=\"Folder name\"> in %3"
                           " <button type=\"submit\">New Folder</button></form>\n")
                .arg(hidden(QStringLiteral("q"), search), hidden(QStringLiteral("key"), key),
                     folderChoice(store, BookmarkStore::TOP_LEVEL, -1));
    if (!search.isEmpty()) {
        const QList<Bookmark> found = store->search(search);
        if (found.isEmpty()) {
            body += QStringLiteral("<p class=\"empty\">No bookmark matches</p>\n");
        } else {
            body += QStringLiteral("<ul id=\"found\">\n");
            for (const Bookmark &b : found)
                body += bookmarkItem(store, b, int(store->children(b.parent).size()), search, key);
            body += QStringLiteral("</ul>\n");
        }
        return page(BOOKMARKS_TITLE, body);
    }
    QString tree;
    bookmarkTree(tree, store, BookmarkStore::TOP_LEVEL, 0, key);
    body += tree.isEmpty() ? QStringLiteral("<p class=\"empty\">No bookmarks</p>\n") : tree;
    return page(BOOKMARKS_TITLE, body);
}

// Made once per process from the system random generator: four 32-bit numbers, each written as 8
// zero-padded hex digits, give a 32-character key that every call returns.
QString actionKey()
{
    static const QString key = [] {
        QString hex;
        for (int i = 0; i < 4; ++i)
            hex += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        return hex;
    }();
    return key;
}

// Builds a command address on the passwords path with do, site, user and token. site and user are
// percent-encoded first, so characters such as & or = in them stay part of their value.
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

// Lists saved sign-ins with masked passwords and shows the plain password only for the pair
// matching shown. Show, Hide, Delete and the never-saved Remove links exist only when a token is
// given; without one the page offers no commands. A note about the keyring comes first when no
// keyring answered.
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
            // The shown password is escaped; every other password becomes eight bullets whatever
            // its length.
            QString password = shown ? QStringLiteral("<span class=\"password\">%1</span>")
                                           .arg(escaped(content.shownPassword))
                                     : QStringLiteral("&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;&#8226;");
            QString commands;
            if (!content.token.isEmpty()) {
                // Hide is a plain link to the passwords page with no command in it.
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
            // Remove sends the allow command with an empty user name.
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

// One row per engine option, in a fixed order. The data-folder note appears only when a folder is
// given, with its path escaped.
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

// Without records the page holds only a notice; otherwise it has one row per download, in the
// order given.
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

// toDisplayString gives the address in readable, decoded form, which is escaped before it goes
// into the page.
QString unknownPage(const QUrl &url)
{
    return page(QStringLiteral("Page not found"),
                QStringLiteral("<p>Tarvolo has no page at %1.</p>\n")
                    .arg(escaped(url.toDisplayString())));
}

} // namespace BrowserPages
