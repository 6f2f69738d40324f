/*
 * Checks the history store's behaviour. Visits are listed newest first, and text comes back
 * unchanged. Bad visits are refused, while clear, remove, removeAddress and expiry forget what
 * they should. Search and paging match text literally, and suggest matches words and ranks
 * results. A one-table file of the older layout is migrated once. Every case opens stores on its
 * own temporary folder; some open two stores at once or reopen after closing, so that only what
 * reached the file counts. Helpers read the raw bytes of the database and its -wal file, and
 * writeFirstLayout builds an old-layout file directly through Qt's SQLite driver.
 */
#include "storage/HistoryStore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// T0 is in UTC and has a nonzero millisecond part, so round trips are checked to the millisecond.
// QDateTime equality compares instants, so T0 and T0.toLocalTime() compare equal.
const QDateTime T0 = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15, 250), Qt::UTC);

// Returns an empty array when the file cannot be opened, for example when no -wal file exists.
// That lets callers join results without checking.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// In WAL mode SQLite keeps recent writes in a file named after the database with "-wal" added.
// Joining both files means text that is only in the log is still found.
QByteArray allFileBytes(const QString &folder)
{
    const QString base = folder + QLatin1Char('/') + HistoryStore::FILE_NAME;
    return fileBytes(base) + fileBytes(base + QStringLiteral("-wal"));
}

// Keeps the order of the matches, so a comparison of the result also checks the ranking.
QStringList urlsOf(const QList<HistoryMatch> &matches)
{
    QStringList urls;
    for (const HistoryMatch &match : matches)
        urls << match.url;
    return urls;
}

// A history file as the browser wrote it before addresses had a table of
// their own: one row per visit with its address and title.
void writeFirstLayout(const QString &folder, const QList<HistoryEntry> &visits, const QString &extraSql = {})
{
    // A named connection keeps this helper off the default connection. removeDatabase runs only
    // after the scope ends, so db and q no longer exist; Qt warns when a connection still in use
    // is removed.
    const QString name = QStringLiteral("first-layout");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QLatin1Char('/') + HistoryStore::FILE_NAME);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA journal_mode=WAL"));
        // In the old layout each visit row repeats its address and title, and visited_ms holds
        // milliseconds since the epoch.
        QVERIFY(q.exec("CREATE TABLE visits (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL,"
                       " title TEXT NOT NULL, visited_ms INTEGER NOT NULL)"));
        QVERIFY(q.exec("CREATE INDEX visits_by_time ON visits (visited_ms DESC, id DESC)"));
        for (const HistoryEntry &visit : visits) {
            // The values are bound to placeholders, so titles containing quotes need no escaping.
            QVERIFY(q.prepare("INSERT INTO visits (url, title, visited_ms) VALUES (?, ?, ?)"));
            q.addBindValue(visit.url);
            q.addBindValue(visit.title);
            q.addBindValue(visit.visited.toMSecsSinceEpoch());
            QVERIFY(q.exec());
        }
        // extraSql lets a test leave something in the file after the visits.
        // failedMigrationLeavesTheFileAsItWas uses it to create a table named addresses.
        if (!extraSql.isEmpty())
            QVERIFY(q.exec(extraSql));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// Each _data slot supplies rows to the case of the same name, and QtTest runs that case once per
// row.
class TestHistoryStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesComeNewestFirst();
    void textIsStoredVerbatim_data();
    void textIsStoredVerbatim();
    void historySurvivesReopening();
    void storesOnTheSameFolderKeepTheirOwnConnections();
    void badVisitsAreRefusedAndLoseNothing_data();
    void badVisitsAreRefusedAndLoseNothing();
    void clearForgetsEveryVisitAndLeavesNoTrace();
    void searchMatchesTitlesAndAddressesLiterally_data();
    void searchMatchesTitlesAndAddressesLiterally();
    void removeForgetsOneVisit();
    void visitsComeInPagesThatGoOnWhereTheyEnded();
    void suggestMatchesEveryWordAtWordStartsOrInside_data();
    void suggestMatchesEveryWordAtWordStartsOrInside();
    void suggestRanksTypedAndRecentVisitsFirst();
    void suggestFindsTheBestAmongManyMatches();
    void removeAddressForgetsItsVisitsAndItsWords();
    void countsFollowRemovedVisits();
    void expiryForgetsOldVisitsAndTheAddressesLeftWithout();
    void firstLayoutIsMigratedWithEveryVisit();
    void failedMigrationLeavesTheFileAsItWas();
    void originsNameEverySiteOnce();
    void missingFolderIsCreated();
    void unreadableFileIsReportedAndLeftAlone();
};

void TestHistoryStore::entriesComeNewestFirst()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    QVERIFY2(store.isOpen(), qPrintable(store.errorString()));

    // The visits are recorded out of time order. C and D share a moment, and the expected list
    // puts D, recorded later, ahead of C.
    QVERIFY(store.record("https://b.example/", "B", T0.addSecs(60)));
    QVERIFY(store.record("https://a.example/", "A", T0));
    QVERIFY(store.record("https://c.example/", "C", T0.addSecs(120)));
    QVERIFY(store.record("https://d.example/", "D same moment as C", T0.addSecs(120)));

    const QList<HistoryEntry> entries = store.entries();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0].title, QStringLiteral("D same moment as C"));
    QCOMPARE(entries[1].url, QStringLiteral("https://c.example/"));
    QCOMPARE(entries[2].url, QStringLiteral("https://b.example/"));
    QCOMPARE(entries[3].url, QStringLiteral("https://a.example/"));
    QCOMPARE(entries[3].visited, T0); // to the millisecond
}

void TestHistoryStore::textIsStoredVerbatim_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");

    // Each row pairs an address with a title containing quotes and SQL, markup, non-Latin script,
    // nothing, or a null string. There is also a javascript: address. All of them must come back
    // unchanged.
    QTest::newRow("quotes and sql") << "https://x.example/?q='); DROP TABLE visits;--"
                                    << "Robert'); DROP TABLE visits;--";
    QTest::newRow("markup") << "https://x.example/<b>" << "<script>alert(\"x\")</script>";
    QTest::newRow("non-latin") << "https://例え.jp/パス" << "Übersicht – 日本語 😀";
    QTest::newRow("empty title") << "https://x.example/" << "";
    QTest::newRow("null title") << "https://x.example/" << QString();
    QTest::newRow("javascript address") << "javascript:alert(1)" << "t";
}

void TestHistoryStore::textIsStoredVerbatim()
{
    QFETCH(QString, url);
    QFETCH(QString, title);
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    QVERIFY(store.record(url, title, T0));
    // A later visit pushes the tested one to entries[1], so it is read back as one row among
    // others rather than as the only row.
    QVERIFY(store.record("https://after.example/", "after", T0.addSecs(1)));

    const QList<HistoryEntry> entries = store.entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].url, url);
    // A null title is expected back as an empty string.
    QCOMPARE(entries[1].title, title.isNull() ? QStringLiteral("") : title);
}

void TestHistoryStore::historySurvivesReopening()
{
    QTemporaryDir dir;
    {
        HistoryStore store(dir.path());
        QVERIFY(store.record("https://a.example/", "A", T0));
        QVERIFY(store.record("https://b.example/", "B", T0.addDays(1)));
    }
    HistoryStore reopened(dir.path());
    QVERIFY(reopened.isOpen());
    const QList<HistoryEntry> entries = reopened.entries();
    QCOMPARE(entries.size(), 2);
    // The newest entry is compared whole: address, title and visit time.
    QCOMPARE(entries[0], (HistoryEntry{"https://b.example/", "B", T0.addDays(1).toLocalTime()}));
    QCOMPARE(entries[1].title, QStringLiteral("A"));
}

void TestHistoryStore::storesOnTheSameFolderKeepTheirOwnConnections()
{
    QTemporaryDir dir;
    // The first store is held in a unique_ptr so it can be destroyed mid-test. The second store
    // must keep working after that and must also see the first store's visit, which makes three
    // entries.
    auto first = std::make_unique<HistoryStore>(dir.path());
    HistoryStore second(dir.path());
    QVERIFY(first->record("https://one.example/", "1", T0));
    QVERIFY(second.record("https://two.example/", "2", T0.addSecs(1)));
    first.reset(); // closing one must not close the other
    QVERIFY(second.record("https://three.example/", "3", T0.addSecs(2)));
    QCOMPARE(second.entries().size(), 3);
}

void TestHistoryStore::badVisitsAreRefusedAndLoseNothing_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QDateTime>("visited");
    // One row has a null address and the other an invalid QDateTime. Each is refused with an
    // error, the earlier visit stays, and the store still accepts the next good visit.
    QTest::newRow("empty address") << QString() << T0;
    QTest::newRow("invalid time") << "https://x.example/" << QDateTime();
}

void TestHistoryStore::badVisitsAreRefusedAndLoseNothing()
{
    QFETCH(QString, url);
    QFETCH(QDateTime, visited);
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    QVERIFY(store.record("https://kept.example/", "kept", T0));

    QVERIFY(!store.record(url, "t", visited));
    QVERIFY(!store.errorString().isEmpty());
    QCOMPARE(store.entries().size(), 1);
    QVERIFY(store.record("https://next.example/", "next", T0.addSecs(1)));
    QCOMPARE(store.entries().size(), 2);
}

void TestHistoryStore::clearForgetsEveryVisitAndLeavesNoTrace()
{
    QTemporaryDir dir;
    // The marker is a byte array so it can be searched for in the raw file bytes. With 50 visits
    // it is certain to be in the file before clear, as the check after the loop confirms. After
    // clear it must be in neither the database nor the -wal file. The store must then still
    // record, and a reopened store must show only that one new visit.
    const QByteArray marker = "https://secret-visit-marker.example/";
    {
        HistoryStore store(dir.path());
        for (int i = 0; i < 50; ++i)
            QVERIFY(store.record(QString::fromLatin1(marker) + QString::number(i), "s", T0.addSecs(i)));
        QVERIFY(allFileBytes(dir.path()).contains(marker));
        QVERIFY(store.clear());
        QVERIFY(store.entries().isEmpty());
        QVERIFY(!allFileBytes(dir.path()).contains(marker));
        QVERIFY(store.record("https://new.example/", "new", T0));
    }
    HistoryStore reopened(dir.path());
    QCOMPARE(reopened.entries().size(), 1);
}

void TestHistoryStore::missingFolderIsCreated()
{
    QTemporaryDir dir;
    // The folder has a space in its name and two missing levels, and the store must create both.
    // filePath is the folder, a slash and FILE_NAME.
    const QString folder = dir.filePath(QStringLiteral("Tarvolo Cache/nested"));
    HistoryStore store(folder);
    QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
    QCOMPARE(store.filePath(), folder + QLatin1Char('/') + HistoryStore::FILE_NAME);
    QVERIFY(QFile::exists(store.filePath()));
}

void TestHistoryStore::unreadableFileIsReportedAndLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(HistoryStore::FILE_NAME);
    // 4096 bytes of 'x' are not a SQLite file. Opening fails with an error that names the path,
    // record and clear are refused, entries is empty, and the file keeps its bytes.
    const QByteArray garbage(4096, 'x');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    HistoryStore store(dir.path());
    QVERIFY(!store.isOpen());
    QVERIFY(store.errorString().contains(path));
    QVERIFY(!store.record("https://x.example/", "x", T0));
    QVERIFY(store.entries().isEmpty());
    QVERIFY(!store.clear());
    QCOMPARE(fileBytes(path), garbage);
}


void TestHistoryStore::searchMatchesTitlesAndAddressesLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // titles, newest first
    // The visits are recorded a minute apart in the order of the array in the test, so the last
    // one in the array is the newest. Each row checks that %, _, backslash and quote match only
    // themselves: "a_b" must not find "axb", and "100%" must not find "1000 things". Empty text
    // lists all ten.
    QTest::newRow("title, other case") << "debian" << QStringList{"The Debian Wiki", "Debian News"};
    QTest::newRow("address only") << "kernel.org" << QStringList{"Linux"};
    QTest::newRow("percent is no wildcard") << "100%" << QStringList{"100% done"};
    QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"a_b"};
    QTest::newRow("backslash") << "c\\d" << QStringList{"c\\d"};
    QTest::newRow("quote") << "O'Brien" << QStringList{"O'Brien's page"};
    QTest::newRow("non-ASCII") << "Zürich" << QStringList{"Zürich"};
    QTest::newRow("nothing") << "absent" << QStringList{};
    QTest::newRow("empty gives all") << "" << QStringList{"Zürich", "O'Brien's page", "c\\d", "axb", "a_b",
                                                        "100% done", "1000 things", "Linux", "The Debian Wiki", "Debian News"};
}

void TestHistoryStore::searchMatchesTitlesAndAddressesLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    const std::pair<const char *, const char *> visits[] = {
        {"https://news.example/", "Debian News"},  {"https://wiki.debian.org/", "The Debian Wiki"},
        {"https://www.kernel.org/", "Linux"},       {"https://n.example/", "1000 things"},
        {"https://p.example/", "100% done"},       {"https://u.example/", "a_b"},
        {"https://v.example/", "axb"},             {"https://w.example/", "c\\d"},
        {"https://q.example/", "O'Brien's page"},  {"https://z.example/", "Zürich"},
    };
    int minute = 0;
    for (const auto &[url, title] : visits)
        QVERIFY(store.record(url, QString::fromUtf8(title), T0.addSecs(60 * minute++)));
    QStringList titles;
    // With no cursor, visits returns the first page, here of up to 100 visits.
    for (const HistoryEntry &entry : store.visits(text, std::nullopt, 100).visits)
        titles << entry.title;
    QCOMPARE(titles, found);
}

void TestHistoryStore::removeForgetsOneVisit()
{
    QTemporaryDir dir;
    {
        HistoryStore store(dir.path());
        QVERIFY(store.record("https://a.example/", "A", T0));
        QVERIFY(store.record("https://b.example/", "B", T0.addSecs(1)));
        QVERIFY(store.record("https://a.example/", "A", T0.addSecs(2)));
        const QList<HistoryEntry> entries = store.entries();
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries[0].id > 0);
        // entries[0] is the newest visit, the second visit of A. Removing it must leave A's
        // earlier visit, and a second remove of the same id fails with an error.
        QVERIFY(store.remove(entries[0].id)); // only this visit of A
        QVERIFY(!store.remove(entries[0].id));
        QVERIFY(!store.errorString().isEmpty());
    }
    HistoryStore reopened(dir.path());
    const QList<HistoryEntry> left = reopened.entries();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[0].title, QStringLiteral("B"));
    // left[1] is the visit of A at T0, so the older visit of the same address survived.
    QCOMPARE(left[1].visited, T0.toLocalTime());
}

void TestHistoryStore::visitsComeInPagesThatGoOnWhereTheyEnded()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    for (int i = 0; i < 7; ++i) // two visits share each moment: a page may end between them
        QVERIFY(store.record(QStringLiteral("https://%1.example/").arg(i), i % 2 ? "odd" : "even", T0.addSecs(i / 2)));
    const auto allPages = [&](const QString &text) {
        QStringList seen;
        std::optional<HistoryCursor> next;
        int pages = 0;
        do {
            const HistoryPage page = store.visits(text, next, 2);
            for (const HistoryEntry &visit : page.visits)
                seen << visit.url.mid(8, 1);
            next = page.older;
            ++pages;
        } while (next && pages < 10);
        return std::pair{seen, pages};
    };
    // Seven visits in pages of two make pages of 2, 2, 2 and 1, so 4 pages. 5 comes before 4
    // although they share a moment. The four "even" visits fill exactly two pages, and the second
    // page must return no older cursor, so no empty third page is fetched.
    QCOMPARE(allPages({}), std::pair(QStringList{"6", "5", "4", "3", "2", "1", "0"}, 4));
    // A full last page knows that nothing older follows.
    QCOMPARE(allPages("even"), std::pair(QStringList{"6", "4", "2", "0"}, 2));
}

void TestHistoryStore::suggestMatchesEveryWordAtWordStartsOrInside_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // as a set: all visited once at the same moment
    // All visits share one moment, so the rows compare sets. A word of any length matches at the
    // start of a word, but "er" inside a word finds nothing while "ebia" does. Each word must
    // match in the title or the address. Scheme words are not matched, and a typed scheme is
    // dropped. Case folding covers non-ASCII. Quote and % count as plain characters, and text with
    // only punctuation or blanks finds nothing.
    QTest::newRow("word start of a title") << "deb" << QStringList{"https://wiki.debian.org/", "https://news.example/d"};
    QTest::newRow("inside a word") << "ebia" << QStringList{"https://wiki.debian.org/", "https://news.example/d"};
    QTest::newRow("other letter case") << "DEBIAN" << QStringList{"https://wiki.debian.org/", "https://news.example/d"};
    QTest::newRow("every word must match") << "debian wiki" << QStringList{"https://wiki.debian.org/"};
    QTest::newRow("words in title and address") << "news debian" << QStringList{"https://news.example/d"};
    QTest::newRow("short word at a word start") << "ke" << QStringList{"https://www.kernel.org/"};
    QTest::newRow("short word inside a word finds nothing") << "er" << QStringList{};
    QTest::newRow("no scheme words") << "https" << QStringList{};
    QTest::newRow("typed scheme is ignored") << "https://www.ker" << QStringList{"https://www.kernel.org/"};
    QTest::newRow("non-ASCII folded") << "zÜR" << QStringList{"https://z.example/"};
    QTest::newRow("quote and wildcard characters") << "o'brien 100%" << QStringList{"https://q.example/"};
    QTest::newRow("punctuation only") << "\"" << QStringList{};
    QTest::newRow("blank") << "   " << QStringList{};
}

void TestHistoryStore::suggestMatchesEveryWordAtWordStartsOrInside()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    const std::pair<const char *, const char *> visits[] = {
        {"https://news.example/d", "Debian News"}, {"https://wiki.debian.org/", "The Wiki"},
        {"https://www.kernel.org/", "Linux"},      {"https://q.example/", "O'Brien's page, 100% done"},
        {"https://z.example/", "Zürich"},
    };
    for (const auto &[url, title] : visits)
        QVERIFY(store.record(url, QString::fromUtf8(title), T0));
    // Both lists are sorted, because these rows test which addresses match, not their order.
    QStringList urls = urlsOf(store.suggest(text, 10));
    urls.sort();
    found.sort();
    QCOMPARE(urls, found);
}

void TestHistoryStore::suggestRanksTypedAndRecentVisitsFirst()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    const QDateTime now = QDateTime::currentDateTime();
    // Three link visits lose to one typed visit of the same day...
    for (int i = 0; i < 3; ++i)
        QVERIFY(store.record("https://linked.example/", "Page linked", now.addSecs(-60 * i)));
    // One typed visit must outrank three link visits of the same day.
    QVERIFY(store.record("https://typed.example/", "Page typed", now, VisitKind::Typed));
    // ...and many visits of a year ago lose to one of today.
    for (int i = 0; i < 20; ++i)
        QVERIFY(store.record("https://old.example/", "Page old", now.addDays(-365).addSecs(i), VisitKind::Typed));
    // One link visit today must outrank twenty typed visits from a year ago.
    QVERIFY(store.record("https://new.example/", "Page new", now));
    // Reloads add little.
    for (int i = 0; i < 3; ++i)
        QVERIFY(store.record("https://reloaded.example/", "Page reloaded", now, VisitKind::Reload));

    const QList<HistoryMatch> matches = store.suggest("page", 10);
    // The three reload visits rank below a single link visit of the same moment. The linked page's
    // lastVisit is its newest visit, the one at i = 0.
    QCOMPARE(urlsOf(matches), (QStringList{"https://typed.example/", "https://linked.example/", "https://new.example/",
                                           "https://reloaded.example/", "https://old.example/"}));
    QCOMPARE(matches[0].typedCount, 1);
    QCOMPARE(matches[1].visitCount, 3);
    QCOMPARE(matches[1].lastVisit, now);
    QCOMPARE(matches[4].visitCount, 20);
    QVERIFY(matches[0].score > matches[1].score && matches[3].score > matches[4].score);
    // A limit of 2 gives the first two of the full ranking.
    QCOMPARE(urlsOf(store.suggest("page", 2)), (QStringList{"https://typed.example/", "https://linked.example/"}));
}

// Thousands of addresses hold the word: the store walks them best first
// instead of ranking every one, and must still give the same best ones.
void TestHistoryStore::suggestFindsTheBestAmongManyMatches()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    const QDateTime now = QDateTime::currentDateTime();
    // The 3000 shop visits are one hour old and older still by i seconds, so site0 is the most
    // recent of them and should be third behind the two visits made now.
    for (int i = 0; i < 3000; ++i)
        QVERIFY(store.record(QStringLiteral("https://site%1.example/").arg(i), QStringLiteral("Shop %1").arg(i),
                             now.addSecs(-3600 - i)));
    QVERIFY(store.record("https://best.example/", "Shop best", now, VisitKind::Typed));
    QVERIFY(store.record("https://second.example/", "Shop second", now));
    // Prefixes of one, two and four letters and an inner part of a word must all give the same top
    // three as the full ranking.
    for (const QString &text : {QStringLiteral("s"), QStringLiteral("sh"), QStringLiteral("shop"), QStringLiteral("hop")}) {
        const QList<HistoryMatch> matches = store.suggest(text, 3);
        QCOMPARE(urlsOf(matches), (QStringList{"https://best.example/", "https://second.example/", "https://site0.example/"}));
    }
    // Adding the word 2999 narrows the results to the one title that contains it.
    QCOMPARE(urlsOf(store.suggest("shop 2999", 5)), QStringList{"https://site2999.example/"});
}

void TestHistoryStore::removeAddressForgetsItsVisitsAndItsWords()
{
    QTemporaryDir dir;
    {
        HistoryStore store(dir.path());
        QVERIFY(store.record("https://gone.example/", "Gone page", T0));
        QVERIFY(store.record("https://kept.example/", "Kept page", T0.addSecs(1)));
        QVERIFY(store.record("https://gone.example/", "Gone page", T0.addSecs(2), VisitKind::Typed));
        // removeAddress drops every visit of the address, typed ones included. A second call fails
        // with an error.
        QVERIFY(store.removeAddress("https://gone.example/"));
        QVERIFY(!store.removeAddress("https://gone.example/"));
        QVERIFY(!store.errorString().isEmpty());
    }
    HistoryStore reopened(dir.path());
    QCOMPARE(urlsOf(reopened.suggest("page", 10)), QStringList{"https://kept.example/"});
    QCOMPARE(reopened.suggest("gone", 10).size(), 0);
    QCOMPARE(reopened.entries().size(), 1);
    // The address comes back with a visit of its own only.
    QVERIFY(reopened.record("https://gone.example/", "Gone again", T0.addSecs(3)));
    QCOMPARE(reopened.suggest("gone", 10).value(0).visitCount, 1);
}

void TestHistoryStore::countsFollowRemovedVisits()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    QVERIFY(store.record("https://a.example/", "A", T0, VisitKind::Typed));
    // visits[0] is this newer, untitled visit, and it reads back as "A". visits[1] is the typed
    // one at T0.
    QVERIFY(store.record("https://a.example/", "", T0.addSecs(1))); // an empty title keeps "A"
    const QList<HistoryEntry> visits = store.entries();
    QCOMPARE(visits[0].title, QStringLiteral("A"));
    QVERIFY(store.remove(visits[1].id)); // the typed one
    HistoryMatch a = store.suggest("a.example", 1).value(0);
    // Once the typed visit is gone, the count, the typed count and lastVisit come from the
    // remaining visit alone. Removing that last visit takes the address out of suggest.
    QCOMPARE(a.visitCount, 1);
    QCOMPARE(a.typedCount, 0);
    QCOMPARE(a.lastVisit, T0.addSecs(1).toLocalTime());
    QVERIFY(store.remove(visits[0].id));
    QVERIFY(store.suggest("a.example", 1).isEmpty());
}

void TestHistoryStore::expiryForgetsOldVisitsAndTheAddressesLeftWithout()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    // The 2500 old visits fall within 2500 seconds of T0, well before the cutoff. The address
    // recorded as both has one typed visit at T0 and one just after the cutoff. The last address
    // has a visit at exactly the cutoff.
    const QDateTime cutoff = T0.addDays(90);
    for (int i = 0; i < 2500; ++i) // more than one step of the expiry
        QVERIFY(store.record(QStringLiteral("https://old%1.example/").arg(i), "old", T0.addSecs(i)));
    QVERIFY(store.record("https://both.example/", "both", T0, VisitKind::Typed));
    QVERIFY(store.record("https://both.example/", "both", cutoff.addSecs(1)));
    QVERIFY(store.record("https://new.example/", "new", cutoff));

    // The expiry runs on a store of its own, as it does on its worker thread.
    {
        HistoryStore expiry(dir.path());
        // 2501 is the 2500 old visits plus both's visit at T0. The visit at exactly the cutoff is
        // kept, so only visits strictly before it go. A second run finds nothing left to remove.
        QCOMPARE(expiry.expireVisitsBefore(cutoff), 2501);
        QCOMPARE(expiry.expireVisitsBefore(cutoff), 0);
    }
    // The store opened earlier sees the expiry. Two visits are left, the old addresses are gone
    // from suggest, and both keeps one untyped visit. mostVisited lists two addresses.
    QCOMPARE(store.entries().size(), 2);
    QVERIFY(store.suggest("old", 10).isEmpty());
    const HistoryMatch both = store.suggest("both", 1).value(0);
    QCOMPARE(both.visitCount, 1);
    QCOMPARE(both.typedCount, 0);
    QCOMPARE(store.mostVisited(10).size(), 2);
}

void TestHistoryStore::firstLayoutIsMigratedWithEveryVisit()
{
    QTemporaryDir dir;
    // Three visits of A and one of B. After migration all four must be listed, and A's address
    // must carry a visit count of 3.
    const QList<HistoryEntry> visits{
        {"https://a.example/", "A old", T0}, {"https://b.example/", "Bee", T0.addSecs(1)},
        {"https://a.example/", "A new", T0.addSecs(2)}, {"https://a.example/", "A newest", T0.addSecs(3)}};
    writeFirstLayout(dir.path(), visits);
    {
        HistoryStore store(dir.path());
        QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
        const QList<HistoryEntry> migrated = store.entries();
        QCOMPARE(migrated.size(), 4);
        QCOMPARE(migrated[3].visited, T0.toLocalTime());
        QCOMPARE(migrated[1].url, QStringLiteral("https://a.example/"));
        QCOMPARE(migrated[2].url, QStringLiteral("https://b.example/"));
        const HistoryMatch a = store.suggest("newest", 1).value(0);
        QCOMPARE(a.url, QStringLiteral("https://a.example/"));
        QCOMPARE(a.visitCount, 3);
        QCOMPARE(urlsOf(store.suggest("bee", 5)), QStringList{"https://b.example/"});
        // C shares a moment with the newest migrated visit, yet its id is larger, so new ids
        // continue after the migrated ones.
        QVERIFY(store.record("https://c.example/", "C", T0.addSecs(3)));
        QVERIFY(store.entries()[0].id > migrated[0].id);
    }
    // Five entries after reopening means the migration did not run a second time.
    HistoryStore reopened(dir.path()); // migrated once: opening again changes nothing
    QCOMPARE(reopened.entries().size(), 5);
}

void TestHistoryStore::failedMigrationLeavesTheFileAsItWas()
{
    QTemporaryDir dir;
    // A table in the way of the new layout makes the migration fail halfway.
    writeFirstLayout(dir.path(), {{"https://a.example/", "A", T0}}, "CREATE TABLE addresses (x)");
    const QByteArray before = allFileBytes(dir.path());
    {
        HistoryStore store(dir.path());
        QVERIFY(!store.isOpen());
        QVERIFY(store.errorString().contains(HistoryStore::FILE_NAME));
        QVERIFY(!store.record("https://b.example/", "B", T0));
    }
    QCOMPARE(allFileBytes(dir.path()), before);
}

void TestHistoryStore::originsNameEverySiteOnce()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    // Two paths on the same site give one origin, and the port stays part of the origin. The
    // javascript: visit gives none.
    for (const char *url : {"https://a.example/x", "https://a.example/y?q", "http://b.example:8080", "javascript:1",
                            "https://c.example?x"})
        QVERIFY(store.record(url, "t", T0));
    QStringList origins = store.origins();
    origins.sort();
    QCOMPARE(origins, (QStringList{"http://b.example:8080", "https://a.example", "https://c.example?x"}));
}

// The moc include supplies the Q_OBJECT code for the class declared in this file.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
