// The media player's plain rules: the play page's text, the play list, the
// shuffle, the drag-and-drop reorder and the list file.
#include "pagerules/MakerSite.h"
#include "media/MediaListFile.h"
#include "media/MediaPlayList.h"
#include "media/MediaReorder.h"
#include "media/MediaShuffle.h"
#include "media/PlayPage.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

namespace {

// Wallpaper address the page must preload and show behind everything; it sits under the same base
// URL that initTestCase sets, so it only matches when that base is in place.
const QString BACKGROUND = QStringLiteral("https://maker.test/wallpaper/dark/D59.jpg");
// Poster image shown by the video element before a clip loads; it is built on the same base URL as
// BACKGROUND.
const QString POSTER = QStringLiteral("https://maker.test/images/screenshots/MediaPlayerBackground.jpg");

// The page as it must read, with %OPTIONS%, %INPUTS% and %COUNT% to fill in.
QString expectedPage(const QString &options, const QString &inputs, int count)
{
    // The template is one line with no breaks, because pageText also checks that the generated
    // page has no newline at all.
    QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"><title>Play Media Content</title><link rel=\"preload\" href=\"%BG%\" as=\"image\" type=\"image/jpeg\"><style>html{background-color:black;height:100%;width:100%;background-image:url(\"%BG%\");background-repeat:no-repeat;background-size:cover;background-position:center;}</style></head>"
        "<body style=\"background: transparent\"><div align=\"center\" class=\"custom-select\" style=\"width: 100%; background: transparent; height: 150px\";><select name=\"ddCounter\" id=\"dropDown\" style=\"position: relative; border-radius: 10px; background-color: gray; font: bold 26px Arial, Helvetica; width: 65%; top: 55px;\" onchange=\"setNewVideo(this.value);\">"
        "%OPTIONS%</select></div>%INPUTS%"
        "<input type=\"text\" name=\"counter\" id=\"edtCount\" value=\"%COUNT%\" style=\"display: none;\">"
        "<div id=\"videoPanel\" align=\"center\" style=\"height: 100% !important; background: transparent\"> <video id=\"myVideo\" src=\"\" controls width=45% autoplay=true onended=\"run();\"poster=\"%POSTER%\"</div>"
        "<script type=\"text/javascript\" charset=\"utf-8\">var videoSource = new Array();var count = edtCount.value;var temp;for (var I = 0; I < count; I++) {temp = I + 1;videoSource[I] = eval(\"edt\" + temp).value;}"
        "var j = 0;var videoCount = videoSource.length;"
        "function videoPlay(videoNum) {document.getElementById(\"dropDown\").value = videoSource[videoNum];var vidStr = videoSource[videoNum];vidStr = vidStr.replace(/ /g,\"%20\");document.getElementById(\"myVideo\").setAttribute(\"src\", vidStr);document.getElementById(\"myVideo\").load();document.getElementById(\"myVideo\").play();}"
        "videoPlay(0);"
        "function run() {j++;if (j == (videoCount)) {videoPlay(j);} else {videoPlay(j);}}"
        "function setNewVideo(videoPath) {j = document.getElementById(\"dropDown\").selectedIndex;videoPath = videoPath.replace(/ /g,\"%20\");"
        "if (videoPath.indexOf(\"http\") == -1) {document.getElementById(\"myVideo\").setAttribute(\"src\", videoPath);}else {document.getElementById(\"myVideo\").setAttribute(\"src\", videoPath);}document.getElementById(\"myVideo\").load();document.getElementById(\"myVideo\").play();}"
        "</script></body></html>");
    // %BG% occurs twice, in the preload link and in the CSS background; QString::replace swaps
    // every occurrence. The %20 inside the script's replace calls matches none of the
    // placeholders, so it stays as written.
    page.replace(QLatin1String("%BG%"), BACKGROUND);
    page.replace(QLatin1String("%POSTER%"), POSTER);
    page.replace(QLatin1String("%OPTIONS%"), options);
    page.replace(QLatin1String("%INPUTS%"), inputs);
    page.replace(QLatin1String("%COUNT%"), QString::number(count));
    return page;
}

// Builds one drop-down entry; the text goes in exactly as given, so any escaping must already be
// done by the caller.
QString option(const QString &text)
{
    return QStringLiteral("<option id=\"select-content\">") + text + QStringLiteral("</option>");
}

// k is 1-based, matching the script's loop, which reads edt1 up to edtN through temp = I + 1;
// input(1, v) gives name and id "edt1".
QString input(int k, const QString &value)
{
    return QStringLiteral("<input type=\"text\" name=\"edt%1\" id=\"edt%1\" value=\"").arg(k) + value
           + QStringLiteral("\" style=\"display: none;\">");
}

// Splits a word into one-character strings, one per UTF-16 unit, so "ABCD" gives the four rows A,
// B, C, D.
QStringList letters(const QString &word)
{
    QStringList out;
    for (QChar c : word)
        out << QString(c);
    return out;
}

} // namespace

// Each slot checks one pure function of the player against hand-built expectations; the _data
// slots feed table rows to the slot of the same name.
class TestMediaRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test, so the page generator builds its image addresses on the same
    // base that BACKGROUND and POSTER use.
    void initTestCase() { MakerSite::setBaseUrl(QStringLiteral("https://maker.test/")); }

    void pageText_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("inputs");
        // An empty list still yields a full page, with no options, no hidden inputs and a count of
        // 0.
        QTest::newRow("empty") << QStringList{} << QString() << QString();
        const QString spaced = QStringLiteral("file:///home/me/My Music/clip one.mp4");
        // A local path with spaces is placed in the page unchanged; the page's script turns spaces
        // into %20 only when it plays a clip.
        QTest::newRow("one, spaces kept") << QStringList{spaced} << option(spaced) << input(1, spaced);
        const QStringList three{QStringLiteral("file:///m/a.mp3"), QStringLiteral("https://v.test/b.webm"),
                                QStringLiteral("file:///m/ä c.ogg")};
        // Options and inputs keep the list order, and the inputs are numbered 1, 2, 3.
        QTest::newRow("three in order")
            << three << option(three[0]) + option(three[1]) + option(three[2])
            << input(1, three[0]) + input(2, three[1]) + input(3, three[2]);
        // Only entries that carry markup characters change.
        const QStringList hostile{QStringLiteral("file:///m/a.mp3"),
                                  QStringLiteral("https://x.test/\"><script>alert(1)</script>&q=1")};
        // The quote, less-than, greater-than and ampersand become entities, both in the option
        // text and in the value attribute.
        const QString escaped =
            QStringLiteral("https://x.test/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;q=1");
        QTest::newRow("escaped where needed")
            << hostile << option(hostile[0]) + option(escaped) << input(1, hostile[0]) + input(2, escaped);
    }
    void pageText()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, options);
        QFETCH(QString, inputs);
        // The count written into edtCount is the number of entries, so three entries give
        // value="3".
        const QString page = playPageText(entries);
        QCOMPARE(page, expectedPage(options, inputs, int(entries.size())));
        QVERIFY(!page.contains(QLatin1Char('\n')));
    }

    void playList()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString clip = dir.filePath(QStringLiteral("clip one.mp4"));
        // The clip must exist as a regular file to count as media, and its content does not
        // matter.
        writeBytes(clip, "x");
        const QString link = dir.filePath(QStringLiteral("link.mp4"));
        const QString dangling = dir.filePath(QStringLiteral("dangling.mp4"));
        // A symbolic link to an existing file is kept under the link's own path, not its target;
        // the dangling link to gone.mp4 is dropped.
        QVERIFY(QFile::link(clip, link));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.mp4")), dangling));
        // Moves the working directory into the temporary folder so that the relative "clip
        // one.mp4" resolves to the real clip.
        QDir::setCurrent(dir.path());

        const QStringList entries{
            QStringLiteral("https://v.test/a b.mp4"), // a link, unchanged
            clip,
            dir.filePath(QStringLiteral("missing.mp4")),
            QStringLiteral("/srv/HTTPDocs\\media\\x.mp4"), // "http" in any case counts as a link
            QString(),                                     // an empty line of a list file
            link,
            dangling,
            dir.path(), // a folder is no media file
            QStringLiteral("clip one.mp4"), // relative: made absolute
        };
        QCOMPARE(playListOf(entries),
                 (QStringList{QStringLiteral("https://v.test/a b.mp4"), QStringLiteral("file://") + clip,
                              QStringLiteral("/srv/HTTPDocs\\media\\x.mp4"), QStringLiteral("file://") + link,
                              QStringLiteral("file://") + clip}));
    }

    void shuffleIsUniform()
    {
        // Every ordering of four entries turns up about equally often: a
        // chi-square test with 23 degrees of freedom at p = 0.001.
        QRandomGenerator random(20240613);
        // Four letters give 4! = 24 possible orders.
        const QStringList entries = letters(QStringLiteral("ABCD"));
        QMap<QString, int> seen;
        const int rounds = 24000;
        for (int i = 0; i < rounds; ++i) {
            QList<int> values;
            // Passing 3, the highest index, asks for a permutation of 0..3, which fillNewList then
            // maps back to letters.
            randomizer(3, values, random);
            seen[fillNewList(values, entries).join(QString())]++;
        }
        // All 24 orders must appear at least once in 24000 draws.
        QCOMPARE(seen.size(), 24);
        double chiSquare = 0;
        // With 24000 rounds, each order is expected 1000 times.
        const double expected = rounds / 24.0;
        for (int count : seen)
            chiSquare += (count - expected) * (count - expected) / expected;
        // The computed statistic is attached to the message, so a failing run shows by how much it
        // missed.
        QVERIFY2(chiSquare < 49.73, qPrintable(QString::number(chiSquare)));
    }

    void shuffleKeepsEveryEntry()
    {
        QRandomGenerator random(7);
        QList<int> values;
        // With a highest index of 0, the only permutation is the single index 0.
        randomizer(0, values, random);
        QCOMPARE(values, QList<int>{0});
        const QStringList entries{"a", "b", "b", "c", "d", "e", "f", "g", "h", "i"};
        // The values list is reused, and the checks below show each call replaces its contents
        // rather than appending to them.
        randomizer(int(entries.size()) - 1, values, random);
        QStringList shuffled = fillNewList(values, entries);
        QStringList sortedShuffled = shuffled;
        // Entries is already sorted and holds a duplicate "b", so an equal sorted copy proves that
        // no entry was lost or duplicated.
        sortedShuffled.sort();
        QCOMPARE(sortedShuffled, entries);

        // A long list: every index once (drawing until each has turned up
        // took minutes here).
        const int many = 200000;
        // 200000 indices test both length and uniqueness; seen marks each index, so a repeat or an
        // out-of-range value fails at once.
        randomizer(many - 1, values, random);
        QCOMPARE(values.size(), many);
        std::vector<bool> seen(many);
        for (int v : values) {
            QVERIFY(v >= 0 && v < many && !seen[v]);
            seen[v] = true;
        }
    }

    void reorder_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("first");
        // Rows "ABCDE"; the result spelled out, and where the moved block starts.
        QTest::newRow("up before the target") << QList<int>{3, 4} << 1 << "ADEBC" << 1;
        QTest::newRow("up, scattered") << QList<int>{2, 4} << 0 << "CEABD" << 0;
        // Moving down, the block goes after the target row: A and B follow D, so the block starts
        // at 2.
        QTest::newRow("down after the target") << QList<int>{0, 1} << 3 << "CDABE" << 2;
        QTest::newRow("down onto the last selected") << QList<int>{1, 3} << 3 << "ACBDE" << 2;
        QTest::newRow("one onto itself") << QList<int>{2} << 2 << "ABCDE" << 2;
        // A target between selected rows that is itself unselected: A settles before E, after C,
        // and the block A E starts at 2.
        QTest::newRow("inside the span, unselected") << QList<int>{0, 4} << 2 << "BCAED" << 2;
        QTest::newRow("inside the span, selected") << QList<int>{0, 2, 4} << 2 << "BACED" << 1;
        // A target of -1 stands for a drop below the last row, so B moves to the end and starts at
        // 4.
        QTest::newRow("below the last row") << QList<int>{1} << -1 << "ACDEB" << 4;
        // Any target at or beyond the row count also appends, as the next row with target 5 shows.
        QTest::newRow("past the end") << QList<int>{0, 2} << 9 << "BDEAC" << 3;
        QTest::newRow("at the row count") << QList<int>{0, 2} << 5 << "BDEAC" << 3;
        // With no selection, the order is unchanged and firstSelected is -1.
        QTest::newRow("nothing selected") << QList<int>{} << 2 << "ABCDE" << -1;
    }
    void reorder()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, target);
        QFETCH(QString, expected);
        QFETCH(int, first);
        const QStringList rows = letters(QStringLiteral("ABCDE"));
        // drop.order lists original row indices in their new order, so mapping them through rows
        // spells the result.
        const MediaDrop drop = mediaDrop(int(rows.size()), selected, target);
        QString result;
        for (int row : drop.order)
            result += rows.at(row);
        QCOMPARE(result, expected);
        QCOMPARE(drop.firstSelected, first);
        // selectedCount must equal the number of rows passed in, so duplicates in the selection
        // would change it.
        QCOMPARE(drop.selectedCount, int(selected.size()));
    }

    void listFileRoundTrip_data()
    {
        QTest::addColumn<MediaListEncoding>("encoding");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("plain") << MediaListEncoding::Plain << QByteArray() << QByteArray("\r\n");
        // The marks are the standard byte-order marks: EF BB BF for UTF-8, FF FE for UTF-16
        // little-endian and FE FF for big-endian.
        QTest::newRow("UTF-8 mark") << MediaListEncoding::Utf8Mark << QByteArray("\xEF\xBB\xBF")
                                    << QByteArray("\r\n");
        // In UTF-16 each line end is four bytes, CR and LF each widened to one code unit in the
        // file's byte order.
        QTest::newRow("UTF-16 LE") << MediaListEncoding::Utf16LE << QByteArray("\xFF\xFE")
                                   << QByteArray("\r\0\n\0", 4);
        QTest::newRow("UTF-16 BE") << MediaListEncoding::Utf16BE << QByteArray("\xFE\xFF")
                                   << QByteArray("\0\r\0\n", 4);
    }
    void listFileRoundTrip()
    {
        QFETCH(MediaListEncoding, encoding);
        QFETCH(QByteArray, mark);
        QFETCH(QByteArray, lineEnd);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("OmbrixMediaPlayer.txt"));
        // The list mixes non-ASCII text, a query string with &, an inner empty entry and a Windows
        // path, all of which must come back unchanged.
        const QStringList entries{QStringLiteral("/home/me/My Music/ä €.mp3"),
                                  QStringLiteral("https://v.test/a?b=1&c=2"), QString(),
                                  QStringLiteral("C:\\Media\\clip one.mp4"), QStringLiteral("日本.webm")};
        QString error;
        QVERIFY(writeMediaListFile(path, entries, encoding, &error));
        const QByteArray bytes = readBytes(path);
        QVERIFY(bytes.startsWith(mark));
        // Only one mark is written: no UTF-8 mark may follow the expected one, and a plain file
        // has none at all.
        QVERIFY(!bytes.mid(mark.size()).startsWith("\xEF\xBB\xBF"));
        // Every line, including the last, ends with CRLF in the file's encoding.
        QVERIFY(bytes.endsWith(lineEnd));
        QCOMPARE(detectMediaListEncoding(bytes), encoding);

        const MediaListRead read = readMediaListFile(path);
        QVERIFY(read.ok);
        QCOMPARE(read.entries, entries);
        // Reading reports the encoding it found, so a file written back keeps its original form.
        QCOMPARE(read.encoding, encoding);
    }

    void listFileReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        // CR, LF and CRLF each end a line; the empty line between two CRLFs stays an empty entry.
        QTest::newRow("mixed line ends, inner empty line")
            << QByteArray("a\rb\nc\r\n\r\nd\r\n") << QStringList{"a", "b", "c", "", "d"};
        // A last line without a line end is still read, and a final line end adds no empty entry.
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Bytes that are not valid UTF-8 and carry no mark are read as an 8-bit encoding, so the
        // byte 0xE9 becomes é, and the file is still reported as Plain.
        QTest::newRow("not UTF-8 without a mark")
            << QByteArray("caf\xE9.mp3\r\n") << QStringList{QStringLiteral("café.mp3")};
    }
    void listFileReading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        writeBytes(path, bytes);
        const MediaListRead read = readMediaListFile(path);
        QVERIFY(read.ok);
        QCOMPARE(read.entries, entries);
        QCOMPARE(read.encoding, MediaListEncoding::Plain);
    }

    void listFileFailures()
    {
        QTemporaryDir dir;
        const MediaListRead missing = readMediaListFile(dir.filePath(QStringLiteral("none.txt")));
        QVERIFY(!missing.ok);
        // A failed read names the file in its error text.
        QVERIFY(missing.error.contains(QLatin1String("none.txt")));

        // /proc takes no new files, not even from root.
        const QString path = QStringLiteral("/proc/self/OmbrixMediaPlayer.txt");
        QString error;
        QVERIFY(!writeMediaListFile(path, {"new"}, MediaListEncoding::Plain, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Cannot create file \"") + path + "\". "), qPrintable(error));
        // The prefix "Cannot create file \"" is 20 characters and "\". " is 3 more, so a longer
        // error means a reason follows the path.
        QVERIFY(error.size() > path.size() + 23);
    }
};

QTEST_GUILESS_MAIN(TestMediaRules)
#include "tst_mediarules.moc"
