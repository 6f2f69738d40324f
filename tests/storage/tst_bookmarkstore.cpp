// The bookmarks file: changes are kept across reopening, folders keep their
// order, moves cannot make a loop, and a bookmark file goes in and comes
// out the same.
#include "storage/BookmarkStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Kind = Bookmark::Kind;

namespace {

// Maps each entry to its title, writing "-" for a separator, so one list comparison shows both the
// order and where separators sit. Separators are recognised by their kind, not by an empty title.
QStringList titles(const QList<Bookmark> &entries)
{
    QStringList out;
    for (const Bookmark &b : entries)
        out << (b.kind == Kind::Separator ? QStringLiteral("-") : b.title);
    return out;
}

// Collects each entry's stored position in list order, so a test can check that positions are
// dense after a move, for example 0, 1, 2 with no gap left behind.
QList<int> positions(const QList<Bookmark> &entries)
{
    QList<int> out;
    for (const Bookmark &b : entries)
        out << b.position;
    return out;
}

} // namespace

// QtTest runs each private slot as a separate case. Each case builds its own temporary folder, so
// no case sees another's bookmarks file.
class TestBookmarkStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesAreKeptInOrder()
    {
        QTemporaryDir dir;
        // The ids are declared outside the inner block so they are still usable after the first
        // store is destroyed and the folder is reopened.
        qint64 news = 0, a = 0, b = 0;
        {
            // The inner scope destroys this store before the reopen below, so the later checks can
            // only see what reached the file.
            BookmarkStore store(dir.path());
            QVERIFY2(store.isOpen(), qPrintable(store.errorString()));
            news = store.addFolder(BookmarkStore::TOP_LEVEL, "News");
            a = store.addLink(BookmarkStore::TOP_LEVEL, "A", "https://a.example/");
            QVERIFY(store.addSeparator(BookmarkStore::TOP_LEVEL));
            b = store.addLink(news, "B", "https://b.example/");
            // The add calls return 0 when they refuse, as badEntriesAreRefused shows, so three
            // nonzero ids mean every add was accepted.
            QVERIFY(news && a && b);
            QVERIFY(store.rename(a, "A renamed"));
            QVERIFY(store.isBookmarked("https://a.example/"));
            QVERIFY(!store.isBookmarked("https://c.example/"));
        }
        BookmarkStore reopened(dir.path());
        // The expected order is the order of the add calls. The rename changes the title of A but
        // not its place, and the separator shows as "-".
        QCOMPARE(titles(reopened.children(BookmarkStore::TOP_LEVEL)), (QStringList{"News", "A renamed", "-"}));
        QCOMPARE(titles(reopened.children(news)), QStringList{"B"});
        // After reopening, b must still resolve to an item whose address and parent folder came
        // back from the file.
        QCOMPARE(reopened.item(b)->url, QStringLiteral("https://b.example/"));
        QCOMPARE(reopened.item(b)->parent, news);
    }

    void movesReorderAndRefuseLoops()
    {
        QTemporaryDir dir;
        BookmarkStore store(dir.path());
        const qint64 outer = store.addFolder(BookmarkStore::TOP_LEVEL, "Outer");
        const qint64 inner = store.addFolder(outer, "Inner");
        const qint64 one = store.addLink(BookmarkStore::TOP_LEVEL, "One", "https://1.example/");
        const qint64 two = store.addLink(BookmarkStore::TOP_LEVEL, "Two", "https://2.example/");
        store.addLink(BookmarkStore::TOP_LEVEL, "Three", "https://3.example/");

        // Moving Two to index 0 pushes Outer and One down by one place, giving Two, Outer, One,
        // Three.
        QVERIFY(store.move(two, BookmarkStore::TOP_LEVEL, 0)); // up to the front
        QCOMPARE(titles(store.children(BookmarkStore::TOP_LEVEL)), (QStringList{"Two", "Outer", "One", "Three"}));
        // With no index given, One goes to the end of Inner. The top level then closes the gap, as
        // the positions check 0, 1, 2 shows.
        QVERIFY(store.move(one, inner)); // into a folder, at its end
        QCOMPARE(titles(store.children(BookmarkStore::TOP_LEVEL)), (QStringList{"Two", "Outer", "Three"}));
        QCOMPARE(positions(store.children(BookmarkStore::TOP_LEVEL)), (QList<int>{0, 1, 2}));
        QCOMPARE(titles(store.children(inner)), QStringList{"One"});

        // Outer holds Inner, so putting Outer into Inner would make a loop. The next lines are
        // refused as well: a folder into itself, a link used as a parent, and an unknown id. Each
        // refusal leaves a non-empty errorString.
        QVERIFY(!store.move(outer, inner)); // into its own folder
        QVERIFY(!store.move(outer, outer));
        QVERIFY(!store.move(two, one));     // a link is no folder
        QVERIFY(!store.move(9999, BookmarkStore::TOP_LEVEL));
        QVERIFY(!store.errorString().isEmpty());
        // After all four refused moves, Outer is still at the top level, so a refused move changes
        // nothing.
        QCOMPARE(store.item(outer)->parent, BookmarkStore::TOP_LEVEL);

        // folders pairs each folder with a number. Inner, which sits inside Outer, comes second
        // with the number 1.
        const QList<std::pair<Bookmark, int>> folders = store.folders();
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders[1].first.title, QStringLiteral("Inner"));
        QCOMPARE(folders[1].second, 1);

        // A folder goes with everything in it.
        QVERIFY(store.remove(outer));
        // Removing Outer also takes Inner and the link inside Inner. That link's address stops
        // counting as bookmarked, and a second remove of the same id fails.
        QVERIFY(!store.item(inner));
        QVERIFY(!store.item(one));
        QVERIFY(!store.isBookmarked("https://1.example/"));
        QVERIFY(!store.remove(outer));
    }

    void badEntriesAreRefused()
    {
        QTemporaryDir dir;
        BookmarkStore store(dir.path());
        const qint64 link = store.addLink(BookmarkStore::TOP_LEVEL, "L", "https://l.example/");
        // An address of only spaces, a link used as a parent and an unknown parent all return 0.
        // Renaming an unknown id fails too. Only the first link is left at the top level.
        QCOMPARE(store.addLink(BookmarkStore::TOP_LEVEL, "no address", "  "), 0);
        QCOMPARE(store.addLink(link, "into a link", "https://x.example/"), 0);
        QCOMPARE(store.addFolder(12345, "into nothing"), 0);
        QVERIFY(!store.rename(12345, "x"));
        QCOMPARE(store.children(BookmarkStore::TOP_LEVEL).size(), 1);
    }

    void searchFindsTitlesAndAddresses()
    {
        QTemporaryDir dir;
        BookmarkStore store(dir.path());
        const qint64 f = store.addFolder(BookmarkStore::TOP_LEVEL, "Kitchen");
        store.addLink(f, "Ünïcödé Recipes", "https://food.example/");
        store.addLink(BookmarkStore::TOP_LEVEL, "Weather", "https://forecast.example/recipes");
        store.addLink(BookmarkStore::TOP_LEVEL, "100% sure", "https://percent.example/");
        // Searching "RECIPES" finds one title and one address regardless of case. The next line
        // folds non-ASCII case too, "%" matches only literally, and the folder named Kitchen is
        // never a result.
        QCOMPARE(titles(store.search("RECIPES")), (QStringList{"Ünïcödé Recipes", "Weather"}));
        QCOMPARE(titles(store.search("ünïcödé")), QStringList{"Ünïcödé Recipes"});
        QCOMPARE(titles(store.search("%")), QStringList{"100% sure"});
        QVERIFY(store.search("kitchen").isEmpty()); // folders are not results
    }

    void bookmarkFileGoesInAndComesOutTheSame()
    {
        // QFINDTESTDATA locates the fixture relative to the test source or build folder, and the
        // open must succeed before anything is read.
        QFile file(QFINDTESTDATA("pagerules/fixtures/bookmarks-export.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // read parses the exported file into nodes, and ok must hold before they are imported.
        const BookmarkFile::Reading reading = BookmarkFile::read(file.readAll());
        QVERIFY(reading.ok());

        QTemporaryDir dir;
        {
            BookmarkStore store(dir.path());
            // The import happens in an inner scope and the store is closed. The reopened store
            // must then export exactly the nodes that were read, and writing those out and reading
            // them again must also give the same nodes.
            QVERIFY2(store.importNodes(BookmarkStore::TOP_LEVEL, reading.nodes), qPrintable(store.errorString()));
        }
        BookmarkStore reopened(dir.path());
        QCOMPARE(reopened.exportNodes(), reading.nodes);
        const BookmarkFile::Reading again = BookmarkFile::read(BookmarkFile::write(reopened.exportNodes()));
        QCOMPARE(again.nodes, reading.nodes);

        // A second import adds after the first, leaving it as it was.
        QVERIFY(reopened.importNodes(BookmarkStore::TOP_LEVEL, reading.nodes));
        const std::vector<BookmarkNode> twice = reopened.exportNodes();
        // A second import doubles the node count, and the second half equals the fixture. So the
        // new nodes come after the first import and the first import is unchanged.
        QCOMPARE(twice.size(), reading.nodes.size() * 2);
        // The unsigned size is cast to a signed offset so it can be added to the iterator.
        QCOMPARE(std::vector<BookmarkNode>(twice.begin() + qsizetype(reading.nodes.size()), twice.end()), reading.nodes);
    }

    void unreadableFileIsReportedAndLeftAlone()
    {
        QTemporaryDir dir;
        // Junk bytes are written under the store's own file name. Opening must fail with an error,
        // adds must return 0, export must be empty, and the file's bytes must stay exactly as
        // written.
        const QByteArray junk("this is not an SQLite database, and it stays as it is\n");
        {
            QFile file(dir.filePath(BookmarkStore::FILE_NAME));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }
        BookmarkStore store(dir.path());
        QVERIFY(!store.isOpen());
        QVERIFY(!store.errorString().isEmpty());
        QCOMPARE(store.addLink(BookmarkStore::TOP_LEVEL, "x", "https://x.example/"), 0);
        QVERIFY(store.exportNodes().empty());
        QFile file(dir.filePath(BookmarkStore::FILE_NAME));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), junk);
    }
};

// QTEST_GUILESS_MAIN gives a main with a QCoreApplication and no GUI. The moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestBookmarkStore)
#include "tst_bookmarkstore.moc"
