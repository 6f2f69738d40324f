/*
 * Checks the pure rules behind navigation: the search prefix made from a page and from the maker's
 * site root, how text typed in the box becomes either an address or a search, which page a new tab
 * opens, which loading picture is shown, and how a local file becomes a box text and an address.
 * Each case calls one NavigationRules function and compares its result, with no browser running.
 * The prefix test swaps MakerSite's global base address and puts it back before comparing. The
 * file tests create real files in a temporary folder, since only existing files are accepted.
 */
#include "pagerules/MakerSite.h"
#include "pagerules/NavigationRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace NavigationRules;

namespace {
// The prefix passed to go in each typed-text row; a search target is this followed by the raw
// text.
const QString PREFIX = QStringLiteral("https://search.example/#gsc.tab=0&gsc.sort=&gsc.q=");
}

class TestNavigationRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchPrefixAddsTheFragmentToThePage_data();
    void searchPrefixAddsTheFragmentToThePage();
    void vurdleSearchPrefixUsesTheRootOfTheMakersSite();
    void goTurnsTextIntoAnAddressOrASearch_data();
    void goTurnsTextIntoAnAddressOrASearch();
    void newTabShowsTheInterludePageOnceAfterADialogCommand();
    void loadingPictureFollowsTheTheme();
    void localFileTargetNeedsAnExistingFile_data();
    void localFileTargetNeedsAnExistingFile();
    void localFileTargetShowsThePathRawButNavigatesEncoded_data();
    void localFileTargetShowsThePathRawButNavigatesEncoded();
};

void TestNavigationRules::searchPrefixAddsTheFragmentToThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("with slash") << "https://search.example/" << PREFIX;
    // A page without its slash gets one before the fragment, so both rows give the same prefix.
    QTest::newRow("without slash") << "https://search.example" << PREFIX;
    QTest::newRow("loopback test server")
        << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080/#gsc.tab=0&gsc.sort=&gsc.q=";
}

void TestNavigationRules::searchPrefixAddsTheFragmentToThePage()
{
    QFETCH(QString, page);
    QFETCH(QString, prefix);
    QCOMPARE(searchPrefix(page), prefix);
}

void TestNavigationRules::vurdleSearchPrefixUsesTheRootOfTheMakersSite()
{
    const QString original = MakerSite::baseUrl();
    MakerSite::setBaseUrl(QStringLiteral("http://127.0.0.1:4711/some/folder/"));
    const QString prefix = vurdleSearchPrefix();
    // The global base address is restored before the comparison, so a failing compare cannot leave
    // it changed for later tests.
    MakerSite::setBaseUrl(original);
    // The base address's path "/some/folder/" is dropped; only scheme, host and port stay.
    QCOMPARE(prefix, QStringLiteral("http://127.0.0.1:4711/#gsc.tab=0&gsc.sort=&gsc.q="));
}

void TestNavigationRules::goTurnsTextIntoAnAddressOrASearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target");

    QTest::newRow("http address") << "http://example.com/a" << "http://example.com/a";
    QTest::newRow("https address") << "https://example.com/?q=1" << "https://example.com/?q=1";
    QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.COM" << "HTTPS://EXAMPLE.COM";
    QTest::newRow("mixed-case scheme") << "Http://example.com" << "Http://example.com";
    QTest::newRow("engine page") << "edge://history" << "edge://history";
    QTest::newRow("engine page in capitals") << "EDGE://FLAGS" << "EDGE://FLAGS";
    QTest::newRow("phrase starting with edge") << "edge detection" << "edge detection";
    QTest::newRow("bare host name searches")
        << "example.com" << PREFIX + "example.com";
    // The typed text is not trimmed, so a leading space keeps it from being taken as an address.
    QTest::newRow("leading space makes a search")
        << " https://example.com" << PREFIX + " https://example.com";
    QTest::newRow("scheme without slashes searches") << "http:example" << PREFIX + "http:example";
    QTest::newRow("ftp searches") << "ftp://host/file" << PREFIX + "ftp://host/file";
    QTest::newRow("javascript searches") << "javascript:alert(1)" << PREFIX + "javascript:alert(1)";
    // An empty box gives the bare prefix.
    QTest::newRow("empty box") << "" << PREFIX;
    // The text is appended unencoded: spaces, "&", "%" and "#" stay as typed.
    QTest::newRow("spaces and ampersand unencoded")
        << "cats & dogs  here" << PREFIX + "cats & dogs  here";
    QTest::newRow("percent and hash unencoded") << "100% #1" << PREFIX + "100% #1";
    QTest::newRow("trailing space kept") << "news " << PREFIX + "news ";
}

void TestNavigationRules::goTurnsTextIntoAnAddressOrASearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QCOMPARE(go(typed, PREFIX), target);
    // isTypedAddress must agree with go: true exactly when go returns the text unchanged and the
    // text is not empty.
    QCOMPARE(isTypedAddress(typed), target == typed && !typed.isEmpty());
}

void TestNavigationRules::newTabShowsTheInterludePageOnceAfterADialogCommand()
{
    const QString interlude = QStringLiteral("https://maker.example/interlude.html");
    const QString home = QStringLiteral("https://maker.example/home.html");

    const NewTabTarget afterDialog = newTabTarget(true, interlude, home);
    QCOMPARE(afterDialog.address, interlude);
    // The caller is told to clear its flag, which is what makes the interlude page show only once.
    QVERIFY(afterDialog.clearShowDummyPage);

    const NewTabTarget plain = newTabTarget(false, interlude, home);
    QCOMPARE(plain.address, home);
    // Without the flag the home page opens and nothing is to be cleared.
    QVERIFY(!plain.clearShowDummyPage);
}

void TestNavigationRules::loadingPictureFollowsTheTheme()
{
    QCOMPARE(loadingPicture(true), LoadingPicture::Dark);
    QCOMPARE(loadingPicture(false), LoadingPicture::Light);
}

void TestNavigationRules::localFileTargetNeedsAnExistingFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty name") << QString();
    QTest::newRow("missing file") << QStringLiteral("no such file.html");
    // "." names the temporary folder, which exists but is not a file.
    QTest::newRow("folder") << QStringLiteral(".");
}

void TestNavigationRules::localFileTargetNeedsAnExistingFile()
{
    QFETCH(QString, name);
    // The folder and the files made in it are removed when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // An empty name stays empty instead of being joined to the folder, which would name the
    // existing folder itself.
    const QString path = name.isEmpty() ? name : dir.filePath(name);
    QVERIFY(!localFileTarget(path).has_value());
}

void TestNavigationRules::localFileTargetShowsThePathRawButNavigatesEncoded_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("page.html");
    QTest::newRow("space") << QStringLiteral("my page.txt");
    QTest::newRow("hash") << QStringLiteral("part#2.html");
    QTest::newRow("question mark") << QStringLiteral("what?.pdf");
    // "%20" in a file name is literal text, not an encoded space.
    QTest::newRow("percent sequence") << QStringLiteral("100%20done.txt");
    QTest::newRow("non-latin") << QStringLiteral("Übersicht ü.htm");
}

void TestNavigationRules::localFileTargetShowsThePathRawButNavigatesEncoded()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const auto target = localFileTarget(path);
    QVERIFY(target.has_value());
    QCOMPARE(target->boxText, QStringLiteral("file://") + path);
    QVERIFY(target->url.isLocalFile());
    QCOMPARE(target->url.toLocalFile(), path);
    // What the engine receives must parse back to the very same file.
    QCOMPARE(QUrl(target->url.toString(QUrl::FullyEncoded)).toLocalFile(), path);
}

QTEST_GUILESS_MAIN(TestNavigationRules)
#include "tst_navigationrules.moc"
