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

    // Kept and searched on the lookup's thread; only an answer for the very
    // words is used, and a text kept since makes the next question go anew.
    void pageTextsAreKeptAndFoundOnTheLookupsThread()
    {
        HistoryLookup *lookup = HistoryLookup::instance();
        QSignalSpy kept(lookup, &HistoryLookup::pageTextKept);
        QSignalSpy answered(lookup, &HistoryLookup::answered);
        lookup->rememberPageText(folder.path(), "https://other.example/", "Roasted beans from Kenya");
        lookup->rememberPageText(folder.path(), "https://never.example/", "Kenya");
        QTRY_COMPARE(kept.size(), 2);
        QCOMPARE(kept[0], (QVariantList{"https://other.example/", true}));
        QCOMPARE(kept[1], (QVariantList{"https://never.example/", false})); // no visit, no text

        QVERIFY(!lookup->pageTextAnswer(folder.path(), "kenya roast", 8));
        QVERIFY(lookup->isSearching());
        QVERIFY(answered.wait(10000));
        const auto found = lookup->pageTextAnswer(folder.path(), "kenya roast", 8);
        QVERIFY(found);
        QCOMPARE(urlsOf(*found), QStringList{"https://other.example/"});
        QCOMPARE(found->first().title, QStringLiteral("Coffee"));
        // Other words wait for their own answer rather than show pages without them.
        QVERIFY(!lookup->pageTextAnswer(folder.path(), "kenya tea", 8));
        QVERIFY(answered.wait(10000));
        QVERIFY(lookup->pageTextAnswer(folder.path(), "kenya tea", 8)->isEmpty());

        lookup->rememberPageText(folder.path(), "https://today.example/", "Tea from Kenya");
        QTRY_COMPARE(kept.size(), 3);
        QVERIFY(!lookup->pageTextAnswer(folder.path(), "kenya tea", 8));
        QVERIFY(answered.wait(10000));
        QCOMPARE(urlsOf(*lookup->pageTextAnswer(folder.path(), "kenya tea", 8)), QStringList{"https://today.example/"});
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
