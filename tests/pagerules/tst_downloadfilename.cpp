// The name a page proposes for a download becomes a plain name of the
// download folder.
#include "pagerules/DownloadFileName.h"

#include <QTest>

using namespace DownloadFileName;

class TestDownloadFileName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostileNamesBecomePlainNames_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("plain");
        QTest::newRow("ordinary") << "report 2024.pdf" << "report 2024.pdf";
        // Only the last component survives, whichever separator is used: "../../../../tmp/x.txt"
        // leaves "x.txt".
        QTest::newRow("parent folder") << "../../../../tmp/x.txt" << "x.txt";
        QTest::newRow("parent, backslash") << "..\\..\\x.txt" << "x.txt";
        QTest::newRow("mixed separators") << "a\\b/../c.txt" << "c.txt";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        // Leading dots are stripped, so no name becomes a hidden file.
        QTest::newRow("home") << "~/.bashrc" << "bashrc";
        // When nothing usable remains the fallback is "download".
        QTest::newRow("home folder only") << "~/" << "download";
        QTest::newRow("tilde name") << "~" << "download";
        QTest::newRow("hidden") << ".bashrc" << "bashrc";
        QTest::newRow("dots only") << ".." << "download";
        QTest::newRow("empty") << "" << "download";
        QTest::newRow("trailing separator") << "folder/" << "download";
        // Control characters are removed, not replaced, so the parts join: "a\nb.txt" becomes
        // "ab.txt".
        QTest::newRow("newline") << "a\nb.txt" << "ab.txt";
        QTest::newRow("carriage return, tab, NUL") << QString("a\r\tb") + QChar(0) + ".txt" << "ab.txt";
        // Bidirectional overrides, isolates, marks and the line separator are dropped, so the
        // shown name matches the stored one.
        QTest::newRow("right-to-left override")
            << QString("invoice") + QChar(0x202E) + "fdp.exe" << "invoicefdp.exe";
        QTest::newRow("isolates and marks")
            << QString(QChar(0x2066)) + "a" + QChar(0x200F) + QChar(0x2069) + ".txt" << "a.txt";
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << "ab";
        QTest::newRow("spaces around") << "  name.txt  " << "name.txt";
        // A lone surrogate is replaced by U+FFFD rather than removed.
        QTest::newRow("lone surrogate") << QString("a") + QChar(0xD800) + ".txt" << QString("a") + QChar(0xFFFD) + ".txt";
        QTest::newRow("non-Latin kept") << "Отчёт 报告.txt" << "Отчёт 报告.txt";
    }

    void hostileNamesBecomePlainNames()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, plain);
        QCOMPARE(plainName(proposed), plain);
    }

    void longNamesAreCutKeepingTheExtension()
    {
        // Only ".gz" counts as the extension; the cut is taken from the run of "a" before it.
        const QString cut = plainName(QString(400, QLatin1Char('a')) + ".tar.gz");
        QVERIFY(cut.toUtf8().size() <= MAX_BYTES);
        QVERIFY(cut.endsWith("aaa.gz"));

        // Three bytes a character: the cut falls between characters.
        const QString wide = plainName(QString(400, QChar(0x62A5)) + ".txt");
        QVERIFY(wide.toUtf8().size() <= MAX_BYTES);
        QVERIFY(wide.endsWith(QString(QChar(0x62A5)) + ".txt"));
        // Decoding the UTF-8 form gives the same string, so no character was cut in half.
        QCOMPARE(QString::fromUtf8(wide.toUtf8()), wide);

        // Four bytes (a surrogate pair): never split.
        QString emoji;
        // Each emoji is two UTF-16 units and four UTF-8 bytes: 120 of them make 480 bytes.
        for (int i = 0; i < 120; ++i)
            emoji += QString::fromUcs4(U"\U0001F600", 1);
        const QString pairs = plainName(emoji);
        QVERIFY(pairs.toUtf8().size() <= MAX_BYTES);
        QVERIFY(!pairs.back().isHighSurrogate());

        // A long "extension" is part of the name, not kept whole.
        const QString sentence = plainName("x." + QString(300, QLatin1Char('b')));
        QVERIFY(sentence.toUtf8().size() <= MAX_BYTES);
        QVERIFY(sentence.startsWith("x.b"));
    }

    void thePathStaysInTheFolder()
    {
        QCOMPARE(pathInside("/home/u/Downloads", "x.txt"), QString("/home/u/Downloads/x.txt"));
        // A trailing slash on the folder does not double the separator.
        QCOMPARE(pathInside("/home/u/Downloads/", "x.txt"), QString("/home/u/Downloads/x.txt"));
        for (const char *name : {"../x.txt", "a/b.txt", "..", ".", "", "/etc/passwd"})
            QVERIFY2(pathInside("/home/u/Downloads", name).isEmpty(), name);
        QVERIFY(pathInside("", "x.txt").isEmpty());
        // Every plain name is a path of the folder.
        for (const char *name : {"../../x", "..\\y", "~/", ".a", "\n"})
            QVERIFY(!pathInside("/d", plainName(name)).isEmpty());
    }
};

// Runs the tests with no application object.
QTEST_APPLESS_MAIN(TestDownloadFileName)
#include "tst_downloadfilename.moc"
