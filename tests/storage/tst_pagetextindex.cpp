// The remembered text of pages read: found again by its words, one text per
// address, gone with the address and with a cleared history.
#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList urlsOf(const QList<HistoryMatch> &matches)
{
    QStringList urls;
    for (const HistoryMatch &match : matches)
        urls << match.url;
    return urls;
}

QByteArray historyBytes(const QString &folder)
{
    QByteArray bytes;
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(folder + QLatin1Char('/') + HistoryStore::FILE_NAME + suffix);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

} // namespace

class TestPageTextIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsReadOnAPageFindItBestFirst()
    {
        QTemporaryDir dir;
        HistoryStore history(dir.path());
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(history.record("https://recipes.example/", "Recipes", now, VisitKind::Typed));
        QVERIFY(history.record("https://blog.example/", "Blog", now));
        PageTextIndex texts(dir.path());
        QVERIFY2(texts.isOpen(), qPrintable(texts.errorString()));
        QVERIFY(texts.remember("https://blog.example/", "A long post about sourdough bread and its starter."));
        QVERIFY(texts.remember("https://recipes.example/", "Sourdough: flour, water, salt. Bake at 250 °C."));

        QCOMPARE(urlsOf(texts.find("sourdough", 10)), (QStringList{"https://recipes.example/", "https://blog.example/"}));
        QCOMPARE(urlsOf(texts.find("SOURDOUGH starter", 10)), QStringList{"https://blog.example/"});
        QCOMPARE(urlsOf(texts.find("sour", 1)), QStringList{"https://recipes.example/"});
        QCOMPARE(urlsOf(texts.find("ough", 10)), QStringList{}); // word starts only
        QCOMPARE(urlsOf(texts.find("250 °c", 10)), QStringList{"https://recipes.example/"});
        QCOMPARE(urlsOf(texts.find("\" * NEAR( OR", 10)), QStringList{}); // words, never query syntax

        // The latest text read replaces the one before.
        QVERIFY(texts.remember("https://blog.example/", "Now about cameras."));
        QCOMPARE(urlsOf(texts.find("starter", 10)), QStringList{});
        QCOMPARE(urlsOf(texts.find("cameras", 10)), QStringList{"https://blog.example/"});

        // Only addresses of the history keep a text.
        QVERIFY(!texts.remember("https://never.example/", "never visited"));
        QVERIFY(!texts.errorString().isEmpty());
    }

    void textGoesWithItsAddressAndWithTheHistory()
    {
        QTemporaryDir dir;
        const QByteArray marker = "unmistakablemarkerword";
        {
            HistoryStore history(dir.path());
            PageTextIndex texts(dir.path());
            QVERIFY(history.record("https://a.example/", "A", QDateTime::currentDateTime()));
            QVERIFY(history.record("https://b.example/", "B", QDateTime::currentDateTime()));
            QVERIFY(texts.remember("https://a.example/", "alpha " + marker));
            QVERIFY(texts.remember("https://b.example/", "beta " + marker));
            QVERIFY(history.removeAddress("https://a.example/"));
            QCOMPARE(urlsOf(texts.find(marker, 10)), QStringList{"https://b.example/"});
            QVERIFY(historyBytes(dir.path()).contains(marker));
            QVERIFY(history.clear());
            QVERIFY(texts.find(marker, 10).isEmpty());
            QVERIFY(!historyBytes(dir.path()).contains(marker));
            // The index is there again for the next page read.
            QVERIFY(history.record("https://c.example/", "C", QDateTime::currentDateTime()));
            QVERIFY2(texts.remember("https://c.example/", "gamma"), qPrintable(texts.errorString()));
            QCOMPARE(urlsOf(texts.find("gamma", 10)), QStringList{"https://c.example/"});
        }
    }
};

QTEST_GUILESS_MAIN(TestPageTextIndex)
#include "tst_pagetextindex.moc"
