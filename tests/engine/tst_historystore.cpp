/*
 * Qt Test cases for HistoryStore, each building a store over a fresh QTemporaryDir and checking
 * what record, entries, search, remove and clear return, both at once and after the store is
 * destroyed and reopened on the same folder. Refused input and an unreadable file are checked
 * through the boolean results, errorString and isOpen. The two helpers read the store's raw bytes
 * so the clear test can look for leftover text on disk.
 */
#include "engine/HistoryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed UTC instant with 250 ms, so a round trip that dropped milliseconds or shifted zones
// would show up.
const QDateTime T0 = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15, 250), Qt::UTC);

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unopenable file gives an empty array, so a path with no file simply adds
    // nothing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray allFileBytes(const QString &folder)
{
    const QString base = folder + QLatin1Char('/') + HistoryStore::FILE_NAME;
    // The store's file plus the file with the "-wal" suffix, so bytes still held in that second
    // file are searched as well.
    return fileBytes(base) + fileBytes(base + QStringLiteral("-wal"));
}

} // namespace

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
    void missingFolderIsCreated();
    void unreadableFileIsReportedAndLeftAlone();
};

void TestHistoryStore::entriesComeNewestFirst()
{
    QTemporaryDir dir;
    HistoryStore store(dir.path());
    QVERIFY2(store.isOpen(), qPrintable(store.errorString()));

    QVERIFY(store.record("https://b.example/", "B", T0.addSecs(60)));
    QVERIFY(store.record("https://a.example/", "A", T0));
    QVERIFY(store.record("https://c.example/", "C", T0.addSecs(120)));
    // D has the same time as C but is recorded later, and it is expected first: visits at the same
    // moment come out latest-recorded first.
    QVERIFY(store.record("https://d.example/", "D same moment as C", T0.addSecs(120)));

    const QList<HistoryEntry> entries = store.entries();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0].title, QStringLiteral("D same moment as C"));
    QCOMPARE(entries[1].url, QStringLiteral("https://c.example/"));
    QCOMPARE(entries[2].url, QStringLiteral("https://b.example/"));
    QCOMPARE(entries[3].url, QStringLiteral("https://a.example/"));
    // T0's 250 ms must come back exactly.
    QCOMPARE(entries[3].visited, T0); // to the millisecond
}

void TestHistoryStore::textIsStoredVerbatim_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");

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
    // A later visit makes the tested one index 1, so it is checked among other rows, not as the
    // only one.
    QVERIFY(store.record("https://after.example/", "after", T0.addSecs(1)));

    const QList<HistoryEntry> entries = store.entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[1].url, url);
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
    // Visits come back in local time, so the expected time is converted with toLocalTime before
    // comparing the whole entry.
    QCOMPARE(entries[0], (HistoryEntry{"https://b.example/", "B", T0.addDays(1).toLocalTime()}));
    QCOMPARE(entries[1].title, QStringLiteral("A"));
}

void TestHistoryStore::storesOnTheSameFolderKeepTheirOwnConnections()
{
    QTemporaryDir dir;
    // Held in a unique_ptr so the first store can be destroyed while the second is still in use.
    auto first = std::make_unique<HistoryStore>(dir.path());
    HistoryStore second(dir.path());
    QVERIFY(first->record("https://one.example/", "1", T0));
    QVERIFY(second.record("https://two.example/", "2", T0.addSecs(1)));
    first.reset(); // closing one must not close the other
    QVERIFY(second.record("https://three.example/", "3", T0.addSecs(2)));
    // The count includes the visit written through the first store, so both connections wrote to
    // the same file.
    QCOMPARE(second.entries().size(), 3);
}

void TestHistoryStore::badVisitsAreRefusedAndLoseNothing_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QDateTime>("visited");
    QTest::newRow("empty address") << QString() << T0;
    // A default QDateTime is invalid.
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
    // A refusal must set a message, keep the earlier visit and still allow later records.
    QVERIFY(!store.errorString().isEmpty());
    QCOMPARE(store.entries().size(), 1);
    QVERIFY(store.record("https://next.example/", "next", T0.addSecs(1)));
    QCOMPARE(store.entries().size(), 2);
}

void TestHistoryStore::clearForgetsEveryVisitAndLeavesNoTrace()
{
    QTemporaryDir dir;
    // Kept as bytes so it can be searched in the raw files; it is ASCII, so its Latin-1 and UTF-8
    // bytes are the same.
    const QByteArray marker = "https://secret-visit-marker.example/";
    {
        HistoryStore store(dir.path());
        for (int i = 0; i < 50; ++i)
            QVERIFY(store.record(QString::fromLatin1(marker) + QString::number(i), "s", T0.addSecs(i)));
        // The marker must be on disk before clearing, or its absence afterwards would prove
        // nothing.
        QVERIFY(allFileBytes(dir.path()).contains(marker));
        QVERIFY(store.clear());
        QVERIFY(store.entries().isEmpty());
        QVERIFY(!allFileBytes(dir.path()).contains(marker));
        // The store stays usable after clear, and reopening shows only this one new visit.
        QVERIFY(store.record("https://new.example/", "new", T0));
    }
    HistoryStore reopened(dir.path());
    QCOMPARE(reopened.entries().size(), 1);
}

void TestHistoryStore::missingFolderIsCreated()
{
    QTemporaryDir dir;
    // A name with a space and two levels that do not exist yet.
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
    // 4096 'x' bytes where the store expects its file, so it cannot be read.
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
    // The failed open, record and clear leave the file byte for byte as written.
    QCOMPARE(fileBytes(path), garbage);
}


void TestHistoryStore::searchMatchesTitlesAndAddressesLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // titles, newest first
    // Case is ignored; "The Debian Wiki" comes first because it was recorded one minute after
    // "Debian News".
    QTest::newRow("title, other case") << "debian" << QStringList{"The Debian Wiki", "Debian News"};
    // "kernel.org" occurs only in the address, so addresses are searched too.
    QTest::newRow("address only") << "kernel.org" << QStringList{"Linux"};
    // "1000 things" and "axb" would match "100%" and "a_b" if % and _ acted as wildcards.
    QTest::newRow("percent is no wildcard") << "100%" << QStringList{"100% done"};
    QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"a_b"};
    QTest::newRow("backslash") << "c\\d" << QStringList{"c\\d"};
    QTest::newRow("quote") << "O'Brien" << QStringList{"O'Brien's page"};
    QTest::newRow("non-ASCII") << "Zürich" << QStringList{"Zürich"};
    QTest::newRow("nothing") << "absent" << QStringList{};
    // An empty search returns all ten visits, in the reverse of their recording order.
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
    // Each visit is one minute after the one before, so newest first is the reverse of the array.
    int minute = 0;
    for (const auto &[url, title] : visits)
        QVERIFY(store.record(url, QString::fromUtf8(title), T0.addSecs(60 * minute++)));
    QStringList titles;
    for (const HistoryEntry &entry : store.search(text))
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
        // A second visit to A; entries[0] is this one, at T0 plus two seconds.
        QVERIFY(store.record("https://a.example/", "A", T0.addSecs(2)));
        const QList<HistoryEntry> entries = store.entries();
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries[0].id > 0);
        QVERIFY(store.remove(entries[0].id)); // only this visit of A
        // The same id cannot be removed twice; the second call fails and sets a message.
        QVERIFY(!store.remove(entries[0].id));
        QVERIFY(!store.errorString().isEmpty());
    }
    HistoryStore reopened(dir.path());
    const QList<HistoryEntry> left = reopened.entries();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[0].title, QStringLiteral("B"));
    // The visit left is A's older one at T0, so only the newest visit of A was removed.
    QCOMPARE(left[1].visited, T0.toLocalTime());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
