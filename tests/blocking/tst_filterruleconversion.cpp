// Turning Adblock-style filter rules into plain block-list fragments, and the
// default block list built from the filter lists Debian ships.
#include "blocking/BlockListFile.h"
#include "blocking/FilterRuleConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace FilterRuleConversion;

class TestFilterRuleConversion : public QObject
{
    Q_OBJECT

private slots:
    // An empty fragment means the rule yields nothing. Leading "||" and a final "^" are stripped,
    // and the host is lowercased while the path keeps its case.
    void convertsOnlyPlainSubstringRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("fragment"); // empty: the rule is dropped
        QTest::newRow("host anchor") << "||ads.example.com^" << "ads.example.com";
        QTest::newRow("host in capitals") << "||AdServer.Example.NET^" << "adserver.example.net";
        QTest::newRow("host and path") << "||cdn.example.org/ads/Banner.js" << "cdn.example.org/ads/Banner.js";
        QTest::newRow("host, path, separator") << "||example.org/pixel.gif^" << "example.org/pixel.gif";
        // $third-party, or its short form $3p, is the only option that still lets a rule through.
        QTest::newRow("third-party option") << "||tracker.example^$third-party" << "tracker.example";
        QTest::newRow("3p option") << "||tracker.example^$3p" << "tracker.example";
        QTest::newRow("plain path fragment") << "/adframe." << "/adframe.";
        QTest::newRow("plain query fragment") << ".ashx?AdID=" << ".ashx?AdID=";
        QTest::newRow("slashes without expression") << "/banner-ads/" << "/banner-ads/";
        QTest::newRow("surrounding blanks") << "  -ad-banner.  " << "-ad-banner.";
        QTest::newRow("comment") << "! Title: EasyList" << "";
        QTest::newRow("header") << "[Adblock Plus 2.0]" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("element hiding") << "example.com##.ad-box" << "";
        QTest::newRow("generic hiding") << "##.sponsored" << "";
        QTest::newRow("hiding exception") << "example.com#@#.ad-box" << "";
        QTest::newRow("extended hiding") << "example.com#?#div:has(> .ad)" << "";
        QTest::newRow("scriptlet") << "example.com##+js(set, ads, false)" << "";
        QTest::newRow("exception") << "@@||example.com/ads.js" << "";
        // Text between slashes that looks like an expression is dropped. "/banner-ads/" has none
        // and is kept as it is.
        QTest::newRow("regular expression") << "/banner\\d+\\.gif/" << "";
        QTest::newRow("expression with dot") << "/ad.js/" << "";
        QTest::newRow("other option") << "||example.com^$script" << "";
        // third-party together with any other option drops the rule.
        QTest::newRow("options with third-party") << "||example.com^$third-party,image" << "";
        QTest::newRow("domain option") << "-ads-manager/$domain=~wordpress.org" << "";
        QTest::newRow("negated option") << "-assets/ads.$~script" << "";
        // Wildcards, anchors other than a leading "||", and a "^" in the middle all drop the rule.
        QTest::newRow("wildcard") << "||example.com/*/ads/" << "";
        QTest::newRow("wildcard in plain rule") << "/ads/*.gif" << "";
        QTest::newRow("separator inside") << "||example.com^ads" << "";
        QTest::newRow("start anchor") << "|https://ads." << "";
        QTest::newRow("end anchor") << ".swf|" << "";
        QTest::newRow("only an anchor") << "||^" << "";
        QTest::newRow("path without host") << "||/ads/" << "";
    }
    void convertsOnlyPlainSubstringRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, fragment);
        // plainFragmentOf returns an optional, and value_or turns a dropped rule into the empty
        // string that the table uses.
        QCOMPARE(plainFragmentOf(rule).value_or(QString()), fragment);
    }

    void listKeepsFirstAppearanceWithoutDuplicates()
    {
        const QStringList lines{"! comment", "||b.example^", "/ads/", "||B.example^$third-party",
                                "example.com##.ad", "/ads/", "||a.example^"};
        // ||B.example^$third-party lowercases to "b.example", already listed, and the second
        // "/ads/" repeats too. Both are dropped, and order follows first appearance.
        QCOMPARE(plainFragmentsOf(lines), (QStringList{"b.example", "/ads/", "a.example"}));
    }

    // The lists of Debian's uBlock Origin package, when installed: the built-in
    // default block list is exactly their conversion, and it is substantial.
    void defaultListIsTheConversionOfTheDebianLists()
    {
        const QString dir = QStringLiteral(
            "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/");
        // The test is skipped, not failed, when the Debian package's lists are not installed.
        if (!QFileInfo::exists(dir + "easylist.txt") || !QFileInfo::exists(dir + "easyprivacy.txt"))
            QSKIP("webext-ublock-origin-chromium is not installed");
        QStringList lines;
        for (const char *name : {"easylist.txt", "easyprivacy.txt"}) {
            const ListFileRead read = readListFile(dir + name);
            QCOMPARE(read.status, ListFileRead::Status::Loaded);
            lines += read.entries;
        }
        const QStringList fragments = plainFragmentsOf(lines);
        qInfo("%lld fragments from %lld rules", qlonglong(fragments.size()), qlonglong(lines.size()));
        // Fewer than 40000 fragments would mean most host rules were dropped.
        QVERIFY2(fragments.size() > 40000, "far fewer fragments than the lists hold host rules");
        QVERIFY(fragments.contains("adnxs.com"));
        QVERIFY(fragments.contains("googlesyndication.com/pagead/"));

        // The built-in list is read from the program's resources.
        QFile builtIn(":/defaultlists/AdBlockURLs.txt");
        QVERIFY(builtIn.open(QIODevice::ReadOnly));
        QStringList entries;
        QString error;
        QVERIFY(parseListData(builtIn.readAll(), entries, error));
        QCOMPARE(entries.size(), fragments.size());
        // Equal size and equal content in the same order show that the built-in list is exactly
        // this conversion.
        QCOMPARE(entries, fragments);
    }
};

QTEST_GUILESS_MAIN(TestFilterRuleConversion)
#include "tst_filterruleconversion.moc"
