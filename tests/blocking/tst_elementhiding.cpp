// The style sheet the filter engine gives a page: generic and per-site
// hiding rules, their exceptions, the page exceptions that switch them off,
// and selectors from a list that try to get out of their style rule.
#include "blocking/filterlists/FilterEngine.h"

#include <QRegularExpression>
#include <QTest>

using namespace filterlists;

namespace {

// Loads the rules as one list named "test". The engine is returned by value.
FilterEngine engineOf(const QString &rules)
{
    FilterEngine engine;
    engine.load({ListText{"test", rules.toStdString()}});
    return engine;
}

// The selectors the sheet hides, in order.
QStringList hiddenSelectors(const FilterEngine &engine, const char *page)
{
    // Each line of the sheet must end in exactly " { display: none !important }", which is 29
    // characters. Any other line turns the whole result into one "malformed: " entry, so the
    // comparison fails and shows the line. For example, ".a, .b { display: none !important }" has
    // brace 6 and size 35, and gives {".a", ".b"}.
    const QString css = QString::fromStdString(engine.hidingCss(page));
    QStringList selectors;
    for (const QString &rule : css.split('\n', Qt::SkipEmptyParts)) {
        const int brace = rule.indexOf(QStringLiteral(" { display: none !important }"));
        if (brace < 0 || brace + 29 != rule.size())
            return {QStringLiteral("malformed: ") + rule};
        for (const QString &s : rule.left(brace).split(QStringLiteral(", ")))
            selectors.append(s);
    }
    return selectors;
}

} // namespace

class TestElementHiding : public QObject
{
    Q_OBJECT

private slots:
    void selectorsForPage_data();
    void selectorsForPage();
    void groupsOfSelectors();
    void breakoutSelectorsRefused_data();
    void breakoutSelectorsRefused();
    void extendedSyntaxSkippedAndCounted();
    void framesTakeWhatThePageKeeps_data();
    void framesTakeWhatThePageKeeps();
    void stylesBoundedWhateverTheLists();
};

void TestElementHiding::selectorsForPage_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("hidden");

    const QString mixed = QStringLiteral("##.ad\n##.banner\nshop.org##.promo\nshop.org,~help.shop.org##.deal\n"
                                         "~shop.org##.sidebar-ad\nshop.org#@#.banner\n");
    QTest::newRow("generic only") << mixed << "https://news.example/" << QStringList{".ad", ".banner", ".sidebar-ad"};
    QTest::newRow("site rules and exception")
        << mixed << "https://www.shop.org/cart" << QStringList{".ad", ".promo", ".deal"};
    QTest::newRow("site rule excluded for a subdomain")
        << mixed << "https://help.shop.org/" << QStringList{".ad", ".promo"};
    QTest::newRow("exception everywhere") << "##.ad\n##.x\n#@#.ad" << "https://n.example/" << QStringList{".x"};
    // An entity such as google.* matches the site under any ending, here co.uk. It does not match
    // a host that merely ends in "google.com".
    QTest::newRow("entity") << "google.*##.sponsored" << "https://www.google.co.uk/search" << QStringList{".sponsored"};
    QTest::newRow("entity, other site") << "google.*##.sponsored" << "https://notgoogle.com/" << QStringList{};
    QTest::newRow("duplicate selectors once") << "##.ad\n##.ad\nshop.org##.ad" << "https://shop.org/" << QStringList{".ad"};
    // $generichide drops only the generic rules. $elemhide and $document drop all hiding for the
    // site.
    QTest::newRow("generichide keeps site rules")
        << "##.ad\nshop.org##.promo\n@@||shop.org^$generichide" << "https://shop.org/" << QStringList{".promo"};
    QTest::newRow("elemhide hides nothing")
        << "##.ad\nshop.org##.promo\n@@||shop.org^$elemhide" << "https://shop.org/" << QStringList{};
    QTest::newRow("document exception hides nothing")
        << "##.ad\n@@||shop.org^$document" << "https://shop.org/" << QStringList{};
    // A trailing dot on the page's host still matches the shop.org rules.
    QTest::newRow("trailing dot on the page's host")
        << mixed << "https://www.shop.org./cart" << QStringList{".ad", ".promo", ".deal"};
    // Quotes, and a parenthesis inside quotes, are accepted. This is unlike the unbalanced forms
    // in breakoutSelectorsRefused.
    QTest::newRow("attribute selector with quotes")
        << "##a[href^=\"https://ads.example/\"]\n##div[title='(b']" << "https://n.example/"
        << QStringList{"a[href^=\"https://ads.example/\"]", "div[title='(b']"};
}

void TestElementHiding::selectorsForPage()
{
    QFETCH(QString, rules);
    QFETCH(QString, page);
    QFETCH(QStringList, hidden);
    const FilterEngine engine = engineOf(rules);
    QStringList got = hiddenSelectors(engine, page.toUtf8().constData());
    QCOMPARE(got, hidden);
}

void TestElementHiding::groupsOfSelectors()
{
    QString rules;
    for (int i = 0; i < 45; ++i)
        rules += QStringLiteral("##.ad-%1\n").arg(i);
    const FilterEngine engine = engineOf(rules);
    const std::string css = engine.hidingCss("https://n.example/");
    // Small groups: one selector the page's engine rejects voids only its own.
    const QString text = QString::fromStdString(css);
    // The 45 selectors come out in three style rules. A browser drops a whole rule when any
    // selector in it is invalid, so smaller groups lose less.
    QCOMPARE(text.count(QStringLiteral("{ display: none !important }")), 3);
    QCOMPARE(hiddenSelectors(engine, "https://n.example/").size(), 45);
}

void TestElementHiding::breakoutSelectorsRefused_data()
{
    QTest::addColumn<QString>("selector");
    // Each row would close the style rule, open another, hide text in a comment, end the style
    // element, or leave a bracket, parenthesis, quote or escape open over the text that follows.
    QTest::newRow("closing brace") << "a } body { background: url(https://evil.example/) ";
    QTest::newRow("opening brace") << "a{color:red}";
    QTest::newRow("comment") << "a /* } */";
    QTest::newRow("markup") << "a</style><script>alert(1)</script>";
    QTest::newRow("unclosed bracket") << "a[href";
    QTest::newRow("unclosed parenthesis") << "div:not(.x";
    QTest::newRow("stray closer") << "div) , b";
    QTest::newRow("unclosed quote") << "a[title=\"x]";
    QTest::newRow("trailing backslash") << "a\\";
}

void TestElementHiding::breakoutSelectorsRefused()
{
    QFETCH(QString, selector);
    // Each selector is given once as a generic rule and once for site.org, so two refusals are
    // expected.
    const FilterEngine engine = engineOf(QStringLiteral("##.safe\n##") + selector + "\nsite.org##" + selector);
    QCOMPARE(hiddenSelectors(engine, "https://site.org/"), QStringList{".safe"});
    QCOMPARE(engine.skippedCounts().at("unsafe-selector"), std::size_t(2));
}

void TestElementHiding::extendedSyntaxSkippedAndCounted()
{
    // The #?# rule and the :has-text and :-abp-contains selectors count as procedural (3 in all).
    // +js counts as scriptlet, #$# as css-injection and #%# as script-injection.
    const FilterEngine engine = engineOf(QStringLiteral("site.org#?#div:has(> .ad)\n"
                                                        "site.org##div:has-text(Sponsored)\n"
                                                        "site.org##div:-abp-contains(Ad)\n"
                                                        "site.org##+js(set-constant, x, 1)\n"
                                                        "site.org#$#body { overflow: auto }\n"
                                                        "site.org#%#window.x = 1\n"
                                                        "site.org##.real\n"));
    QCOMPARE(hiddenSelectors(engine, "https://site.org/"), QStringList{".real"});
    const std::map<std::string, std::size_t> expected = {
        {"procedural", 3}, {"scriptlet", 1}, {"css-injection", 1}, {"script-injection", 1}};
    QCOMPARE(engine.skippedCounts(), expected);
}

// The generic part of a page's styles goes into its frames' documents too:
// a page its exceptions exempt must not give them the generic sheet.
void TestElementHiding::framesTakeWhatThePageKeeps_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("wholeGeneric");
    QTest::addColumn<QString>("generic"); // when not whole
    QTest::addColumn<QString>("own");
    // wholeGeneric true means frames may take the full generic sheet. Otherwise, generic holds
    // only the generic selectors this page keeps, and own holds the site's rules.
    QTest::newRow("plain page") << "https://news.example/" << true << "" << "";
    QTest::newRow("site rule") << "https://shop.org/" << true << "" << ".promo { display: none !important }\n";
    // On calm.org, .ad is excepted, so only .x is left in generic.
    QTest::newRow("generic exception") << "https://calm.org/" << false << ".x { display: none !important }\n" << "";
    // On quiet.org, generichide empties generic but keeps the site's own .own rule.
    QTest::newRow("generichide") << "https://quiet.org/" << false << "" << ".own { display: none !important }\n";
    QTest::newRow("elemhide") << "https://bare.org/" << false << "" << "";
    QTest::newRow("document") << "https://trusted.org/" << false << "" << "";
}

void TestElementHiding::framesTakeWhatThePageKeeps()
{
    QFETCH(QString, page);
    QFETCH(bool, wholeGeneric);
    QFETCH(QString, generic);
    QFETCH(QString, own);
    const FilterEngine engine = engineOf(QStringLiteral("##.ad\n##.x\nshop.org##.promo\ncalm.org#@#.ad\n"
                                                        "quiet.org##.own\n@@||quiet.org^$generichide\n"
                                                        "@@||bare.org^$elemhide\n@@||trusted.org^$document\n"));
    const HidingStyles styles = engine.hidingStyles(page.toStdString());
    QCOMPARE(styles.wholeGeneric, wholeGeneric);
    QCOMPARE(QString::fromStdString(styles.generic), generic);
    QCOMPARE(QString::fromStdString(styles.own), own);
}

void TestElementHiding::stylesBoundedWhateverTheLists()
{
    // Megabytes of generic rules: the sheet every document takes stays
    // bounded, and what is left out is counted.
    std::string rules;
    // 200000 generic rules, megabytes in all, far more than the sheet may carry.
    for (int i = 0; i < 200000; ++i)
        rules += "##.ad-slot-" + std::to_string(i) + "\n";
    for (int i = 0; i < 10000; ++i)
        rules += "many.org##.many-" + std::to_string(i) + "\n";
    for (int i = 0; i < 5000; ++i)
        rules += "~x" + std::to_string(i) + ".org##.not-there-" + std::to_string(i) + "\n";
    FilterEngine engine;
    engine.load({ListText{"hostile", rules}});
    QVERIFY(engine.genericHidingCss().size() <= (1u << 20));
    // The generic sheet is between 512 KiB and 1 MiB, so it is filled near its bound rather than
    // cut short.
    QVERIFY(engine.genericHidingCss().size() > (1u << 19));
    const std::size_t limited = engine.skippedCounts().at("hiding-limit");
    // Generic rules left out are counted under "hiding-limit".
    QVERIFY(limited > 100000);
    const HidingStyles styles = engine.hidingStyles("https://many.org/");
    QVERIFY(styles.wholeGeneric);
    const QString own = QString::fromStdString(styles.own);
    // Each group of n selectors has n−1 ", " and one " { ", so the sum counts selectors. many.org
    // has 10000 rules but gets exactly 4000.
    QCOMPARE(own.count(QStringLiteral(", ")) + own.count(QStringLiteral(" { ")), 4000);
}

QTEST_GUILESS_MAIN(TestElementHiding)
#include "tst_elementhiding.moc"
