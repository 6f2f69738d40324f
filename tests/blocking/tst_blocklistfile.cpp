// The list-file format: line ends, byte-order marks, the 8-bit fallback,
// writing, and files that cannot or should not be read.
#include "blocking/BlockListFile.h"

#include <QFile>
#include <QLocalServer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Each test writes its files into dir_, a temporary folder that lives as long as the test object.
// parsesIntoTheEntries is private rather than a slot, so QTest runs it only through the two slots
// that call it, each with its own data table.
class TestBlockListFile : public QObject
{
    Q_OBJECT

private:
    // Reads the "bytes" and "entries" columns of the current row, so only a slot whose _data
    // function adds both columns may call it.
    void parsesIntoTheEntries();

private slots:
    void splitsLines_data();
    void splitsLines();
    void decodesByMark_data();
    void decodesByMark();
    void unmarkedInvalidUtf8KeepsEveryByte();
    void writesEveryEntryWithCrLf();
    void writtenListsReadBackUnchanged_data();
    void writtenListsReadBackUnchanged();
    void writeReplacesFileOrReportsFailure();
    void missingFileOrFolderIsMissing();
    void unreadableFileReportsSystemText();
    void specialFileIsRefusedUnopened();
    void oversizedInputIsRefused();
    void hostileFilesLoad();

private:
    QString writeBytes(const QString &name, const QByteArray &bytes);
    // All tests share this one folder. A name used again, such as roundtrip.txt for every row of
    // the round-trip test, overwrites the earlier file.
    QTemporaryDir dir_;
};

QString TestBlockListFile::writeBytes(const QString &name, const QByteArray &bytes)
{
    const QString path = dir_.filePath(name);
    QFile file(path);
    // A failed open or a short write ends the whole run through qFatal, because any check after it
    // would read a wrong or partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path));
    return path;
}

// The check of the two tables of bytes and the entries they give.
void TestBlockListFile::parsesIntoTheEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QStringList parsed;
    QString error;
    // error is not checked here: every row in both tables is expected to parse.
    QVERIFY(parseListData(bytes, parsed, error));
    QCOMPARE(parsed, entries);
}

void TestBlockListFile::splitsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    // No bytes at all give no entries, not a single empty entry.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("one final break adds nothing") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    // The breaks sit after "a", after "b" and after the empty third line. The last break only ends
    // its line, so the result is {"a", "b", ""}.
    QTest::newRow("two final breaks add one empty entry")
        << QByteArray("a\r\nb\r\n\r\n") << QStringList{"a", "b", ""};
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    // Only CR followed by LF counts as one break. LF followed by CR is two breaks with an empty
    // entry between them.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // The first CR stands alone and the following CR LF is one pair. That gives "a", then an empty
    // entry, then "b".
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("blanks and empty lines kept")
        << QByteArray(" a \r\n\r\n\t\r\n ") << QStringList{" a ", "", "\t", " "};
    QTest::newRow("duplicates and order kept")
        << QByteArray("z\r\na\r\nz\r\na") << QStringList{"z", "a", "z", "a"};
    QTest::newRow("no comment or pattern syntax")
        << QByteArray("! c\r\n# c\r\n||ads^\r\n*x*") << QStringList{"! c", "# c", "||ads^", "*x*"};
    // The explicit length 6 keeps the NULs. The const char* constructor without a length would
    // stop at the first NUL.
    QTest::newRow("NUL inside a line")
        << QByteArray("a\0b\r\n\0", 6) << QStringList{QString("a") + QChar(0) + "b", QString(QChar(0))};
}

void TestBlockListFile::splitsLines()
{
    parsesIntoTheEntries();
}

void TestBlockListFile::decodesByMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    const QString eAcute = QString(QChar(0xE9));
    // EF BB BF is the UTF-8 byte-order mark and is removed. C3 A9 decodes to U+00E9.
    QTest::newRow("UTF-8 mark dropped")
        << QByteArray("\xEF\xBB\xBF" "ads.\r\n\xC3\xA9t\xC3\xA9") << QStringList{"ads.", eAcute + "t" + eAcute};
    // Only the first mark is removed. The second one stays as U+FEFF at the start of the entry.
    QTest::newRow("UTF-8 mark then an entry starting with U+FEFF")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << QStringList{QChar(0xFEFF) + QString("a")};
    // FF FE marks little-endian UTF-16. The 10 bytes are the mark and then a, CR, LF and U+00E9 at
    // two bytes each. The length is passed so the zero bytes survive.
    QTest::newRow("UTF-16 LE mark dropped")
        << QByteArray("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10) << QStringList{"a", eAcute};
    QTest::newRow("UTF-16 BE mark dropped")
        << QByteArray("\xFE\xFF\0a\0\r\0\n\0\xE9", 10) << QStringList{"a", eAcute};
    // D801 followed by DC37 is the surrogate pair for U+10437. The CR, with no LF after it, still
    // ends the line.
    QTest::newRow("UTF-16 LE surrogate pair and lone CR")
        << QByteArray("\xFF\xFE\x01\xD8\x37\xDC\r\0x\0", 10)
        << QStringList{QString::fromUcs4(U"\U00010437"), "x"};
    // The odd trailing byte is not dropped. It comes back as the character 'b' joined to the
    // decoded "a".
    QTest::newRow("UTF-16 odd last byte kept")
        << QByteArray("\xFF\xFE" "a\0b", 5) << QStringList{QString("a") + QChar(u'b')};
    QTest::newRow("unmarked valid UTF-8") << QByteArray("\xC3\xA9\r\n") << QStringList{eAcute};
    // The Windows-1252 fallback gives E9 → U+00E9, 80 → U+20AC and 9F → U+0178. 81 has no
    // character in that code page and comes back as U+0081.
    QTest::newRow("unmarked Windows-1252")
        << QByteArray("\xE9t\xE9 \x80\r\n\x81\x9F") << QStringList{eAcute + "t" + eAcute + " " + QChar(0x20AC), QString(QChar(0x81)) + QChar(0x178)};
    // A UTF-8 mark does not force UTF-8. The mark is still removed, and the invalid byte E9 after
    // it is decoded as 8-bit text.
    QTest::newRow("UTF-8 mark before invalid UTF-8 falls back")
        << QByteArray("\xEF\xBB\xBF\xE9") << QStringList{eAcute};
    QTest::newRow("overlong UTF-8 is not UTF-8")
        << QByteArray("\xC0\xAF") << QStringList{QString(QChar(0xC0)) + QChar(0xAF)};
    // ED A0 80 would encode the surrogate U+D800, so the bytes fall back to 8-bit, where 80
    // becomes U+20AC.
    QTest::newRow("encoded surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << QStringList{QString(QChar(0xED)) + QChar(0xA0) + QChar(0x20AC)};
    // C3 starts a two-byte sequence that the data ends before completing.
    QTest::newRow("cut UTF-8 sequence is not UTF-8")
        << QByteArray("a\xC3") << QStringList{QString("a") + QChar(0xC3)};
}

void TestBlockListFile::decodesByMark()
{
    parsesIntoTheEntries();
}

void TestBlockListFile::unmarkedInvalidUtf8KeepsEveryByte()
{
    // Every byte but the line breaks, after one that makes the text invalid
    // UTF-8: each must come back as its own, distinct character.
    QByteArray bytes("\xFF");
    // The loop adds 254 bytes after the leading FF, 255 bytes in all.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    }
    const QString text = decodeListText(bytes);
    QCOMPARE(text.size(), bytes.size());
    QSet<QChar> distinct(text.begin(), text.end());
    // FF appears twice, as the leading byte and inside the loop. So 254 distinct characters for
    // 254 distinct byte values shows that no two bytes map to the same character.
    QCOMPARE(distinct.size(), 254);

    QStringList entries;
    QString error;
    QVERIFY(parseListData(bytes, entries, error));
    // With no CR or LF in the data, everything is a single entry.
    QCOMPARE(entries.size(), 1);
    QStringList again;
    // The writer produces UTF-8. Reading it back must give the same characters that the 8-bit
    // fallback produced.
    QVERIFY(parseListData(encodeListText(entries), again, error));
    QCOMPARE(again, entries);
}

void TestBlockListFile::writesEveryEntryWithCrLf()
{
    // Every entry, the last included, ends with CR LF. An empty list writes no bytes, while a
    // single empty entry writes just CR LF.
    QCOMPARE(encodeListText({}), QByteArray());
    QCOMPARE(encodeListText({""}), QByteArray("\r\n"));
    // U+00E9 is written as C3 A9, which is UTF-8 with no byte-order mark in front.
    QCOMPARE(encodeListText({"ads.", " x ", "", QString(QChar(0xE9))}),
             QByteArray("ads.\r\n x \r\n\r\n\xC3\xA9\r\n"));
}

void TestBlockListFile::writtenListsReadBackUnchanged_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("plain") << QStringList{"b", "a", "b", "", " "};
    QTest::newRow("non-ASCII") << QStringList{QString::fromUtf8("ß€ǅ"), QString::fromUcs4(U"\U0001F600")};
    // When read back, the leading U+FEFF must not be taken for a byte-order mark and dropped.
    QTest::newRow("first entry starts with U+FEFF") << QStringList{QChar(0xFEFF) + QString("x"), "y"};
    // Unpaired surrogates cannot appear in valid UTF-8, yet they must come back unchanged.
    QTest::newRow("unpaired surrogates") << QStringList{QString(QChar(0xD800)), QChar(0xDC00) + QString("a")};
    QTest::newRow("U+FEFF and unpaired surrogate")
        << QStringList{QChar(0xFEFF) + QString(QChar(0xDFFF))};
    QTest::newRow("NUL") << QStringList{QString(QChar(0)), "a"};
}

void TestBlockListFile::writtenListsReadBackUnchanged()
{
    QFETCH(QStringList, entries);
    const QString path = dir_.filePath("roundtrip.txt");
    QString error;
    // If the write fails, its error text is shown with the failure.
    QVERIFY2(writeListFile(path, entries, &error), qPrintable(error));
    const ListFileRead read = readListFile(path);
    QCOMPARE(read.status, ListFileRead::Status::Loaded);
    QCOMPARE(read.entries, entries);
}

void TestBlockListFile::writeReplacesFileOrReportsFailure()
{
    // The old content is longer than the new. Reading back only "new" shows that none of the old
    // bytes are left behind.
    const QString path = writeBytes("replace.txt", "old\r\nlonger old content\r\n");
    QString error;
    QVERIFY(writeListFile(path, {"new"}, &error));
    QCOMPARE(readListFile(path).entries, QStringList{"new"});

    // Nowhere to write: the call fails with the system's text.
    QVERIFY(!writeListFile(dir_.filePath("no/such/folder/list.txt"), {"x"}, &error));
    QVERIFY(!error.isEmpty());
    // A folder in the way: the failure leaves it alone.
    const QString folder = dir_.filePath("a-folder");
    QVERIFY(QDir().mkpath(folder));
    error.clear();
    QVERIFY(!writeListFile(folder, {"x"}, &error));
    QVERIFY(!error.isEmpty());
    // The failed write must not remove or replace the folder.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestBlockListFile::missingFileOrFolderIsMissing()
{
    QCOMPARE(readListFile(dir_.filePath("absent.txt")).status, ListFileRead::Status::Missing);
    const QString folder = dir_.filePath("folder.txt");
    QVERIFY(QDir().mkpath(folder));
    // A folder at the path is reported as Missing, not as Failed.
    QCOMPARE(readListFile(folder).status, ListFileRead::Status::Missing);
}

void TestBlockListFile::unreadableFileReportsSystemText()
{
    // Reading /proc/self/mem from its start fails with the system's error,
    // even for root.
    const QString path = dir_.filePath("unreadable.txt");
    // This works only on Linux, where /proc/self/mem exists. The symlink gives the read a path
    // inside dir_.
    QVERIFY(QFile::link("/proc/self/mem", path));
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly)) {
        char byte;
        // If the open succeeds, the read must fail. In either case, probe.errorString() then holds
        // the system's text for that failure.
        QVERIFY(probe.read(&byte, 1) < 0);
    }
    const ListFileRead read = readListFile(path);
    QCOMPARE(read.status, ListFileRead::Status::Failed);
    QVERIFY(read.entries.isEmpty());
    QVERIFY2(read.error.contains(path), qPrintable(read.error));
    // The reported error must name the path and include the same system text.
    QVERIFY2(read.error.contains(probe.errorString()), qPrintable(read.error));
}

void TestBlockListFile::specialFileIsRefusedUnopened()
{
    // A pipe without a writer would block the reader for ever.
    const QString pipe = dir_.filePath("pipe.txt");
    // mkfifo creates a named pipe with owner-only access. Opening it for reading would wait for a
    // writer.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ListFileRead read = readListFile(pipe);
    QCOMPARE(read.status, ListFileRead::Status::Failed);
    // The file type is checked before any open, so the call returns at once instead of blocking.
    QVERIFY2(read.error.contains("not a regular file"), qPrintable(read.error));

    QLocalServer server;
    const QString socket = dir_.filePath("socket.txt");
    // Listening on a path creates a socket file there, another file that is not regular.
    QVERIFY(server.listen(socket));
    read = readListFile(socket);
    QCOMPARE(read.status, ListFileRead::Status::Failed);
    QVERIFY2(read.error.contains(socket), qPrintable(read.error));
}

void TestBlockListFile::oversizedInputIsRefused()
{
    // Sparse, so the test costs no disk space.
    const QString big = dir_.filePath("big.txt");
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing without writing leaves the file sparse, one byte over the size limit.
        QVERIFY(file.resize(kMaxListFileBytes + 1));
    }
    ListFileRead read = readListFile(big);
    QCOMPARE(read.status, ListFileRead::Status::Failed);
    QVERIFY2(read.error.contains("larger than 64 MB"), qPrintable(read.error));
    QVERIFY(read.entries.isEmpty());

    const QString manyLines =
        writeBytes("lines.txt", QByteArray(kMaxListEntries + 1, '\n'));
    read = readListFile(manyLines);
    QCOMPARE(read.status, ListFileRead::Status::Failed);
    QVERIFY2(read.error.contains("more than 4000000 entries"), qPrintable(read.error));

    // Exactly at the limit is still a list.
    const QString atLimit = writeBytes("limit.txt", QByteArray(kMaxListEntries, '\n'));
    read = readListFile(atLimit);
    QCOMPARE(read.status, ListFileRead::Status::Loaded);
    QCOMPARE(read.entries.size(), kMaxListEntries);
}

void TestBlockListFile::hostileFilesLoad()
{
    // Random bytes with NULs and stray line ends, without a byte-order mark.
    QRandomGenerator random(20240601);
    QByteArray binary(1 << 20, Qt::Uninitialized);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    // 'x' as the first byte rules out every byte-order mark (EF BB BF, FF FE, FE FF) at the start.
    binary[0] = 'x';
    ListFileRead read = readListFile(writeBytes("binary.bin", binary));
    QCOMPARE(read.status, ListFileRead::Status::Loaded);
    // Each byte other than CR or LF must become exactly one character, which the 8-bit fallback
    // gives. If multi-byte UTF-8 were decoded, there would be fewer characters than bytes.
    QCOMPARE(read.entries.join(QString()).size() + binary.count('\n') + binary.count('\r'),
             binary.size());
    QStringList again;
    QString error;
    QVERIFY(parseListData(encodeListText(read.entries), again, error));
    QCOMPARE(again, read.entries);

    // One line of 10 MB.
    read = readListFile(writeBytes("long.txt", QByteArray(10 * 1024 * 1024, 'a') + "\r\nb"));
    QCOMPARE(read.status, ListFileRead::Status::Loaded);
    QCOMPARE(read.entries.size(), 2);
    QCOMPARE(read.entries.first().size(), 10 * 1024 * 1024);
}

QTEST_GUILESS_MAIN(TestBlockListFile)
#include "tst_blocklistfile.moc"
