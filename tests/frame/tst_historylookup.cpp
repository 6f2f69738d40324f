// The history's rows for the address box: one per address, ranked by how
// often and how recently it was visited, searched on the lookup's thread.
#include "storage/HistoryStore.h"
#include "frame/HistoryLookup.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList urlsOf(const QList<SuggestionCandidate> &candidates)
{
    QStringList urls;
    for (const SuggestionCandidate &c : candidates)
        urls << c.url;
    return urls;
}

} // namespace

class TestHistoryLookup : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        HistoryStore store(folder.path());
        QVERIFY(store.isOpen());
        const QDateTime now = QDateTime::currentDateTime();
        // Two visits this week (2 × 100) beat three two months ago (3 × 30),
        // and those five of last year (5 × 10).
        QVERIFY(store.record("https://year.example/", "Old tea", now.addDays(-400)));
        for (int i = 0; i < 4; ++i)
            QVERIFY(store.record("https://year.example/", "Old tea", now.addDays(-300 - i)));
        for (int i = 0; i < 3; ++i)
            QVERIFY(store.record("https://months.example/", "Tea then", now.addDays(-60 - i)));
        QVERIFY(store.record("https://today.example/", "Tea before", now.addDays(-1)));
        QVERIFY(store.record("https://today.example/", "Tea now", now));
        QVERIFY(store.record("https://other.example/", "Coffee", now));
    }

    void addressesComeOnceRankedByRecentVisits()
    {
        HistoryStore store(folder.path());
        const QList<SuggestionCandidate> found = historyCandidates(store, "tea", 10);
        QCOMPARE(urlsOf(found), (QStringList{"https://today.example/", "https://months.example/",
                                             "https://year.example/"}));
        QCOMPARE(found.first().title, QStringLiteral("Tea now")); // the latest visit's title
        QCOMPARE(urlsOf(historyCandidates(store, "tea", 2)).size(), 2);
    }

    void theAnswerComesFromTheLookupsThread()
    {
        HistoryLookup *lookup = HistoryLookup::instance();
        QSignalSpy answered(lookup, &HistoryLookup::answered);
        QVERIFY(!lookup->answer(folder.path(), "coffee", 10));
        QVERIFY(lookup->isSearching());
        QVERIFY(answered.wait(10000));
        const auto found = lookup->answer(folder.path(), "coffee", 10);
        QVERIFY(found);
        QCOMPARE(urlsOf(*found), QStringList{"https://other.example/"});

        // Another word: the answer at hand stands in until its own comes.
        const auto meanwhile = lookup->answer(folder.path(), "tea", 10);
        QVERIFY(meanwhile);
        QCOMPARE(urlsOf(*meanwhile), QStringList{"https://other.example/"});
        QVERIFY(answered.wait(10000));
        QCOMPARE(lookup->answer(folder.path(), "tea", 10)->size(), 3);

        // Forgotten (an address was removed): nothing until it is searched anew.
        lookup->forget();
        QVERIFY(!lookup->answer(folder.path(), "tea", 10));
        QVERIFY(answered.wait(10000));
    }
};

QTEST_GUILESS_MAIN(TestHistoryLookup)
#include "tst_historylookup.moc"
