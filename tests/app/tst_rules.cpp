// The main window's plain rules: command line, tab placement, closing order,
// home pages and the new-window script.
#include "app/CommandLine.h"
#include "pagerules/HomePages.h"
#include "pagerules/MakerSite.h"
#include "app/NewWindowScript.h"
#include "app/TabPlacement.h"
#include "engine/EngineBootstrap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtTest>

// Pins the main window's decision functions with Qt Test. Each rule has a _data method that builds
// a table of named rows, and a matching slot that fetches one row's columns with QFETCH and
// compares the function's result, so Qt Test runs that slot once per row. Enum kinds go through
// the tables as int and are cast back before comparing. One case changes the maker site's base
// address and sets it back before finishing; the others call free functions with plain values.
class TestRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startAddress_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // No arguments, one empty argument and two arguments all give an empty start address, so
        // only a single non-empty argument is used.
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("empty") << QStringList{QString()} << QString();
        QTest::newRow("two") << QStringList{"http://a.test/", "b"} << QString();
        // An address with a scheme comes back exactly as given, spaces and query included, and the
        // scheme check ignores letter case.
        QTest::newRow("address kept") << QStringList{"https://a.test/x?q=1 2"}
                                      << "https://a.test/x?q=1 2";
        QTest::newRow("http in any case") << QStringList{"HtTp://A.test"} << "HtTp://A.test";
        // This row pins that a local path containing http comes back unchanged rather than as a
        // file address.
        QTest::newRow("http inside a path") << QStringList{"/srv/httpdocs/index.html"}
                                            << "/srv/httpdocs/index.html";
        QTest::newRow("path") << QStringList{"/home/me/My Page ä.html"}
                              << "file:///home/me/My Page ä.html";
    }
    void startAddress()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(startAddressFromArguments(arguments), expected);
    }

    void relativePathBecomesAbsolute()
    {
        // A relative name becomes an absolute file address; only the prefix and the last segment
        // are checked, not the directory in between.
        const QString address = startAddressFromArguments({"page.html"});
        QVERIFY(address.startsWith("file:///"));
        QVERIFY(address.endsWith("/page.html"));
    }

    void commandLineRequest_data()
    {
        using Kind = CommandLineRequest::Kind;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refused");
        // A single leading dash is not an option, so a file such as -notes.html and a toolkit
        // option such as -platform offscreen fall through to browsing.
        QTest::newRow("none") << QStringList{} << int(Kind::Browse) << QString();
        QTest::newRow("address") << QStringList{"https://a.test/?x=--y"} << int(Kind::Browse) << QString();
        QTest::newRow("file with one dash") << QStringList{"-notes.html"} << int(Kind::Browse) << QString();
        QTest::newRow("toolkit option") << QStringList{"-platform", "offscreen"} << int(Kind::Browse)
                                        << QString();
        QTest::newRow("help") << QStringList{"--help"} << int(Kind::Help) << QString();
        QTest::newRow("version") << QStringList{"--version"} << int(Kind::Version) << QString();
        // Scanning goes past toolkit options with their values and past addresses, so --version or
        // --help still counts later in the list.
        QTest::newRow("after toolkit option") << QStringList{"-platform", "offscreen", "--version"}
                                              << int(Kind::Version) << QString();
        QTest::newRow("after an address") << QStringList{"http://a.test/", "--help"} << int(Kind::Help)
                                          << QString();
        // Any other text with two dashes is refused and echoed in refused, including engine
        // switches, --platform, an option with =value and a bare --.
        QTest::newRow("unknown") << QStringList{"--bogus"} << int(Kind::Refuse) << "--bogus";
        QTest::newRow("engine switch naming http") << QStringList{"--http-proxy=x"} << int(Kind::Refuse)
                                                   << "--http-proxy=x";
        QTest::newRow("engine arguments") << QStringList{"--webEngineArgs", "--no-sandbox"}
                                          << int(Kind::Refuse) << "--webEngineArgs";
        QTest::newRow("toolkit option with two dashes") << QStringList{"--platform", "offscreen"}
                                                        << int(Kind::Refuse) << "--platform";
        QTest::newRow("option with a value") << QStringList{"--version=2"} << int(Kind::Refuse)
                                             << "--version=2";
        QTest::newRow("end of options") << QStringList{"--", "page.html"} << int(Kind::Refuse) << "--";
        // The first refusable option decides, so a later --help does not rescue the line.
        QTest::newRow("first decides") << QStringList{"--bogus", "--help"} << int(Kind::Refuse)
                                       << "--bogus";
    }
    void commandLineRequest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, refused);
        const CommandLineRequest request = ::commandLineRequest(arguments);
        // Kinds are compared as int because the table column holds them as int.
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.refused, refused);
    }

    // What goes to a second copy is never refused there, whatever the address box held.
    void secondCopyArgumentsAreNeverOptions()
    {
        // The texts include a leading space and a single-dash option; each must still come back
        // from argumentsForSecondCopy as a plain browse request.
        for (const QString &text : {"--help", "--bogus", " --version", "-x", "page.html"}) {
            const QStringList arguments = argumentsForSecondCopy(text);
            QVERIFY2(::commandLineRequest(arguments).kind == CommandLineRequest::Kind::Browse,
                     qPrintable(text));
        }
    }

    void requestedTabPlacement_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<bool>("nextToCurrent");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("activate");
        // Startup appends at count - 1 even with next-to-current on; count already includes the
        // new tab, so the first tab lands at 0.
        QTest::newRow("first tab") << true << true << -1 << 1 << 0 << true;
        QTest::newRow("startup appends") << true << true << 0 << 3 << 2 << true;
        QTest::newRow("appended") << false << false << 0 << 3 << 2 << true;
        // Otherwise the tab goes right after the active one, at active + 1, and every row here
        // activates it.
        QTest::newRow("next to active") << false << true << 0 << 3 << 1 << true;
        QTest::newRow("active was last") << false << true << 1 << 3 << 2 << true;
    }
    void requestedTabPlacement()
    {
        QFETCH(bool, startup);
        QFETCH(bool, nextToCurrent);
        QFETCH(int, active);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(bool, activate);
        const TabPlacement p = placeRequestedTab(startup, nextToCurrent, active, count);
        QCOMPARE(p.index, index);
        QCOMPARE(p.activate, activate);
    }

    void newWindowTabPlacement_data()
    {
        QTest::addColumn<bool>("contextMenu");
        QTest::addColumn<bool>("nextToCurrent");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("activate");
        // count includes the new tab, already appended at count - 1.
        QTest::newRow("menu, next") << true << true << 0 << 3 << 1 << false;
        QTest::newRow("menu, not next") << true << true << 3 << 4 << 3 << false;
        QTest::newRow("menu, appended") << true << false << 0 << 3 << 2 << false;
        QTest::newRow("page, next") << false << true << 0 << 3 << 1 << true;
        // When the active index already equals the new tab's slot, count - 1, the tab stays there
        // and is not activated, even for a page request.
        QTest::newRow("page, not next") << false << true << 3 << 4 << 3 << false;
        QTest::newRow("page, appended") << false << false << 0 << 3 << 2 << true;
    }
    void newWindowTabPlacement()
    {
        QFETCH(bool, contextMenu);
        QFETCH(bool, nextToCurrent);
        QFETCH(int, active);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(bool, activate);
        const TabPlacement p = placeNewWindowTab(contextMenu, nextToCurrent, active, count);
        QCOMPARE(p.index, index);
        QCOMPARE(p.activate, activate);
    }

    void activeAfterClose_data()
    {
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("expected");
        // closed and active are indices before the close and remaining counts the tabs left;
        // closing active tab 1 keeps index 1, now its right neighbour, while closing the active
        // last tab 3 falls back to 2.
        QTest::newRow("active closed: right neighbour") << 1 << 1 << 3 << 1;
        QTest::newRow("active last closed: new last") << 3 << 3 << 3 << 2;
        // A close left of the active tab shifts it down by one, 2 to 1; a close to its right, or
        // with no active tab (-1), leaves the index as it was.
        QTest::newRow("left of active: same tab") << 0 << 2 << 3 << 1;
        QTest::newRow("right of active: unchanged") << 3 << 1 << 3 << 1;
        QTest::newRow("no active tab") << 0 << -1 << 2 << -1;
    }
    void activeAfterClose()
    {
        QFETCH(int, closed);
        QFETCH(int, active);
        QFETCH(int, remaining);
        QFETCH(int, expected);
        QCOMPARE(activeIndexAfterClose(closed, active, remaining), expected);
    }

    void stepToNextWraps()
    {
        // Stepping past the last index wraps to 0, and with no tabs the result is -1.
        QCOMPARE(nextTabIndex(0, 3), 1);
        QCOMPARE(nextTabIndex(2, 3), 0);
        QCOMPARE(nextTabIndex(-1, 0), -1);
    }

    void homePages_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<int>("entry");
        // Every index below HOME_PAGE_COUNT maps to its own entry.
        for (int i = 0; i < HOME_PAGE_COUNT; ++i)
            QTest::addRow("index %d", i) << qint64(i) << i;
        // -1, 7 and 2^31 all map to entry 4; the column is qint64 so 2^31, which does not fit a
        // 32-bit int, reaches homePageAddress as written.
        QTest::newRow("-1") << qint64(-1) << 4;
        QTest::newRow("7") << qint64(7) << 4;
        QTest::newRow("2^31") << qint64(2147483648LL) << 4;
    }
    void homePages()
    {
        QFETCH(qint64, index);
        QFETCH(int, entry);
        QCOMPARE(homePageAddress(index), homePageEntry(entry).address);
    }

    void homePagesAreDistinctAndFollowTheSite()
    {
        QSet<QString> seen;
        for (int i = 0; i < HOME_PAGE_COUNT; ++i)
            seen.insert(homePageAddress(i));
        // Equal sizes mean no two indices share an address.
        QCOMPARE(seen.size(), HOME_PAGE_COUNT);
        const QString old = MakerSite::baseUrl();
        // Entry 4's address must follow whatever base the maker site has; the old base is put back
        // afterwards for the other cases.
        MakerSite::setBaseUrl("http://127.0.0.1:9");
        QVERIFY(homePageAddress(4).startsWith("http://127.0.0.1:9/"));
        MakerSite::setBaseUrl(old);
    }

    void newWindowScriptQuotesTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "https://a.test/";
        // The rows carry a double quote that would end a naive string literal, a backslash, a
        // newline and U+2028.
        QTest::newRow("double quote") << "https://a.test/\");alert(1);(\"";
        QTest::newRow("backslash and newline") << "https://a.test/\\\n\u2028";
    }
    void newWindowScriptQuotesTheAddress()
    {
        QFETCH(QString, address);
        const QString script = newWindowScript(address);
        const QString prefix = "var hgt=window.screen.height - 165;var wdt=(window.screen.width/2)-608;window.open(";
        QVERIFY(script.startsWith(prefix));
        const QString suffix = ",\"_blank\",\"toolbar=yes,scrollbars=yes,resizable=yes,top=40,left=\"+wdt+\",width=1200,height=\"+hgt)";
        QVERIFY(script.endsWith(suffix));
        // The text between the fixed prefix and suffix must be one JSON string literal; wrapping
        // it in brackets lets QJsonDocument parse it, and it must decode back to the exact
        // address.
        const QString literal = script.mid(prefix.size(), script.size() - prefix.size() - suffix.size());
        const QJsonDocument doc = QJsonDocument::fromJson(("[" + literal + "]").toUtf8());
        QVERIFY(doc.isArray());
        QCOMPARE(doc.array().at(0).toString(), address);
    }

    void engineSwitchesFollowTheOptions()
    {
        EngineOptions defaults;
        // Defaults leave the GPU on, turn background networking off, keep web security and allow
        // insecure localhost; true as the second argument gives preferredColorScheme=0.
        const QStringList d = engineSwitches(defaults, true);
        QVERIFY(!d.contains("--disable-gpu"));
        QVERIFY(d.contains("--disable-background-networking"));
        QVERIFY(!d.contains("--disable-web-security"));
        QVERIFY(d.contains("--allow-insecure-localhost"));
        QVERIFY(d.contains("--blink-settings=preferredColorScheme=0"));

        EngineOptions flipped;
        flipped.enableGPU = false;
        flipped.disableBackgroundNetworking = false;
        flipped.disableWebSecurity = true;
        flipped.allowInsecureLocalhost = false;
        // Flipping each option reverses its switch, and false as the second argument gives
        // preferredColorScheme=1.
        const QStringList f = engineSwitches(flipped, false);
        QVERIFY(f.contains("--disable-gpu"));
        QVERIFY(!f.contains("--disable-background-networking"));
        QVERIFY(f.contains("--disable-web-security"));
        QVERIFY(!f.contains("--allow-insecure-localhost"));
        QVERIFY(f.contains("--blink-settings=preferredColorScheme=1"));
    }
};

// Creates a QCoreApplication rather than a QApplication before running the cases.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
