// The bookmark file every browser exchanges: a hand-made export in the common
// format (folders, separators, quotes, ampersands, non-ASCII titles) reads
// into the right tree, and what the browser writes reads back the same.
#include "pagerules/BookmarkFile.h"

#include <QFile>
#include <QTest>

#include <functional>

using Kind = BookmarkNode::Kind;

namespace {

// Builds a link node by brace order (kind, title, address, date, children); a date left at 0
// compares equal only to a reading that also ends with date 0.
BookmarkNode entry(const QString &title, const QString &url, qint64 date = 0)
{
    return {Kind::Link, title, url, date, {}};
}

// Builds a folder node with no address. Children are moved in, so the expected tree is nested as
// written.
BookmarkNode folder(const QString &title, qint64 date, std::vector<BookmarkNode> children)
{
    return {Kind::Folder, title, {}, date, std::move(children)};
}

// A separator has no title, address or date, so every separator read must come back with all three
// empty to compare equal.
BookmarkNode separator()
{
    return {Kind::Separator, {}, {}, 0, {}};
}

// The tree the fixture holds.
std::vector<BookmarkNode> fixtureTree()
{
    // Must match the fixture file node for node, dates included. The last entry gives no date, so
    // it expects 0. Its title holds the literal text "&amp;", which the write test expects to be
    // escaped again.
    return {
        folder(QStringLiteral("Bookmarks bar"), 1700000000,
               {entry(QStringLiteral("Debian — The Universal Operating System"), "https://www.debian.org/", 1700000001),
                entry(QStringLiteral("Q&A: \"quotes\" & <angles> 'single'"),
                     "https://example.org/search?q=fish&chips=1&x=%22y%22", 1700000002),
                separator(),
                folder(QStringLiteral("Ünïcödé Ordner – 日本語"), 1700000003,
                       {entry(QStringLiteral("Zürich 🚀 Straße"), QStringLiteral("https://zürich.example/straße"), 1700000005),
                        folder("Empty", 1700000006, {})})}),
        entry("The Linux Kernel Archives", "https://www.kernel.org/", 1700000007),
        separator(),
        folder("Other bookmarks", 1700000009, {entry("single-quoted &amp; address", "http://127.0.0.1:8080/a b")}),
    };
}

// Yields an empty array if the file is not found or will not open, which the first test checks
// before reading, so a missing fixture fails there and not as a parse error.
QByteArray fixture()
{
    QFile file(QFINDTESTDATA("pagerules/fixtures/bookmarks-export.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBookmarkFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportOfAnotherBrowserReadsIntoItsTree()
    {
        const QByteArray data = fixture();
        QVERIFY(!data.isEmpty());
        const BookmarkFile::Reading reading = BookmarkFile::read(data);
        // QVERIFY2 prints the reader's own error text when the reading fails.
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        // Compares the whole tree at once through BookmarkNode's equality: kinds, titles,
        // addresses, dates and children at every depth.
        QCOMPARE(reading.nodes, fixtureTree());
        // linkCount counts links at any depth and skips folders and separators: Debian, Q&A,
        // Zürich, kernel and the loopback address make 5.
        QCOMPARE(BookmarkFile::linkCount(reading.nodes), 5);
    }

    void writtenFileReadsBackTheSame()
    {
        const std::vector<BookmarkNode> tree = fixtureTree();
        const QByteArray written = BookmarkFile::write(tree);
        QVERIFY(written.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
        QVERIFY(written.contains("charset=UTF-8"));
        // Outside text becomes text: no title or address adds a tag or ends an attribute.
        QVERIFY(written.contains("Q&amp;A: &quot;quotes&quot; &amp; &lt;angles&gt; &#39;single&#39;"));
        // Ampersands inside HREF are escaped too, while the already percent-encoded %22 is left as
        // it is.
        QVERIFY(written.contains("HREF=\"https://example.org/search?q=fish&amp;chips=1&amp;x=%22y%22\""));
        // The title's literal "&amp;" must be escaped once more, or reading back would decode it
        // to a bare "&".
        QVERIFY(written.contains("single-quoted &amp;amp; address"));
        QVERIFY(!written.contains("<angles>"));
        // A balance check only: equal counts of opening and closing lists, not their order.
        QCOMPARE(written.count("<DL>"), written.count("</DL>"));
        const BookmarkFile::Reading reading = BookmarkFile::read(written);
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        QCOMPARE(reading.nodes, tree);
        // And once more: writing what was read gives the same bytes.
        QCOMPARE(BookmarkFile::write(reading.nodes), written);
    }

    void hostileTitlesStayText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        // The title tries to close the link and list and open a new entry; the address tries to
        // end its attribute and open a script element.
        QTest::newRow("tag break") << "</A></DL><DT><A HREF=\"javascript:alert(1)\">x" << "https://a.example/\"><script>";
        QTest::newRow("line breaks") << "one\ntwo\r\nthree" << "https://a.example/";
        QTest::newRow("entity look-alikes") << "&amp; &#60; &bogus; &" << "https://a.example/?a=1&amp;b=2";
        QTest::newRow("comment start") << "<!-- not a comment" << "https://a.example/--><!--";
    }
    void hostileTitlesStayText()
    {
        QFETCH(QString, title);
        QFETCH(QString, url);
        // A sibling entry follows the hostile folder, so a title that ended the folder's list
        // early would move "after" and break the comparison.
        const std::vector<BookmarkNode> tree{folder("F", 0, {entry(title, url)}), entry("after", "https://b.example/")};
        const BookmarkFile::Reading reading = BookmarkFile::read(BookmarkFile::write(tree));
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        QCOMPARE(reading.nodes, tree);
    }

    // The expected tree drops the anchor with no href, turns the lower-case hr into a separator,
    // and gives the unquoted entry date 0 because add_date=x is not a number.
    void looseFilesStillRead()
    {
        // No header, lower-case tags, an unescaped "<" in a title, a missing
        // end of list: what is there comes in.
        const BookmarkFile::Reading reading = BookmarkFile::read(
            "<dl><dt><h3>Folder</h3><dl><dt><a href=\"https://a.example/\">a < b</a>"
            "<dt><a>no address</a><hr></dl><dt><a href=https://b.example/ add_date=x>B</a>");
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        QCOMPARE(reading.nodes, (std::vector<BookmarkNode>{
                                    folder("Folder", 0, {entry("a < b", "https://a.example/"), separator()}),
                                    entry("B", "https://b.example/")}));
    }

    // A line between a folder's heading and its list: the list's entries
    // are kept (in the enclosing list), never hung below the separator
    // where no menu, page or export would show them.
    void separatorAfterFolderHeadingKeepsTheEntries()
    {
        const BookmarkFile::Reading reading
            = BookmarkFile::read("<DL><DT><H3>F</H3><HR><DL><DT><A HREF=\"https://x.example/\">x</A></DL></DL>");
        QVERIFY2(reading.ok(), qPrintable(reading.error));
        // The folder stays empty, and the separator and the link both sit at top level beside it.
        QCOMPARE(reading.nodes, (std::vector<BookmarkNode>{folder("F", 0, {}), separator(), entry("x", "https://x.example/")}));
        // The repaired shape must also survive a write and a second read unchanged.
        QCOMPARE(BookmarkFile::read(BookmarkFile::write(reading.nodes)).nodes, reading.nodes);
    }

    void characterReferencesAreDecodedWithinTheirLength_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("read");
        QTest::newRow("named") << "a &amp; b &lt;c&gt;" << "a & b <c>";
        QTest::newRow("numeric") << "&#233;&#xE9;&#X1F680;" << QString::fromUtf8("éé🚀");
        // Ten digits after "&#" still decode; one more digit makes the reader leave the whole
        // reference as text.
        QTest::newRow("longest length") << "&#0000000233;" << QString::fromUtf8("é");
        QTest::newRow("one too long") << "&#00000000233;" << "&#00000000233;";
        QTest::newRow("no semicolon") << "fish & chips" << "fish & chips";
        QTest::newRow("semicolon far behind") << "& then much later;" << "& then much later;";
        QTest::newRow("unknown name") << "&bogus; &amp" << "&bogus; &amp";
        // U+D800 is a lone surrogate, not a character, so it is kept as the literal text.
        QTest::newRow("surrogate number") << "&#xD800;" << "&#xD800;";
        // Every "&" of a long run is looked at once: a run that took seconds
        // before reads at once (and must come back whole).
        QTest::newRow("run of ampersands") << QString(256 * 1024, QLatin1Char('&')) + ";"
                                           << QString(256 * 1024, QLatin1Char('&')) + ";";
    }
    void characterReferencesAreDecodedWithinTheirLength()
    {
        QFETCH(QString, title);
        QFETCH(QString, read);
        const BookmarkFile::Reading reading
            = BookmarkFile::read("<DL><DT><A HREF=\"https://x.example/\">" + title.toUtf8() + "</A></DL>");
        // Exactly one node: whatever the title holds, it must not split or end the entry.
        QCOMPARE(reading.nodes.size(), size_t(1));
        QCOMPARE(reading.nodes[0].title, read);
    }

    void notABookmarkFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("https://a.example/\nhttps://b.example/\n");
        QTest::newRow("web page") << QByteArray("<html><body><a href=\"https://a.example/\">a</a></body></html>");
        // "<DL><p>" plus MAX_BYTES spaces is 7 bytes over the limit, while still starting like a
        // bookmark file.
        QTest::newRow("over 64 MB") << QByteArray("<DL><p>").append(QByteArray(BookmarkFile::MAX_BYTES, ' '));
    }
    void notABookmarkFileIsRefused()
    {
        QFETCH(QByteArray, data);
        const BookmarkFile::Reading reading = BookmarkFile::read(data);
        QVERIFY(!reading.ok());
        // Refusal yields no nodes at all, never a partial tree.
        QVERIFY(reading.nodes.empty());
    }

    void deepNestingIsCapped()
    {
        QByteArray data = "<DL>";
        // Opens 500 folders, one inside the next, and closes none of them.
        for (int i = 0; i < 500; ++i)
            data += "<DT><H3>f</H3><DL>";
        data += "<DT><A HREF=\"https://deep.example/\">deep</A>";
        const BookmarkFile::Reading reading = BookmarkFile::read(data);
        // Too deep is not a refusal: the reading succeeds and the link survives.
        QVERIFY(reading.ok());
        QCOMPARE(BookmarkFile::linkCount(reading.nodes), 1);
        // The folders below the cap sit side by side in the deepest one kept.
        const std::function<int(const std::vector<BookmarkNode> &)> depthOf = [&](const std::vector<BookmarkNode> &nodes) {
            // A list with no folders has depth 0; each folder adds 1 to the deepest of its
            // children, so one top-level folder with no subfolders gives 1.
            int deepest = 0;
            for (const BookmarkNode &node : nodes)
                if (node.kind == Kind::Folder)
                    deepest = std::max(deepest, 1 + depthOf(node.children));
            return deepest;
        };
        QCOMPARE(depthOf(reading.nodes), BookmarkFile::MAX_DEPTH + 1);
    }
};

// Creates a QCoreApplication with no GUI before running the slots.
QTEST_GUILESS_MAIN(TestBookmarkFile)
#include "tst_bookmarkfile.moc"
