// The remembered text of pages read: found again by its words, one text per
// address, gone with the address and with a cleared history.
#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the urls in the order find returned them, so comparing lists checks the ranking as well as
// the membership.
QStringList urlsOf(const QList<HistoryMatch> &matches)
{
    QStringList urls;
    for (const HistoryMatch &match : matches)
        urls << match.url;
    return urls;
}

// Joins the raw bytes of the history database and of its "-wal" log, skipping either one if it
// can't be opened. Recent writes may still sit only in the log, so both files are needed to tell
// whether a text is still on disk.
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
    // Both pages are recorded before their texts are remembered, because remember refuses an
    // address that is not in the history.
    void wordsReadOnAPageFindItBestFirst()
    {
        QTemporaryDir dir;
        HistoryStore history(dir.path());
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(history.record("https://recipes.example/", "Recipes", now, VisitKind::Typed));
        QVERIFY(history.record("https://blog.example/", "Blog", now));
        PageTextIndex texts(history);
        QVERIFY2(texts.isOpen(), qPrintable(texts.errorString()));
        QVERIFY(texts.remember("https://blog.example/", "A long post about sourdough bread and its starter."));
        QVERIFY(texts.remember("https://recipes.example/", "Sourdough: flour, water, salt. Bake at 250 °C."));

        // The expected order is asserted, so any change to the ranking breaks this line even
        // though both pages contain the word.
        QCOMPARE(urlsOf(texts.find("sourdough", 10)), (QStringList{"https://recipes.example/", "https://blog.example/"}));
        // The words are matched regardless of case and must all be present; only the blog text
        // holds "starter".
        QCOMPARE(urlsOf(texts.find("SOURDOUGH starter", 10)), QStringList{"https://blog.example/"});
        // With a limit of 1, only the best-ranked page comes back, and the last word "sour"
        // matches as the start of "Sourdough".
        QCOMPARE(urlsOf(texts.find("sour", 1)), QStringList{"https://recipes.example/"});
        QCOMPARE(urlsOf(texts.find("ough", 10)), QStringList{}); // word starts only
        // Words before the last are whole; a last word of one or two letters too.
        QCOMPARE(urlsOf(texts.find("sour salt", 10)), QStringList{});
        QCOMPARE(urlsOf(texts.find("sourdough sa", 10)), QStringList{});
        // Three letters are enough for the last word to match as a prefix, so "sal" finds "salt".
        QCOMPARE(urlsOf(texts.find("sourdough sal", 10)), QStringList{"https://recipes.example/"});
        // A trailing space finishes the last word, so "sourdough" is taken whole here.
        QCOMPARE(urlsOf(texts.find("salt sourdough ", 10)), (QStringList{"https://recipes.example/"}));
        QCOMPARE(urlsOf(texts.find("salt sour ", 10)), QStringList{}); // finished with a space
        // Digits and the degree sign count as words, and "°c" matches the "°C" in the text despite
        // the case.
        QCOMPARE(urlsOf(texts.find("250 °c", 10)), QStringList{"https://recipes.example/"});
        // The quote, star, NEAR( and OR are searched as plain words; the result is an empty list,
        // not an error.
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
        // The word is long and rare, so finding it in the raw file bytes cannot come from anything
        // but the remembered texts.
        const QByteArray marker = "unmistakablemarkerword";
        {
            // The history and index live in an inner scope, so both are destroyed before the
            // QTemporaryDir removes the folder.
            HistoryStore history(dir.path());
            PageTextIndex texts(history);
            QVERIFY(history.record("https://a.example/", "A", QDateTime::currentDateTime()));
            QVERIFY(history.record("https://b.example/", "B", QDateTime::currentDateTime()));
            QVERIFY(texts.remember("https://a.example/", "alpha " + marker));
            QVERIFY(texts.remember("https://b.example/", "beta " + marker));
            // Removing an address from the history also takes away its remembered text.
            QVERIFY(history.removeAddress("https://a.example/"));
            QCOMPARE(urlsOf(texts.find(marker, 10)), QStringList{"https://b.example/"});
            // b's text is still on disk here, which shows the byte check can see the marker; that
            // gives meaning to the negative check after clear.
            QVERIFY(historyBytes(dir.path()).contains(marker));
            QVERIFY(history.clear());
            QVERIFY(texts.find(marker, 10).isEmpty());
            // Clearing the history must remove the text from the file bytes as well as from the
            // search results.
            QVERIFY(!historyBytes(dir.path()).contains(marker));
            // The index is there again for the next page read.
            QVERIFY(history.record("https://c.example/", "C", QDateTime::currentDateTime()));
            // After clear, the same PageTextIndex object accepts new texts again.
            QVERIFY2(texts.remember("https://c.example/", "gamma"), qPrintable(texts.errorString()));
            QCOMPARE(urlsOf(texts.find("gamma", 10)), QStringList{"https://c.example/"});
        }
    }

    // A file of the layout before kept its texts indexed by whole words
    // only, and ranked without the rank index: both are made on opening,
    // the texts kept.
    void textsOfTheLayoutBeforeAreIndexedAnew()
    {
        QTemporaryDir dir;
        { HistoryStore made(dir.path()); }
        {
            // The file already has the current layout; it is rewritten as the earlier layout
            // through a separately named connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("before"));
            db.setDatabaseName(dir.filePath(HistoryStore::FILE_NAME));
            QVERIFY(db.open());
            QSqlQuery query(db);
            // page_texts is dropped and rebuilt without a prefix option and with detail=column,
            // the rank index is removed, row 7 is added with its trigram row and text, and
            // user_version is set to 2, so the next open treats the file as the earlier layout.
            for (const char *sql :
                 {"DROP TABLE page_texts", "DROP INDEX addresses_rank",
                  "CREATE VIRTUAL TABLE page_texts USING fts5(text, tokenize='unicode61 remove_diacritics 2', detail=column)",
                  "INSERT INTO addresses (id, url, title, visit_count, typed_count, last_visit_ms, frecency)"
                  " VALUES (7, 'https://bread.example/', 'Bread', 1, 0, 0, 1)",
                  "INSERT INTO address_trigrams (rowid, title, place) VALUES (7, 'Bread', 'bread.example/')",
                  "INSERT INTO page_texts (rowid, text) VALUES (7, 'Sourdough wants patience')",
                  "PRAGMA user_version = 2"})
                QVERIFY2(query.exec(QString::fromLatin1(sql)), qPrintable(query.lastError().text()));
            db.close();
        }
        // The QSqlDatabase handle was closed and went out of scope in the block above, so the
        // named connection can be removed here while no handle still uses it.
        QSqlDatabase::removeDatabase(QStringLiteral("before"));

        HistoryStore history(dir.path());
        PageTextIndex texts(history);
        QVERIFY2(texts.isOpen(), qPrintable(texts.errorString()));
        // "patien" can only match as the start of "patience", so this shows the kept text was
        // indexed again with prefixes.
        QCOMPARE(urlsOf(texts.find("patien", 10)), QStringList{"https://bread.example/"});
        // Address 7 is found by suggest, which shows the address rows survived the reopening.
        QCOMPARE(urlsOf(history.suggest("bre", 10)), QStringList{"https://bread.example/"});
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after"));
        db.setDatabaseName(dir.filePath(HistoryStore::FILE_NAME));
        QVERIFY(db.open());
        QSqlQuery layout(db);
        // The rows are sorted by name, so addresses_rank comes first and page_texts second.
        QVERIFY(layout.exec(QStringLiteral("SELECT name, sql FROM sqlite_master"
                                           " WHERE name IN ('addresses_rank', 'page_texts') ORDER BY name")));
        QVERIFY(layout.next());
        QCOMPARE(layout.value(0).toString(), QStringLiteral("addresses_rank"));
        QVERIFY(layout.next());
        // The rebuilt page_texts declares prefix='3', an fts5 prefix index for three-character
        // prefixes.
        QVERIFY(layout.value(1).toString().contains(QStringLiteral("prefix='3'")));
        // finish releases the statement so the connection closes without an active query.
        layout.finish();
        db.close();
    }
};

QTEST_GUILESS_MAIN(TestPageTextIndex)
#include "tst_pagetextindex.moc"
