// Clearing browsing data against the engine, with pages from the local
// server on two origins (127.0.0.1 and localhost): cookies, local storage,
// IndexedDB, the HTTP cache, the history, and one origin's data.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/BrowsingData.h"
#include "engine/SiteStorageFolders.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "storage/PageTextIndex.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <optional>

namespace {

// A page that stores something of every kind for its origin when asked.
const QByteArray STORE_PAGE = R"(<!DOCTYPE html><title>Store</title>
<script>
function storeAll(tag) {
  localStorage.setItem('k', tag);
  document.cookie = 'c=' + tag + '; path=/; max-age=3600';
  return new Promise(done => {
    const open = indexedDB.open('db-' + tag, 1);
    open.onupgradeneeded = () => open.result.createObjectStore('s');
    open.onsuccess = () => { open.result.close(); done(true); };
    open.onerror = () => done(false);
  });
}
function whatIsStored() {
  return indexedDB.databases().then(list => JSON.stringify({
    local: localStorage.getItem('k'),
    cookie: document.cookie,
    databases: list.map(d => d.name).sort()
  }));
}
</script>)";

} // namespace

Q_DECLARE_METATYPE(BrowsingDataKind)

class TestBrowsingData : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    TBrowserTab *tab = nullptr;

    QUrl onHost(const QString &host, const QString &path)
    {
        QUrl url = fx->server.url(path);
        url.setHost(host);
        return url;
    }

    // Waits for this navigation's own end, not the page that was there before.
    void load(const QUrl &url)
    {
        QSignalSpy ended(tab->FBrowser, &TWVBrowser::NavigationCompleted);
        tab->FBrowser->Navigate(url);
        QVERIFY2(waitUntil([&] {
                     for (const QList<QVariant> &args : ended)
                         if (args.at(1).toUrl() == url)
                             return true;
                     return false;
                 }),
                 qPrintable(url.toString()));
    }

    // Runs a script whose value is a promise and waits for what it resolves to.
    QString awaitScript(const QString &expression)
    {
        evaluateScript(tab, QStringLiteral("window.__result = undefined; Promise.resolve(%1)"
                                           ".then(v => window.__result = String(v));")
                                .arg(expression));
        QString result;
        waitUntil([&] {
            const QVariant v = evaluateScript(tab, QStringLiteral("window.__result"));
            result = v.toString();
            return v.isValid() && !v.isNull();
        }, 10000);
        return result;
    }

    QString storedOn(const QString &host)
    {
        load(onHost(host, QStringLiteral("/store.html")));
        return awaitScript(QStringLiteral("whatIsStored()"));
    }

    void storeOn(const QString &host, const QString &tag)
    {
        load(onHost(host, QStringLiteral("/store.html")));
        QCOMPARE(awaitScript(QStringLiteral("storeAll('%1')").arg(tag)), QStringLiteral("true"));
    }

    static QString stored(const QString &tag)
    {
        return QStringLiteral(R"({"local":"%1","cookie":"c=%1","databases":["db-%1"]})").arg(tag);
    }
    const QString NOTHING = QStringLiteral(R"({"local":null,"cookie":"","databases":[]})");

    bool clearOrigin(const QString &origin)
    {
        bool done = false, result = false;
        clearDataForOrigin(tab->FBrowser, origin, [&](bool ok) { done = true, result = ok; });
        waitUntil([&] { return done; });
        return done && result;
    }

    QString dataFolder() const { return QDir(fx->exeDir.path()).filePath(QStringLiteral("Tarvolo Cache")); }

    static void writeFile(const QString &path, const QByteArray &data = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // What an earlier run left: storage it was asked to remove, and cookies.
    void plantEarlierRunsStorage()
    {
        const QDir data(dataFolder());
        writeFile(data.filePath("Local Storage/earlier-run"), "https://earlier.example");
        writeFile(data.filePath("IndexedDB/https_earlier.example_0.indexeddb.leveldb/LOG"));
        writeFile(data.filePath("Cookies"), "kept");
        QVERIFY(markSiteStorageForRemoval(data.path()));
    }

private Q_SLOTS:
    // The folder rule on its own: only site storage goes, a link is removed
    // without touching what it points at, and the mark is dropped only on request.
    void siteStorageFoldersGoAndNothingElse()
    {
        QTemporaryDir dir, outside;
        const QDir d(dir.path());
        writeFile(d.filePath("Local Storage/leveldb/LOG"));
        writeFile(d.filePath("Session Storage/LOG"));
        writeFile(d.filePath("Cookies"));
        writeFile(d.filePath("TarvoloHistory.sqlite"));
        writeFile(QDir(outside.path()).filePath("precious"));
        QVERIFY(QFile::link(outside.path(), d.filePath("Service Worker")));
        QVERIFY(removeMarkedSiteStorage(d.path(), true)); // not marked: nothing happens
        QVERIFY(d.exists("Local Storage/leveldb/LOG"));

        QVERIFY(markSiteStorageForRemoval(d.path()));
        QVERIFY(removeMarkedSiteStorage(d.path(), false));
        QVERIFY(!d.exists("Local Storage") && !d.exists("Session Storage"));
        QVERIFY(!QFileInfo(d.filePath("Service Worker")).isSymLink());
        QVERIFY(QFile::exists(QDir(outside.path()).filePath("precious")));
        QVERIFY(d.exists("Cookies") && d.exists("TarvoloHistory.sqlite"));
        QVERIFY(isSiteStorageMarkedForRemoval(d.path()));
        QVERIFY(removeMarkedSiteStorage(d.path(), true));
        QVERIFY(!isSiteStorageMarkedForRemoval(d.path()));
    }

    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        plantEarlierRunsStorage();
        fx->server.route("/store.html", HttpResponse::html(STORE_PAGE));
        fx->server.route("/cached.js",
                         HttpResponse::text("var cached = 1;").withHeader("Cache-Control", "max-age=3600"));
        for (const char *page : {"/uses-cache-1.html", "/uses-cache-2.html", "/uses-cache-3.html"})
            fx->server.route(page, HttpResponse::html("<title>Cache user</title><script src=\"/cached.js\"></script>"));
        QVERIFY(fx->startEngine());
        TfrmParent *w = fx->openMainWindow();
        QVERIFY(fx->waitForTabs(1));
        tab = w->activeTab();
    }
    void cleanupTestCase() { fx.reset(); }

    // The start removes what an earlier run's clearing marked, before any
    // page can use it, and keeps the cookies.
    void storageMarkedByAnEarlierRunIsGoneAtStart()
    {
        const QDir data(dataFolder());
        QVERIFY(!data.exists("Local Storage/earlier-run"));
        QVERIFY(!data.exists("IndexedDB/https_earlier.example_0.indexeddb.leveldb"));
        QVERIFY(data.exists("Cookies"));
        QVERIFY(!isSiteStorageMarkedForRemoval(data.path()));
    }

    void originOfTakesSchemeHostAndPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("origin");
        QTest::newRow("plain") << "https://Example.com" << "https://example.com";
        QTest::newRow("path dropped") << "http://a.example:8080/x?y#z" << "http://a.example:8080";
        QTest::newRow("default port") << "https://a.example:443/" << "https://a.example";
        QTest::newRow("blanks") << "  http://a.example  " << "http://a.example";
        QTest::newRow("quote in path") << "http://a.example/\"'\\" << "http://a.example";
        QTest::newRow("no scheme") << "a.example" << "";
        QTest::newRow("other scheme") << "file:///etc" << "";
        QTest::newRow("empty") << "" << "";
    }
    void originOfTakesSchemeHostAndPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, origin);
        QCOMPARE(originOf(text), origin);
    }

    void clearingOneOriginKeepsTheOther()
    {
        storeOn("127.0.0.1", "a");
        storeOn("localhost", "b");
        QCOMPARE(storedOn("127.0.0.1"), stored("a"));

        load(QUrl("about:blank"));
        QVERIFY(clearOrigin(originOf(onHost("127.0.0.1", "/").toString())));

        QCOMPARE(storedOn("127.0.0.1"), NOTHING);
        QCOMPARE(storedOn("localhost"), stored("b"));
    }

    void originWithQuoteOrBackslashIsClearedSafely()
    {
        storeOn("127.0.0.1", "q");
        load(QUrl("about:blank"));
        const QString typed = onHost("127.0.0.1", "/").toString() + QStringLiteral("\"');\\");
        QVERIFY(clearOrigin(typed));
        QCOMPARE(storedOn("127.0.0.1"), NOTHING);
        // Text that names no origin fails without touching anything.
        storeOn("localhost", "r");
        QVERIFY(!clearOrigin(QStringLiteral("\");localStorage.clear();(\"")));
        QVERIFY(storedOn("localhost").startsWith(R"({"local":"r","cookie":"c=r")"));
    }

    void deleteAllCookiesRemovesEveryOrigin()
    {
        storeOn("127.0.0.1", "c1");
        storeOn("localhost", "c2");
        QVERIFY(deleteAllCookies(tab->FBrowser));
        QTRY_VERIFY(!storedOn("127.0.0.1").contains("c=c1"));
        QVERIFY(!storedOn("localhost").contains("c=c2"));
        // Only the cookies went.
        QVERIFY(storedOn("localhost").contains("\"local\":\"c2\""));
    }

    // Site storage is cleared for the cache too, so it must leave the
    // cookies: clearing them signs the user out.
    void siteStorageReachesTheVisitedSitesAndKeepsTheirCookies()
    {
        QStringList announced;
        const auto watch = connect(fx->loader->profile()->cookieStore(), &QWebEngineCookieStore::cookieAdded,
                                   this, [&](const QNetworkCookie &c) { announced << QString::fromUtf8(c.value()); });
        storeOn("127.0.0.1", "s1");
        storeOn("localhost", "s2");
        // As after any real visit, the browser knows both cookies before it clears.
        const bool known = waitUntil([&] { return announced.contains("s1") && announced.contains("s2"); }, 5000);
        disconnect(watch);
        QVERIFY(known);
        load(QUrl("about:blank"));
        bool done = false, result = false;
        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::SiteStorage,
                                   [&](bool ok) { done = true, result = ok; }),
                 ClearRequest::Accepted);
        QVERIFY(waitUntil([&] { return done; }));
        QVERIFY(result);
        QCOMPARE(storedOn("127.0.0.1"), QStringLiteral(R"({"local":null,"cookie":"c=s1","databases":[]})"));
        QCOMPARE(storedOn("localhost"), QStringLiteral(R"({"local":null,"cookie":"c=s2","databases":[]})"));
        // Sites the browser does not know of lose theirs when it closes.
        QVERIFY(isSiteStorageMarkedForRemoval(dataFolder()));
    }

    void httpCacheIsEmptyAfterClearing()
    {
        fx->server.clearRequests();
        load(onHost("127.0.0.1", "/uses-cache-1.html"));
        load(onHost("127.0.0.1", "/uses-cache-2.html"));
        QCOMPARE(fx->server.requestCount("/cached.js"), 1); // the second load came from the cache

        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::HttpCache), ClearRequest::Accepted);
        QTest::qWait(500); // the engine clears its cache in the background and tells nobody
        load(onHost("127.0.0.1", "/uses-cache-3.html"));
        QCOMPARE(fx->server.requestCount("/cached.js"), 2);
    }

    // The SameSite value the engine wrote for a cookie into its cookie file
    // (-1 unspecified, 0 None, 1 Lax, 2 Strict); nothing while it is not
    // written yet. Read from a copy: the engine keeps the file locked.
    std::optional<int> sameSiteOnDisk(const QString &name)
    {
        std::optional<int> sameSite;
        for (const char *place : {"Cookies", "Network/Cookies"}) {
            QTemporaryDir copyDir;
            const QString copy = copyDir.filePath("Cookies");
            if (!QFile::copy(QDir(dataFolder()).filePath(place), copy))
                continue;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cookie-copy");
                db.setDatabaseName(copy);
                if (db.open()) {
                    QSqlQuery query(db);
                    query.prepare("SELECT samesite FROM cookies WHERE name = ?");
                    query.addBindValue(name);
                    if (query.exec() && query.next())
                        sameSite = query.value(0).toInt();
                }
            }
            QSqlDatabase::removeDatabase("cookie-copy");
            if (sameSite)
                break;
        }
        return sameSite;
    }

    // Clearing the cache restarts the engine's network part, which loses the
    // cookies not on disk. Those are put back; those it kept are not set
    // again, so they keep what the engine does not report, SameSite.
    void clearingTheCacheKeepsEachCookiesSameSite()
    {
        // The damaged cookie file planted at start was emptied by the engine,
        // which then writes cookies again only from its next network part.
        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::HttpCache), ClearRequest::Accepted);
        QTest::qWait(1000);
        load(onHost("127.0.0.1", "/store.html"));
        QWebEngineCookieStore *store = fx->loader->profile()->cookieStore();
        const QDateTime tomorrow = QDateTime::currentDateTimeUtc().addDays(1);
        QNetworkCookie strict("tv-strict", "1");
        strict.setPath("/");
        strict.setExpirationDate(tomorrow);
        strict.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
        QNetworkCookie none("tv-none", "1");
        none.setPath("/");
        none.setExpirationDate(tomorrow);
        none.setSecure(true);
        none.setSameSitePolicy(QNetworkCookie::SameSite::None);
        QNetworkCookie session("tv-session", "1");
        session.setPath("/");
        store->setCookie(strict, QUrl("https://127.0.0.1/"));
        store->setCookie(none, QUrl("https://127.0.0.1/"));
        store->setCookie(session, onHost("127.0.0.1", "/"));
        // The engine writes its cookie file every half minute.
        QVERIFY(waitUntil([&] { return sameSiteOnDisk("tv-strict") == 2 && sameSiteOnDisk("tv-none") == 0; }, 90000));

        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::HttpCache), ClearRequest::Accepted);
        QTest::qWait(11000); // every look for lost cookies
        // A cookie set after them reaches the file with anything set before it.
        QNetworkCookie marker("tv-marker", "1");
        marker.setPath("/");
        marker.setExpirationDate(tomorrow);
        store->setCookie(marker, onHost("127.0.0.1", "/"));
        QVERIFY(waitUntil([&] { return sameSiteOnDisk("tv-marker").has_value(); }, 90000));
        QCOMPARE(sameSiteOnDisk("tv-strict").value_or(-99), 2);
        QCOMPARE(sameSiteOnDisk("tv-none").value_or(-99), 0);

        // The session cookie, which the restart lost, is back.
        load(onHost("127.0.0.1", "/store.html"));
        QVERIFY(evaluateScript(tab, "document.cookie").toString().contains("tv-session=1"));
        for (const QNetworkCookie &c : {strict, none, session, marker})
            store->deleteCookie(c, c.isSecure() ? QUrl("https://127.0.0.1/") : onHost("127.0.0.1", "/"));
    }

    // Each kind empties its own store and no other: a cookie, local storage,
    // a visit, a download and a cache entry are there before every row.
    void eachKindClearsOnlyItsOwnStore_data()
    {
        QTest::addColumn<BrowsingDataKind>("kind");
        QTest::newRow("cookies") << BrowsingDataKind::Cookies;
        QTest::newRow("history") << BrowsingDataKind::BrowsingHistory;
        QTest::newRow("downloads") << BrowsingDataKind::DownloadHistory;
        QTest::newRow("cache") << BrowsingDataKind::HttpCache;
        QTest::newRow("site storage") << BrowsingDataKind::SiteStorage;
    }
    void eachKindClearsOnlyItsOwnStore()
    {
        QFETCH(BrowsingDataKind, kind);
        storeOn("localhost", "e");
        load(onHost("localhost", "/uses-cache-1.html"));
        const int fetched = fx->server.requestCount("/cached.js");
        fx->loader->Downloads = {{"a.zip", "http://127.0.0.1/a.zip", "Completed"}};
        QVERIFY(!fx->loader->history()->entries().isEmpty());
        load(QUrl("about:blank"));

        bool done = false;
        QCOMPARE(clearBrowsingData(tab->FBrowser, kind, [&](bool) { done = true; }), ClearRequest::Accepted);
        QVERIFY(waitUntil([&] { return done; }));
        QTest::qWait(500); // the engine deletes cache entries in the background

        QCOMPARE(fx->loader->history()->entries().isEmpty(), kind == BrowsingDataKind::BrowsingHistory);
        QCOMPARE(fx->loader->Downloads.isEmpty(), kind == BrowsingDataKind::DownloadHistory);
        load(onHost("localhost", "/uses-cache-2.html"));
        QCOMPARE(fx->server.requestCount("/cached.js") > fetched, kind == BrowsingDataKind::HttpCache);
        QCOMPARE(storedOn("localhost").contains(R"("local":"e")"), kind != BrowsingDataKind::SiteStorage);
        // The engine starts its network part afresh after clearing the
        // cache; the cookies must be there again once it runs.
        QTRY_COMPARE_WITH_TIMEOUT(storedOn("localhost").contains(R"("cookie":"c=e")"),
                                  kind != BrowsingDataKind::Cookies, 5000);
    }

    // The remembered texts of pages go with the history they belong to.
    void historyAndItsPageAreEmptyAfterClearing()
    {
        load(onHost("127.0.0.1", "/store.html"));
        QVERIFY(!fx->loader->history()->entries().isEmpty());
        PageTextIndex texts(*fx->loader->history());
        QVERIFY(texts.remember(fx->loader->history()->entries().first().url, "A wallaby hops"));
        QCOMPARE(texts.find("wallaby", 5).size(), 1);
        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::BrowsingHistory), ClearRequest::Accepted);
        QVERIFY(fx->loader->history()->entries().isEmpty());
        QVERIFY(texts.find("wallaby", 5).isEmpty());
        tab->FBrowser->Navigate(QStringLiteral("edge://history"));
        QTRY_VERIFY_WITH_TIMEOUT(!tab->FBrowser->IsNavigating()
                                     && tab->FBrowser->view()->url().scheme() == "edge", 10000);
        QTRY_COMPARE(evaluateScript(tab, "String(document.querySelectorAll('li').length) + "
                                         "String(document.querySelectorAll('.empty').length)").toString(),
                     QStringLiteral("01"));
    }

    void kindsWithoutStoreSayNothingIsStored()
    {
        fx->loader->Downloads = {{"a.zip", "http://127.0.0.1/a.zip", "Completed"}};
        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::DownloadHistory), ClearRequest::Accepted);
        QVERIFY(fx->loader->Downloads.isEmpty());
        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::Autofill), ClearRequest::NothingStored);
        TWVBrowser noView;
        QCOMPARE(clearBrowsingData(&noView, BrowsingDataKind::Cookies), ClearRequest::Refused);
        QVERIFY(!deleteAllCookies(&noView));
        QVERIFY(!clearBrowsingDataAll(&noView));
    }
};

TARVOLO_TEST_MAIN(TestBrowsingData)
#include "tst_browsingdata.moc"
