#include "engine/BrowsingData.h"

#include "engine/CookieFile.h"

#include "engine/SitePermissionRequests.h"
#include "engine/SiteStorageFolders.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "platform/KeyringPasswords.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QHash>
#include <QNetworkCookie>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>
#include <utility>

namespace {

constexpr int ORIGIN_CLEAR_TIMEOUT_MS = 15000;
constexpr int POLL_MS = 20;
// The developer tools' own calls count up from 1; the browser's stay clear of them.
constexpr int FIRST_CALL_ID = 1000000000;
// The pages that clear are freed once nothing was asked of them for a while.
constexpr int TOOLS_IDLE_MS = 10000;
const QString KEEPER_NAME = QStringLiteral("tarvoloProfileDataKeeper");

QString jsonString(const QString &text)
{
    // A JSON string is also a valid script string literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Whether a cookie would be sent to the host.
bool cookieBelongsTo(const QNetworkCookie &cookie, const QString &host)
{
    QString domain = cookie.domain().toLower();
    const bool domainCookie = domain.startsWith(QLatin1Char('.'));
    if (domainCookie)
        domain.remove(0, 1);
    const QString h = host.toLower();
    return h == domain || (domainCookie && h.endsWith(QLatin1Char('.') + domain));
}

// What the browser keeps track of for one profile: its cookies as the
// cookie store reports them, the sites whose storage clearing may have to
// reach, and the queue of origins being cleared one after the other in an
// empty page of the profile.
class ProfileDataKeeper : public QObject
{
public:
    explicit ProfileDataKeeper(QWebEngineProfile *profile)
        : QObject(profile)
        , m_profile(profile)
    {
        setObjectName(KEEPER_NAME);
        QWebEngineCookieStore *store = profile->cookieStore();
        // The store announces every stored cookie at start: one insert each.
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
                [this](const QNetworkCookie &c) { m_cookies.insert(identifier(c), c); });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this,
                [this](const QNetworkCookie &c) { forgetCookie(c); });
        store->loadAllCookies();
        m_toolsIdle = new QTimer(this);
        m_toolsIdle->setSingleShot(true);
        connect(m_toolsIdle, &QTimer::timeout, this, [this] {
            if (!m_running)
                freeTools();
        });
    }

    ~ProfileDataKeeper() override { freeTools(); }

    static ProfileDataKeeper *of(QWebEngineProfile *profile)
    {
        if (!profile)
            return nullptr;
        if (QObject *keeper = profile->findChild<QObject *>(KEEPER_NAME, Qt::FindDirectChildrenOnly))
            return static_cast<ProfileDataKeeper *>(keeper);
        return new ProfileDataKeeper(profile);
    }

    QWebEngineProfile *profile() const { return m_profile; }

    void rememberOrigin(const QString &origin)
    {
        if (!origin.isEmpty())
            m_knownOrigins.insert(origin);
    }

    // Sites whose storage may hold something: those remembered, those of
    // the stored cookies and those in the surfing history.
    QStringList knownOrigins() const
    {
        QSet<QString> origins = m_knownOrigins;
        for (const QNetworkCookie &cookie : m_cookies) {
            QString host = cookie.domain();
            if (host.startsWith(QLatin1Char('.')))
                host.remove(0, 1);
            if (host.isEmpty())
                continue;
            origins.insert(QStringLiteral("http://") + host);
            origins.insert(QStringLiteral("https://") + host);
        }
        if (GlobalWebView2Loader && GlobalWebView2Loader->profile() == m_profile
            && GlobalWebView2Loader->history())
            for (const QString &address : GlobalWebView2Loader->history()->origins())
                if (const QString origin = originOf(address); !origin.isEmpty())
                    origins.insert(origin);
        QStringList sorted(origins.begin(), origins.end());
        sorted.sort();
        return sorted;
    }

    // The list forgets deleted cookies at once, not when the store reports
    // them gone: a cache clearing must never set them again.
    void deleteCookiesOf(const QString &host)
    {
        for (auto it = m_cookies.begin(); it != m_cookies.end();) {
            if (cookieBelongsTo(it.value(), host)) {
                m_profile->cookieStore()->deleteCookie(it.value());
                it = m_cookies.erase(it);
            } else {
                ++it;
            }
        }
    }

    void deleteAllCookies()
    {
        m_cookies.clear();
        m_profile->cookieStore()->deleteAllCookies();
    }

    // Cookies go only when the caller names them: the storage of every known
    // site is also cleared for the cache, and that must not sign the user out.
    enum class Cookies { Keep, Delete };

    void clearOrigin(const QString &origin, Cookies cookies, const ClearCompleted &completed)
    {
        m_queue.enqueue(Job{origin, cookies, completed});
        if (!m_running)
            startNext();
    }

    bool idle() const { return !m_running && m_queue.isEmpty(); }

    // Qt WebEngine 6.4 starts the profile's network part afresh once its
    // HTTP cache is cleared, and the new one knows only the cookies written
    // to the engine's cookie file: session cookies (and at times those of
    // the last seconds) are gone, which signs the user out. The engine says
    // nothing when that is, nor which cookies it still has (its store
    // announces them only once a run), so a few times over the next seconds
    // the browser looks into the cookie file and sets again only the cookies
    // it knew before that are not there. A cookie in the file is left alone:
    // setting it again would lose what Qt 6.4 does not report, its SameSite.
    // A cookie that a site changed or deleted meanwhile is left as the site
    // made it.
    void clearHttpCacheKeepingCookies()
    {
        const QHash<QString, QNetworkCookie> before = m_cookies;
        m_profile->clearHttpCache();
        for (int delayMs : {1000, 3000, 10000})
            QTimer::singleShot(delayMs, this, [this, before] { restoreLostCookies(before); });
    }

private:
    struct Job
    {
        QString origin;
        Cookies cookies = Cookies::Keep;
        ClearCompleted completed;
    };

    // What makes two cookies the same cookie (QNetworkCookie::hasSameIdentifier).
    static QString identifier(const QNetworkCookie &c) { return CookieFile::identifier(c); }

    void forgetCookie(const QNetworkCookie &c) { m_cookies.remove(identifier(c)); }

    void restoreLostCookies(const QHash<QString, QNetworkCookie> &before)
    {
        // A private profile keeps no file: all it had is lost. Where the file
        // cannot be read, only the session cookies are surely lost.
        const std::optional<QSet<QString>> written =
            m_profile->isOffTheRecord() ? QSet<QString>() : CookieFile::writtenCookies(m_profile->persistentStoragePath());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const auto now = m_cookies.constFind(it.key());
            if (now == m_cookies.cend() || !(*now == it.value()))
                continue;
            // The engine writes session cookies into the file too, but its
            // restarted part does not read them back.
            if (it.value().isSessionCookie() || (written && !written->contains(it.key())))
                restoreCookie(it.value());
        }
    }

    void restoreCookie(QNetworkCookie cookie)
    {
        QString host = cookie.domain();
        // A cookie without a leading dot belongs to its host alone; given
        // without a domain and with its host as origin, it stays so.
        if (host.startsWith(QLatin1Char('.')))
            host.remove(0, 1);
        else
            cookie.setDomain(QString());
        QUrl origin;
        origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
        origin.setHost(host);
        origin.setPath(cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
        // The cookie goes to the engine in its full text form, SameSite
        // included where the store reported one.
        m_profile->cookieStore()->setCookie(cookie, origin);
    }

    // A site's storage is cleared through the engine's developer tools
    // protocol (Storage.clearDataForOrigin), spoken by a developer-tools page
    // attached to an empty page of the profile: no page of the site is made
    // or loaded, which also works under strict site isolation, where giving
    // an empty page the site's address as its base stops the engine.
    void startNext()
    {
        if (m_queue.isEmpty()) {
            m_running = false;
            m_toolsIdle->start(TOOLS_IDLE_MS);
            return;
        }
        m_toolsIdle->stop();
        m_running = true;
        m_current = m_queue.dequeue();
        m_callId = m_nextCallId++;
        m_sent = false;
        const QUrl base(m_current.origin + QLatin1Char('/'));
        if (m_current.cookies == Cookies::Delete)
            deleteCookiesOf(base.host());
        if (!m_timeout) {
            m_timeout = new QTimer(this);
            m_timeout->setSingleShot(true);
            connect(m_timeout, &QTimer::timeout, this, [this] {
                freeTools(); // whatever went wrong there is not kept
                finish(false);
            });
        }
        m_timeout->start(ORIGIN_CLEAR_TIMEOUT_MS);
        if (m_tools)
            askTools();
        else
            makeTools();
    }

    void makeTools()
    {
        m_inspected = new QWebEnginePage(m_profile, this);
        m_tools = new QWebEnginePage(m_profile, this);
        m_inspected->setUrl(QUrl(QStringLiteral("about:blank")));
        connect(m_tools, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (!m_running)
                return;
            if (!ok) {
                freeTools();
                finish(false);
                return;
            }
            askTools();
        });
        m_inspected->setDevToolsPage(m_tools);
    }

    void freeTools()
    {
        // The tools go before the page they look at.
        delete std::exchange(m_tools, nullptr);
        delete std::exchange(m_inspected, nullptr);
    }

    // Sends the call once the tools' page can take it, then waits for its answer.
    void askTools()
    {
        if (!m_running || !m_tools)
            return;
        QPointer<ProfileDataKeeper> self(this);
        const quint64 serial = m_serial;
        const QString script = m_sent ? originClearingAnswer(m_callId) : originClearingCall(m_current.origin, m_callId);
        m_tools->runJavaScript(script, [self, serial](const QVariant &answer) {
            if (!self || !self->m_running || serial != self->m_serial)
                return;
            if (!self->m_sent) {
                self->m_sent = answer.toBool(); // false: the tools are not ready yet
            } else if (answer.typeId() == QMetaType::Bool) {
                self->finish(answer.toBool());
                return;
            }
            QTimer::singleShot(POLL_MS, self, [self, serial] {
                if (self && serial == self->m_serial)
                    self->askTools();
            });
        });
    }

    void finish(bool ok)
    {
        if (!m_running)
            return;
        m_timeout->stop();
        ++m_serial;
        const ClearCompleted completed = m_current.completed;
        m_current = Job{};
        // The next origin starts from the event loop, so a completion that
        // runs a modal message box never holds up the queue's own state.
        m_running = !m_queue.isEmpty();
        if (m_running)
            QTimer::singleShot(0, this, &ProfileDataKeeper::startNext);
        if (completed)
            completed(ok);
    }

    QWebEngineProfile *m_profile;
    QHash<QString, QNetworkCookie> m_cookies; // by identifier
    QSet<QString> m_knownOrigins;
    QQueue<Job> m_queue;
    Job m_current;
    QWebEnginePage *m_inspected = nullptr; // an empty page the tools attach to
    QWebEnginePage *m_tools = nullptr;     // the developer tools that speak for the browser
    QTimer *m_timeout = nullptr;
    QTimer *m_toolsIdle = nullptr;
    bool m_running = false;
    bool m_sent = false; // the current call reached the tools
    int m_callId = 0;
    int m_nextCallId = FIRST_CALL_ID;
    quint64 m_serial = 0; // counts finished jobs: answers to older ones are ignored
};

// The profiles a clearing reaches: the shared one and the private one, so
// that clearing from a private tab still clears what the browser stores.
QList<QWebEngineProfile *> profilesOf(TWVBrowser *browser)
{
    QList<QWebEngineProfile *> profiles;
    if (!browser || !browser->profile())
        return profiles;
    if (GlobalWebView2Loader) {
        for (QWebEngineProfile *p : {GlobalWebView2Loader->profile(), GlobalWebView2Loader->privateProfileIfMade()})
            if (p)
                profiles << p;
    }
    if (!profiles.contains(browser->profile()))
        profiles << browser->profile();
    return profiles;
}

// Joins the completions of several clearings into one report, given when
// the last of them has ended: ok only when every part was.
ClearCompleted joinCompletions(const ClearCompleted &completed, int parts)
{
    struct State
    {
        int left;
        bool ok;
        ClearCompleted completed;
    };
    auto state = std::make_shared<State>(State{parts, true, completed});
    return [state](bool ok) {
        state->ok = state->ok && ok;
        if (--state->left == 0 && state->completed)
            state->completed(state->ok);
    };
}

void clearOriginsIn(const QList<QWebEngineProfile *> &profiles, const ClearCompleted &completed)
{
    QList<std::pair<ProfileDataKeeper *, QString>> jobs;
    for (QWebEngineProfile *profile : profiles)
        if (ProfileDataKeeper *keeper = ProfileDataKeeper::of(profile))
            for (const QString &origin : keeper->knownOrigins())
                jobs.append({keeper, origin});
    if (jobs.isEmpty()) {
        if (completed)
            QTimer::singleShot(0, [completed] { completed(true); });
        return;
    }
    const ClearCompleted part = joinCompletions(completed, int(jobs.size()));
    for (const auto &[keeper, origin] : jobs)
        keeper->clearOrigin(origin, ProfileDataKeeper::Cookies::Keep, part);
}

void completeLater(const ClearCompleted &completed, bool ok)
{
    if (completed)
        QTimer::singleShot(0, [completed, ok] { completed(ok); });
}

} // namespace

QString originClearingCall(const QString &origin, int callId)
{
    // Answers to the browser's calls are kept for it; the tools' own pass on.
    // The origin travels as a JSON string inside a JSON text: it is data to
    // the protocol, never script.
    return QStringLiteral(R"JS((function () {
  if (typeof DevToolsHost === "undefined" || !self.DevToolsAPI) return false;
  var answers = self.__tarvoloClearing || (self.__tarvoloClearing = {});
  if (!self.__tarvoloClearingHooked) {
    self.__tarvoloClearingHooked = true;
    var pass = DevToolsAPI.dispatchMessage;
    DevToolsAPI.dispatchMessage = function (message) {
      try {
        var m = JSON.parse(message);
        if (m && typeof m.id === "number" && m.id >= %3) { answers[m.id] = !m.error; return; }
      } catch (e) {}
      return pass.apply(this, arguments);
    };
  }
  var call = {id: %2, method: "Storage.clearDataForOrigin",
              params: {origin: %1, storageTypes: "local_storage,indexeddb,cache_storage,service_workers,file_systems,websql"}};
  DevToolsHost.sendMessageToEmbedder(JSON.stringify({id: 0, method: "dispatchProtocolMessage", params: [JSON.stringify(call)]}));
  return true;
})())JS")
        .arg(jsonString(origin), QString::number(callId), QString::number(FIRST_CALL_ID));
}

QString originClearingAnswer(int callId)
{
    return QStringLiteral("(self.__tarvoloClearing || {})[%1]").arg(callId);
}

QString originOf(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        origin.setPort(url.port());
    return origin.toString(QUrl::FullyEncoded);
}

void trackBrowsingData(QWebEngineProfile *profile)
{
    ProfileDataKeeper::of(profile);
}

void releaseBrowsingDataPage(QWebEngineProfile *profile)
{
    if (!profile)
        return;
    // The keeper goes with its page: nothing it counts is needed once the
    // profile goes.
    qDeleteAll(profile->findChildren<QObject *>(KEEPER_NAME, Qt::FindDirectChildrenOnly));
}

bool waitForPendingClearing(QWebEngineProfile *profile, int timeoutMs)
{
    ProfileDataKeeper *keeper = ProfileDataKeeper::of(profile);
    QPointer<ProfileDataKeeper> guard(keeper);
    QDeadlineTimer deadline(timeoutMs);
    while (guard && !guard->idle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !guard || guard->idle();
}

bool deleteAllCookies(TWVBrowser *browser)
{
    const QList<QWebEngineProfile *> profiles = profilesOf(browser);
    for (QWebEngineProfile *profile : profiles)
        ProfileDataKeeper::of(profile)->deleteAllCookies();
    return !profiles.isEmpty();
}

ClearRequest clearBrowsingData(TWVBrowser *browser, BrowsingDataKind kind, const ClearCompleted &completed)
{
    const QList<QWebEngineProfile *> profiles = profilesOf(browser);
    if (profiles.isEmpty())
        return ClearRequest::Refused;
    switch (kind) {
    case BrowsingDataKind::Cookies:
        for (QWebEngineProfile *profile : profiles)
            ProfileDataKeeper::of(profile)->deleteAllCookies();
        break;
    case BrowsingDataKind::BrowsingHistory: {
        HistoryStore *history = GlobalWebView2Loader ? GlobalWebView2Loader->history() : nullptr;
        if (history) {
            // The sites keep their storage until it is cleared too.
            if (ProfileDataKeeper *keeper = ProfileDataKeeper::of(GlobalWebView2Loader->profile()))
                for (const QString &address : history->origins())
                    keeper->rememberOrigin(originOf(address));
            if (!history->clear())
                return ClearRequest::Refused;
        }
        for (QWebEngineProfile *profile : profiles)
            profile->clearAllVisitedLinks();
        if (GlobalWebView2Loader)
            Q_EMIT GlobalWebView2Loader->browsingHistoryCleared();
        break;
    }
    case BrowsingDataKind::DownloadHistory:
        if (GlobalWebView2Loader)
            GlobalWebView2Loader->Downloads.clear();
        break;
    case BrowsingDataKind::HttpCache:
        for (QWebEngineProfile *profile : profiles)
            ProfileDataKeeper::of(profile)->clearHttpCacheKeepingCookies();
        break;
    case BrowsingDataKind::SiteStorage: {
        // The sites the browser knows of are cleared now; the folders with
        // every site's storage go when the browser closes, since the engine
        // cannot list the sites of earlier runs.
        QString error;
        bool marked = true;
        for (QWebEngineProfile *profile : profiles)
            if (!profile->isOffTheRecord())
                marked = markSiteStorageForRemoval(profile->persistentStoragePath(), &error) && marked;
        const ClearCompleted part = joinCompletions(completed, 2);
        clearOriginsIn(profiles, part);
        completeLater(part, marked);
        return ClearRequest::Accepted;
    }
    case BrowsingDataKind::SiteSettings: {
        QString error;
        if (!SiteAnswers::forgetAll(&error)) {
            qWarning("%s", qPrintable(error));
            return ClearRequest::Refused;
        }
        break;
    }
    case BrowsingDataKind::Passwords: {
        KeyringPasswords *passwords = GlobalWebView2Loader ? GlobalWebView2Loader->passwords() : nullptr;
        if (!passwords)
            return ClearRequest::Refused;
        passwords->removeAll([completed](KeyringPasswords::Status status) {
            if (!status.ok)
                qWarning("%s", qPrintable(status.error));
            if (completed)
                completed(status.ok);
        });
        return ClearRequest::Accepted;
    }
    case BrowsingDataKind::Autofill:
        return ClearRequest::NothingStored;
    }
    completeLater(completed, true);
    return ClearRequest::Accepted;
}

bool clearBrowsingDataAll(TWVBrowser *browser, const ClearCompleted &completed)
{
    if (profilesOf(browser).isEmpty())
        return false;
    // Storage first: it needs the history's sites before the history goes.
    const ClearCompleted part = joinCompletions(completed, 5);
    bool accepted = true;
    for (BrowsingDataKind kind : {BrowsingDataKind::SiteStorage, BrowsingDataKind::Cookies,
                                  BrowsingDataKind::BrowsingHistory, BrowsingDataKind::DownloadHistory,
                                  BrowsingDataKind::HttpCache}) {
        if (clearBrowsingData(browser, kind, part) == ClearRequest::Refused) {
            accepted = false;
            part(false);
        }
    }
    return accepted;
}

void clearDataForOrigin(TWVBrowser *browser, const QString &origin, const ClearCompleted &completed)
{
    const QString normalised = originOf(origin);
    const QList<QWebEngineProfile *> profiles = profilesOf(browser);
    if (normalised.isEmpty() || profiles.isEmpty()) {
        completeLater(completed, false);
        return;
    }
    // What the site was allowed or refused goes with its data.
    QString error;
    const bool answersForgotten = SiteAnswers::forgetSite(normalised, &error);
    if (!answersForgotten)
        qWarning("%s", qPrintable(error));
    const ClearCompleted part = joinCompletions(completed, int(profiles.size()) + 1);
    for (QWebEngineProfile *profile : profiles)
        ProfileDataKeeper::of(profile)->clearOrigin(normalised, ProfileDataKeeper::Cookies::Delete, part);
    completeLater(part, answersForgotten);
}
