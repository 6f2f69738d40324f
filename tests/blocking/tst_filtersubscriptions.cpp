// The subscribed filter lists: their record, compiling them off the main
// thread with the compiled cache (a damaged cache rebuilt), what counts as a
// filter list when one is downloaded, the request filter asking the lists
// after the user's own, and the recognition of a flattened list from
// earlier versions. (What the first start writes: tst_datafolder.)
#include "blocking/AdBlockLists.h"
#include "blocking/DefaultLists.h"
#include "blocking/FilterLists.h"
#include "blocking/FilterSubscriptions.h"
#include "blocking/FlattenedList.h"
#include "blocking/ResourceFilter.h"
#include "blocking/filterlists/FilterEngine.h"
#include "support/TempExecutableDir.h"

#include <QFile>
#include <QtTest>

// Checks the subscribed filter lists from the stored record through compilation to the verdict on
// a request. Records are written and read back in a temporary folder, and damaged records must be
// reported while the file stays on disk. FilterLists instances are started on a record and waited
// for, which checks the compiled cache, its rebuild when damaged and when it goes stale, and that
// switched-off lists are left out. filterResource is run with an engine loaded from kList beside
// the user's own lists, and checkFlattenedList is run on variants of defaultBlockList(). Both
// metatypes are declared so that QFETCH can carry them as data columns.
Q_DECLARE_METATYPE(ResourceVerdict)
Q_DECLARE_METATYPE(filterlists::ResourceType)

namespace {

// One list that serves every test: a header, a title line that titleOfList must return as "Test
// List", plain, third-party and type-restricted block rules, a path exception, a $document
// exception and two element-hiding rules. The expected rules in the request-filter rows are lines
// of this text.
const QByteArray kList = "[Adblock Plus 2.0]\n"
                         "! Title: Test List\n"
                         "||ads.test^\n"
                         "||tracker.test^$third-party\n"
                         "/banner/*$image\n"
                         "@@||ads.test/allowed/\n"
                         "@@||trusted.test^$document\n"
                         "##.ad-box\n"
                         "shop.test###sidebar-ad\n";

// Builds a subscription as if it had been downloaded into the lists folder: the file name doubles
// as title, the address is on the loopback host, and the fixed update time keeps the comparison
// after a round trip exact.
FilterSubscription downloaded(const QString &file, bool enabled = true)
{
    FilterSubscription s;
    s.title = file;
    s.address = QStringLiteral("http://127.0.0.1/") + file;
    s.file = file;
    s.enabled = enabled;
    s.updated = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    return s;
}

// Reports only whether the engine blocks the request; a script is assumed unless another type is
// given.
bool block(const filterlists::FilterEngine &engine, const char *url, const char *page,
           filterlists::ResourceType type = filterlists::ResourceType::Script)
{
    return engine.decide({url, page, type}).blocked;
}

} // namespace

// Each slot builds its own files in a TempExecutableDir, so no test depends on what an earlier one
// wrote.
class TestFilterSubscriptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordRoundTripAndDefaults();
    void damagedRecordIsReportedAndKept();
    void whatCountsAsAFilterList_data();
    void whatCountsAsAFilterList();
    void compiledOffTheMainThreadWithCache();
    void damagedCacheIsRebuilt();
    void switchedOffListsAreNotAsked();
    void requestFilterAsksListsAfterUserLists_data();
    void requestFilterAsksListsAfterUserLists();
    void flattenedListRecognised();
};

// Reading a missing record and writing one back must give equal records, and fresh file names must
// avoid names already in use.
void TestFilterSubscriptions::recordRoundTripAndDefaults()
{
    TempExecutableDir dir;
    // No record: the packaged lists, off, and the question not asked yet.
    const SubscriptionRecord none = FilterSubscriptions::readRecord(FilterSubscriptions::recordPath());
    QCOMPARE(none.subscriptions.size(), std::size_t(2));
    QCOMPARE(none.subscriptions[0].title, QStringLiteral("EasyList"));
    QVERIFY(none.subscriptions[0].isPackaged());
    QVERIFY(!none.subscriptions[0].enabled && !none.subscriptions[1].enabled);
    QVERIFY(!none.flattenedListQuestionAnswered);
    // The first-start record differs from the no-file one in having its second packaged list
    // switched on.
    QVERIFY(FilterSubscriptions::firstStartRecord().subscriptions[1].enabled);

    SubscriptionRecord record = FilterSubscriptions::firstStartRecord();
    // Added switched off so the round trip also has to keep a false flag on a downloaded list.
    record.subscriptions.push_back(downloaded(QStringLiteral("List 1.txt"), false));
    QString error;
    QVERIFY2(FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), record, &error), qPrintable(error));
    QCOMPARE(FilterSubscriptions::readRecord(FilterSubscriptions::recordPath(), &error), record);
    QVERIFY(error.isEmpty());
    // "List 1.txt" is taken, so the next free number is 2.
    QCOMPARE(FilterSubscriptions::freshListFileName(record), QStringLiteral("List 2.txt"));
    // Index 2 is the added list, after the two packaged ones of the first-start record.
    QCOMPARE(FilterSubscriptions::listPath(record.subscriptions[2]),
             QDir(FilterSubscriptions::folder()).filePath(QStringLiteral("List 1.txt")));
}

void TestFilterSubscriptions::damagedRecordIsReportedAndKept()
{
    TempExecutableDir dir;
    // Truncated JSON, bytes that are not JSON, a file entry leading out of the folder, and a
    // format version above the supported one.
    const QByteArray damaged[] = {
        "{\"version\": 1, \"subscriptions\": [",                                              // cut short
        "\x00\x01\x02garbage",                                                                   // not JSON
        "{\"version\": 1, \"subscriptions\": [{\"title\": \"x\", \"address\": \"http://a/\", " // leads out
        "\"file\": \"../../etc/passwd\"}]}",
        "{\"version\": 7, \"subscriptions\": []}", // a later format
    };
    // Each damaged form must bring the same error text and the same fallback record, and the file
    // must still hold exactly the bytes that were written.
    for (const QByteArray &bytes : damaged) {
        QVERIFY(dir.writeFile(QStringLiteral("Filter Lists/Subscriptions.json"), bytes));
        QString error;
        const SubscriptionRecord record = FilterSubscriptions::readRecord(FilterSubscriptions::recordPath(), &error);
        QVERIFY2(error.contains(QStringLiteral("cannot be read")), qPrintable(error));
        QCOMPARE(record, FilterSubscriptions::recordWithoutFile());
        // Left for the user to look at until something is changed.
        QCOMPARE(dir.readFile(QStringLiteral("Filter Lists/Subscriptions.json")), bytes);
    }
}

void TestFilterSubscriptions::whatCountsAsAFilterList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isList");
    QTest::addColumn<QString>("reason");
    // Each row gives the expected answer and, for a rejection, a fragment that the error message
    // must contain.
    QTest::newRow("list with header") << kList << true << QString();
    QTest::newRow("rules without header") << QByteArray("||a.test^\n/ads/*\n##.x\n") << true << QString();
    // A comment line and a bare host name are enough to count as a list.
    QTest::newRow("hosts with comments") << QByteArray("! my list\nexample.test\n") << true << QString();
    // Leading blanks before the markup do not hide a web page.
    QTest::newRow("web page") << QByteArray("  <!DOCTYPE html><html><body>Not found</body></html>") << false
                              << QStringLiteral("web page");
    // The explicit length of 13 keeps the three bytes after the ten-byte rule line; without it the
    // array would end at the first NUL.
    QTest::newRow("binary") << QByteArray("||a.test^\n\x00\x01\x02", 13) << false << QStringLiteral("binary");
    QTest::newRow("not utf-8") << QByteArray("||a.test^\n\xff\xfe\xfa\n") << false << QStringLiteral("UTF-8");
    QTest::newRow("prose") << QByteArray("Dear reader,\nthis is a letter and\nnot a list at all.\n") << false
                           << QStringLiteral("not rules");
    QTest::newRow("empty") << QByteArray() << false << QStringLiteral("no filter rules");
    // One byte over the download limit is already refused.
    QTest::newRow("too large") << QByteArray(int(FilterSubscriptions::kMaxListDownloadBytes + 1), 'a') << false
                               << QStringLiteral("larger than 32 MB");
}

void TestFilterSubscriptions::whatCountsAsAFilterList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isList);
    QFETCH(QString, reason);
    QString error;
    QCOMPARE(FilterSubscriptions::looksLikeFilterList(bytes, &error), isList);
    if (!isList)
        QVERIFY2(error.contains(reason), qPrintable(error));
    // Checked on every row, independently of the row's bytes.
    QCOMPARE(FilterSubscriptions::titleOfList(kList), QStringLiteral("Test List"));
}

void TestFilterSubscriptions::compiledOffTheMainThreadWithCache()
{
    TempExecutableDir dir;
    QVERIFY(dir.writeFile(QStringLiteral("Filter Lists/List 1.txt"), kList));
    SubscriptionRecord record;
    record.subscriptions.push_back(downloaded(QStringLiteral("List 1.txt")));
    QVERIFY(FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), record));

    FilterLists lists;
    QSignalSpy loaded(&lists, &FilterLists::loaded);
    // start() returns at once and compiles in the background, so isLoading is true and current()
    // is still null until loaded is emitted.
    lists.start();
    QVERIFY(lists.isLoading());
    QVERIFY(!lists.current()); // nothing to ask until the compilation ends
    // Waits up to 20 seconds for the loaded signal.
    QVERIFY(loaded.wait(20000));
    QVERIFY(lists.current());
    // The first start has no cache yet and so compiles from the text, writing the cache as it
    // does.
    QVERIFY(!lists.loadedFromCache());
    QVERIFY2(lists.loadErrors().isEmpty(), qPrintable(lists.loadErrors().join(' ')));
    QVERIFY(QFile::exists(FilterSubscriptions::cachePath()));
    QVERIFY(block(*lists.current(), "http://ads.test/x.js", "http://site.test/"));

    // A second instance over the same files must take the compiled cache and still honour the path
    // exception.
    FilterLists again;
    again.start();
    QVERIFY(again.waitUntilLoaded());
    QVERIFY(again.loadedFromCache());
    QVERIFY(block(*again.current(), "http://ads.test/x.js", "http://site.test/"));
    QVERIFY(!block(*again.current(), "http://ads.test/allowed/x.js", "http://site.test/"));

    // A list changed on disk makes the cache stale: compiled from the text.
    QVERIFY(dir.writeFile(QStringLiteral("Filter Lists/List 1.txt"), kList + "||more.test^\n"));
    // With the list text changed after the cache was written, the new rule can only come from
    // compiling the text again.
    FilterLists changed;
    changed.start();
    QVERIFY(changed.waitUntilLoaded());
    QVERIFY(!changed.loadedFromCache());
    QVERIFY(block(*changed.current(), "http://more.test/x.js", "http://site.test/"));
}

void TestFilterSubscriptions::damagedCacheIsRebuilt()
{
    TempExecutableDir dir;
    QVERIFY(dir.writeFile(QStringLiteral("Filter Lists/List 1.txt"), kList));
    SubscriptionRecord record;
    record.subscriptions.push_back(downloaded(QStringLiteral("List 1.txt")));
    QVERIFY(FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), record));
    {
        FilterLists first;
        first.start();
        QVERIFY(first.waitUntilLoaded());
    }
    // Bytes flipped in the middle of the rules; the file cut short.
    for (const bool cut : {false, true}) {
        // Reopened on every pass, because the rebuild at the end of the previous pass replaces the
        // file.
        QFile cache(FilterSubscriptions::cachePath()); // written anew (renamed over) each time
        QVERIFY(cache.open(QIODevice::ReadWrite));
        QByteArray bytes = cache.readAll();
        // The cache must be large enough that a cut of 20 bytes and a change in the middle both
        // leave a file that still has content.
        QVERIFY(bytes.size() > 64);
        if (cut)
            bytes.truncate(bytes.size() - 20);
        else
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        // The damaged bytes overwrite the file in place, so the loader sees the same path with
        // changed content.
        QVERIFY(cache.resize(0));
        QVERIFY(cache.seek(0));
        QCOMPARE(cache.write(bytes), qint64(bytes.size()));
        cache.close();
        FilterLists lists;
        lists.start();
        QVERIFY(lists.waitUntilLoaded());
        // A damaged cache is passed over and the lists are compiled from their text, with rule and
        // exception still in force.
        QVERIFY(!lists.loadedFromCache());
        QVERIFY(block(*lists.current(), "http://ads.test/x.js", "http://site.test/"));
        QVERIFY(!block(*lists.current(), "http://ads.test/allowed/x.js", "http://site.test/"));
        // Written anew and trusted again.
        FilterLists next;
        next.start();
        QVERIFY(next.waitUntilLoaded());
        QVERIFY(next.loadedFromCache());
    }
}

// The second list is on disk but switched off, so its rule must never block.
void TestFilterSubscriptions::switchedOffListsAreNotAsked()
{
    TempExecutableDir dir;
    QVERIFY(dir.writeFile(QStringLiteral("Filter Lists/List 1.txt"), kList));
    QVERIFY(dir.writeFile(QStringLiteral("Filter Lists/List 2.txt"), "||other.test^\n"));
    SubscriptionRecord record;
    record.subscriptions.push_back(downloaded(QStringLiteral("List 1.txt")));
    record.subscriptions.push_back(downloaded(QStringLiteral("List 2.txt"), false));
    QVERIFY(FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), record));
    FilterLists lists;
    lists.start();
    QVERIFY(lists.waitUntilLoaded());
    QVERIFY(!block(*lists.current(), "http://other.test/x.js", "http://site.test/"));

    // Switched on while a compilation runs: the later record wins.
    record.subscriptions[1].enabled = true;
    // Swapping which list is on, so both the added rule and the removed one can be checked after
    // the reload.
    record.subscriptions[0].enabled = false;
    // setRecord starts a new compilation and stores the record, as the read-back below shows.
    QVERIFY(lists.setRecord(record));
    QVERIFY(lists.isLoading());
    QVERIFY(lists.waitUntilLoaded());
    QVERIFY(block(*lists.current(), "http://other.test/x.js", "http://site.test/"));
    QVERIFY(!block(*lists.current(), "http://ads.test/x.js", "http://site.test/"));
    QCOMPARE(FilterSubscriptions::readRecord(FilterSubscriptions::recordPath()), record);

    // All off: no engine, the user's own lists alone.
    for (FilterSubscription &s : record.subscriptions)
        s.enabled = false;
    QVERIFY(lists.setRecord(record));
    QVERIFY(lists.waitUntilLoaded());
    // With no list switched on, current() stays null after loading.
    QVERIFY(!lists.current());
}

// The rule column is the rule text that filterResource reports as having decided; it is empty when
// the user's own lists decide or no list rule applies.
void TestFilterSubscriptions::requestFilterAsksListsAfterUserLists_data()
{
    QTest::addColumn<bool>("adBlocker");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("source");
    QTest::addColumn<filterlists::ResourceType>("type");
    QTest::addColumn<ResourceVerdict>("verdict");
    QTest::addColumn<QString>("rule");
    using T = filterlists::ResourceType;
    const QString page = QStringLiteral("http://site.test/page.html");
    QTest::newRow("list rule") << true << page << "http://ads.test/a.js" << "" << T::Script
                               << ResourceVerdict::RefuseAd << "||ads.test^";
    QTest::newRow("list exception") << true << page << "http://ads.test/allowed/a.js" << "" << T::Script
                                    << ResourceVerdict::PassListed << "@@||ads.test/allowed/";
    // "mine.js" in the user's block list is consulted first, so the list's path exception never
    // gets a say and no list rule is reported.
    QTest::newRow("user list before the exception") << true << page << "http://ads.test/allowed/mine.js" << ""
                                                    << T::Script << ResourceVerdict::RefuseAd << "";
    QTest::newRow("third party rule, third party") << true << page << "http://tracker.test/t.gif" << "" << T::Image
                                                   << ResourceVerdict::RefuseAd << "||tracker.test^$third-party";
    // The same host as the page is not third party, so the $third-party rule is skipped.
    QTest::newRow("third party rule, on its own site")
        << true << "http://tracker.test/" << "http://tracker.test/t.gif" << "" << T::Image
        << ResourceVerdict::PassListed << "";
    // A source page on the tracker's host makes the request first-party to its frame, even inside
    // a page of another site.
    QTest::newRow("frame judges its own requests")
        << true << page << "http://tracker.test/t.gif" << "http://tracker.test" << T::Image
        << ResourceVerdict::PassListed << "";
    QTest::newRow("type option") << true << page << "http://cdn.test/banner/x.png" << "" << T::Image
                                 << ResourceVerdict::RefuseAd << "/banner/*$image";
    // The $image rule does not cover a script of the same path.
    QTest::newRow("type option, other type") << true << page << "http://cdn.test/banner/x.js" << "" << T::Script
                                             << ResourceVerdict::PassListed << "";
    // The user's whitelist gives Pass, not PassListed: the lists are not asked at all.
    QTest::newRow("whitelisted page exempt from lists")
        << true << "http://good.test/p" << "http://ads.test/a.js" << "" << T::Script << ResourceVerdict::Pass << "";
    QTest::newRow("$document page") << true << "http://trusted.test/p" << "http://ads.test/a.js" << "" << T::Script
                                    << ResourceVerdict::PassListed << "@@||trusted.test^$document";
    // The tab page's $document exception still covers a frame from another site.
    QTest::newRow("$document page, frame of another site")
        << true << "http://trusted.test/p" << "http://ads.test/a.js" << "http://frame.test" << T::Script
        << ResourceVerdict::PassListed << "@@||trusted.test^$document";
    // A navigation to a listed host, typed as a document, is refused by the host rule.
    QTest::newRow("page opened on a listed host") << true << page << "http://ads.test/" << "http://site.test"
                                                  << T::Document << ResourceVerdict::RefuseAd << "||ads.test^";
    QTest::newRow("ad-blocker off: no lists either")
        << false << page << "http://ads.test/a.js" << "" << T::Script << ResourceVerdict::Pass << "";
}

void TestFilterSubscriptions::requestFilterAsksListsAfterUserLists()
{
    QFETCH(bool, adBlocker);
    QFETCH(QString, page);
    QFETCH(QString, url);
    QFETCH(QString, source);
    QFETCH(filterlists::ResourceType, type);
    QFETCH(ResourceVerdict, verdict);
    QFETCH(QString, rule);
    filterlists::FilterEngine engine;
    // The engine holds only kList, loaded under the name "test".
    engine.load({{"test", kList.toStdString()}});
    AdBlockLists lists;
    lists.setBlockList({QStringLiteral("mine.js")});
    lists.setWhitelist({QStringLiteral("http://good.test/")});
    ResourceRequest request{page, url, type, source};
    std::string decided;
    // The three remaining fields of the state are false; the rule that decided is written to
    // decided.
    QCOMPARE(filterResource(ResourceFilterState{false, adBlocker, false, false}, lists, &engine, request, &decided),
             verdict);
    QCOMPARE(QString::fromStdString(decided), rule);
    // Without compiled lists only the user's own lists decide.
    const ResourceVerdict userOnly = filterResource(ResourceFilterState{false, adBlocker, false, false}, lists, nullptr, request);
    QCOMPARE(userOnly, filterResource(ResourceFilterState{false, adBlocker, false, false}, lists, page, url));
}

void TestFilterSubscriptions::flattenedListRecognised()
{
    // The skip keeps the test from running on a build whose default list is too short to judge.
    const QStringList flattened = defaultBlockList();
    if (flattened.size() < kMinFlattenedEntries)
        QSKIP("built without Debian's filter lists");
    // The list earlier versions wrote, with what the user added.
    QStringList old = flattened;
    // Two entries of the user's own, one with a leading blank, come back as ownEntries in the
    // order they were added.
    old << QStringLiteral(" my entry") << QStringLiteral("annoying.test");
    FlattenedListCheck check = checkFlattenedList(old, flattened);
    QVERIFY(check.recognised);
    QCOMPARE(check.flattenedEntries, int(flattened.size()));
    QCOMPARE(check.ownEntries, (QStringList{QStringLiteral(" my entry"), QStringLiteral("annoying.test")}));

    // An older flattening differs in part and is still recognised.
    QStringList older = flattened.mid(0, int(flattened.size() * 0.7));
    for (int i = 0; i < flattened.size() / 5; ++i)
        older << QStringLiteral("gone-from-the-list-%1.test").arg(i);
    QVERIFY(checkFlattenedList(older, flattened).recognised);

    // The user's own large list, or one where flattened entries are a minority, is not.
    QStringList own;
    // 5000 entries of the user's own, none of them in the flattened list.
    for (int i = 0; i < 5000; ++i)
        own << QStringLiteral("own-%1.test").arg(i);
    QVERIFY(!checkFlattenedList(own, flattened).recognised);
    // 1200 flattened entries among 6200 are a minority.
    QVERIFY(!checkFlattenedList(own + flattened.mid(0, 1200), flattened).recognised);
    // A slice of 500 entries, all of them flattened, is not recognised either.
    QVERIFY(!checkFlattenedList(flattened.mid(0, 500), flattened).recognised);
}

QTEST_GUILESS_MAIN(TestFilterSubscriptions)
#include "tst_filtersubscriptions.moc"
