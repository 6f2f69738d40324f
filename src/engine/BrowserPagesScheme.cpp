/*
 * Serves the "edge" scheme's own pages on a web engine profile. Each request is first checked
 * against the page that asked for it. Wallet GETs then go to the wallet source, which answers
 * later; a change request that carries the action key is carried out and answered with a redirect
 * back to its list. Anything else is rendered to HTML from the BrowserPagesSource callbacks, read
 * at request time. The source is moved into the handler once at install, and actions and content
 * share the query helpers, which read values as an HTML form encodes them.
 */
#include "engine/BrowserPagesScheme.h"

#include "engine/SchemeReply.h"
#include "pagerules/OwnPageCallers.h"

#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QUrlQuery>

namespace {

// The Password Manager lives at the wallet's root and at "/passwords".
bool isWalletPage(const QUrl &url)
{
    const QString path = url.path();
    return BrowserPages::pageFor(url) == BrowserPages::Page::Wallet
           && (path.isEmpty() || path == QLatin1String("/")
               || path.compare(QLatin1String("/passwords"), Qt::CaseInsensitive) == 0);
}

template <typename T>
T read(const std::function<T()> &from)
{
    // An unset source gives a default-built value, so flags show default EngineOptions and
    // downloads an empty list.
    return from ? from() : T{};
}

class BrowserPagesHandler final : public QWebEngineUrlSchemeHandler
{
public:
    BrowserPagesHandler(BrowserPagesSource source, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_source(std::move(source))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        if (!OwnPageCallers::mayOpenBrowserPage(job->initiator())) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // Only a GET to the wallet's root or "/passwords" waits for the keyring; any other wallet
        // address falls through to the synchronous path below.
        if (m_source.wallet && job->requestMethod() == "GET" && isWalletPage(url)) {
            // The job goes away when the tab does before the keyring answers.
            QPointer<QWebEngineUrlRequestJob> held(job);
            m_source.wallet(url, [held](std::optional<QUrl> redirect, QByteArray html) {
                // The tab may have closed before the keyring answered, which deletes the job; the
                // answer is then dropped.
                if (!held)
                    return;
                if (redirect)
                    held->redirect(*redirect);
                else
                    replyWith(held, "text/html", html);
            });
            return;
        }
        // Actions are tried before content, so a keyed "/delete" becomes a redirect instead of
        // being rendered as a page.
        if (const std::optional<QUrl> next = browserPageAction(url, job->requestMethod(), m_source)) {
            job->redirect(*next);
            return;
        }
        replyWith(job, "text/html", browserPageContent(job->requestUrl(), job->requestMethod(), m_source));
    }

private:
    BrowserPagesSource m_source;
};

} // namespace

namespace {

// A value of the address's query as a form sends it ("+" for a blank).
QString queryValue(const QUrl &url, const QString &name)
{
    QString raw = url.query(QUrl::FullyEncoded);
    // QUrlQuery does not read "+" as a blank, so it is turned into "%20" first; "q=a+b%2B" decodes
    // to "a b+", and the literal plus sent as "%2B" survives.
    raw.replace(QLatin1Char('+'), QLatin1String("%20"));
    return QUrlQuery(raw).queryItemValue(name, QUrl::FullyDecoded);
}

qint64 idValue(const QUrl &url, const QString &name)
{
    bool ok = false;
    const qint64 id = queryValue(url, name).toLongLong(&ok);
    // A missing or non-numeric value gives -1, which is passed on to the store or deleteVisit
    // unchanged.
    return ok ? id : -1;
}

QUrl listAddress(const QString &host, const QString &search, const QString &message = {})
{
    QUrl next;
    next.setScheme(QStringLiteral("edge"));
    next.setHost(host);
    next.setPath(QStringLiteral("/"));
    QUrlQuery query;
    if (!search.isEmpty())
        query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(search)));
    if (!message.isEmpty())
        query.addQueryItem(QStringLiteral("message"), QString::fromLatin1(QUrl::toPercentEncoding(message)));
    if (!query.isEmpty())
        next.setQuery(query);
    return next;
}

std::optional<QUrl> bookmarkAction(const QString &action, const QUrl &url, BookmarkStore *store)
{
    const QString search = queryValue(url, QStringLiteral("q"));
    // Without a store, nothing is changed and no message is shown; the list is shown again with
    // its search.
    if (!store)
        return listAddress(QStringLiteral("bookmarks"), search);
    const qint64 id = idValue(url, QStringLiteral("id"));
    bool done = false;
    if (action == QLatin1String("/rename")) {
        done = store->rename(id, queryValue(url, QStringLiteral("title")));
    } else if (action == QLatin1String("/delete")) {
        done = store->remove(id);
    } else if (action == QLatin1String("/move")) {
        const QString position = queryValue(url, QStringLiteral("position"));
        // An empty position becomes -1; text that is not a number becomes 0 through toInt.
        done = store->move(id, idValue(url, QStringLiteral("folder")), position.isEmpty() ? -1 : position.toInt());
    } else if (action == QLatin1String("/newfolder")) {
        const QString title = queryValue(url, QStringLiteral("title")).trimmed();
        // A blank or all-space title becomes "New Folder"; an id of 0 from addFolder counts as
        // failure.
        done = store->addFolder(idValue(url, QStringLiteral("folder")),
                                title.isEmpty() ? QStringLiteral("New Folder") : title) != 0;
    } else {
        return std::nullopt;
    }
    // On success the message is dropped; on failure the store's error text is shown above the
    // list.
    return listAddress(QStringLiteral("bookmarks"), search, done ? QString() : store->errorString());
}

} // namespace

std::optional<QUrl> browserPageAction(const QUrl &url, const QByteArray &method, const BrowserPagesSource &source)
{
    // A POST, a missing key or a key from another run gives nothing, and the request is then
    // handled as a plain page.
    if (method != "GET" || queryValue(url, QStringLiteral("key")) != BrowserPages::actionKey())
        return std::nullopt;
    // The path is lower-cased, so "/Delete" and "/delete" are the same action.
    const QString action = url.path().toLower();
    switch (BrowserPages::pageFor(url)) {
    case BrowserPages::Page::History:
        if (action != QLatin1String("/delete"))
            return std::nullopt;
        if (source.deleteVisit)
            source.deleteVisit(idValue(url, QStringLiteral("id")));
        return listAddress(QStringLiteral("history"), queryValue(url, QStringLiteral("q")));
    case BrowserPages::Page::Bookmarks:
        return bookmarkAction(action, url, source.bookmarks ? source.bookmarks() : nullptr);
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> browserPageContent(const QUrl &url, const QByteArray &method,
                                             const BrowserPagesSource &source)
{
    if (method != "GET")
        return std::nullopt;
    // Each page lives at its host's root; anything below it (the engine
    // asks for "favicon.ico", for one) does not exist.
    // The downloads and history pages also answer at "/all", the address
    // of their full list.
    const QString path = url.path();
    // Despite its name, this flag also covers the history page's "/all".
    const bool downloadsList = (BrowserPages::pageFor(url) == BrowserPages::Page::Downloads
                                || BrowserPages::pageFor(url) == BrowserPages::Page::History)
                               && path.compare(QLatin1String("/all"), Qt::CaseInsensitive) == 0;
    if (!path.isEmpty() && path != QLatin1String("/") && !downloadsList && !isWalletPage(url))
        return std::nullopt;
    QString html;
    switch (BrowserPages::pageFor(url)) {
    case BrowserPages::Page::History: {
        const QString search = queryValue(url, QStringLiteral("q"));
        const std::optional<HistoryCursor> before
            = BrowserPages::cursorFromText(queryValue(url, QStringLiteral("before")));
        const HistoryPage visits = source.visits ? source.visits(search, before) : HistoryPage{};
        // Once, under the first page of the search's visits.
        const QList<HistoryMatch> inText = source.pageTexts && !search.trimmed().isEmpty() && !before
                                               ? source.pageTexts(search)
                                               : QList<HistoryMatch>();
        html = BrowserPages::historyPage(visits.visits, search, BrowserPages::actionKey(), visits.older, inText);
        break;
    }
    case BrowserPages::Page::Bookmarks:
        html = BrowserPages::bookmarksPage(source.bookmarks ? source.bookmarks() : nullptr,
                                           queryValue(url, QStringLiteral("q")), BrowserPages::actionKey(),
                                           queryValue(url, QStringLiteral("message")));
        break;
    case BrowserPages::Page::Wallet:
        // Reached only when no wallet source is set; the default WalletContent has no token, so
        // the page offers no Show or Delete.
        html = BrowserPages::walletPage();
        break;
    case BrowserPages::Page::Flags:
        html = BrowserPages::flagsPage(read(source.options), read(source.dataFolder));
        break;
    case BrowserPages::Page::Downloads:
        html = BrowserPages::downloadsPage(read(source.downloads));
        break;
    case BrowserPages::Page::Unknown:
        html = BrowserPages::unknownPage(url);
        break;
    }
    return html.toUtf8();
}

void installBrowserPagesScheme(QWebEngineProfile *profile, BrowserPagesSource source)
{
    // A handler already installed on the profile is kept, and the new source is dropped.
    if (profile->urlSchemeHandler("edge"))
        return;
    // The profile owns the handler, so it is deleted along with the profile.
    profile->installUrlSchemeHandler("edge", new BrowserPagesHandler(std::move(source), profile));
}
