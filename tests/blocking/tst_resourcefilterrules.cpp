// The resource filter's and the navigation check's decisions.
#include "blocking/AdBlockLists.h"
#include "blocking/ResourceFilter.h"

#include <QtTest>

// Checks filterResource and checkNavigation against one set of user lists, with "adserver" and
// "TRACK" blocked and one whitelisted page, using tables of page, request and four-flag state. A
// second table gives requests an engine whose rules are shown, to see whose $document exception
// reaches a frame's requests and where $important overrides them.
Q_DECLARE_METATYPE(ResourceVerdict)
Q_DECLARE_METATYPE(NavigationVerdict)

class TestResourceFilterRules : public QObject
{
    Q_OBJECT
    AdBlockLists lists;

private Q_SLOTS:
    // Runs once before the slots, so every row shares these user lists.
    void initTestCase()
    {
        lists.setBlockList({"adserver", "TRACK"});
        lists.setWhitelist({"http://good.test/"});
    }

    void verdicts_data()
    {
        QTest::addColumn<bool>("images");
        QTest::addColumn<bool>("ads");
        QTest::addColumn<bool>("closing");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("request");
        QTest::addColumn<ResourceVerdict>("verdict");
        const QString page = "http://site.test/";
        QTest::newRow("blocked") << false << true << false << page << "http://adserver.test/a.js" << ResourceVerdict::RefuseAd;
        // "TRACK" matches "tRaCk", so the block list ignores case.
        QTest::newRow("case ignored") << false << true << false << page << "http://x.test/tRaCk.gif" << ResourceVerdict::RefuseAd;
        QTest::newRow("let through") << false << true << false << page << "http://cdn.test/a.js" << ResourceVerdict::PassListed;
        // A whitelisted page gives Pass, not the PassListed of a request checked and let through.
        QTest::newRow("whitelisted page") << false << true << false << "http://good.test/p" << "http://adserver.test/a.js" << ResourceVerdict::Pass;
        QTest::newRow("closing") << false << true << true << page << "http://adserver.test/a.js" << ResourceVerdict::Pass;
        QTest::newRow("ad-blocker off") << false << false << false << page << "http://adserver.test/a.js" << ResourceVerdict::Pass;
        // With the first flag set, a request is refused as an image on its URL alone, whatever the
        // ad setting.
        QTest::newRow("images: any url") << true << false << false << page << "http://cdn.test/a.png" << ResourceVerdict::RefuseImage;
        // The image refusal comes before the whitelist: the page is whitelisted and the request is
        // a stylesheet.
        QTest::newRow("images first") << true << true << false << "http://good.test/p" << "http://cdn.test/a.css" << ResourceVerdict::RefuseImage;
    }
    void verdicts()
    {
        QFETCH(bool, images);
        QFETCH(bool, ads);
        QFETCH(bool, closing);
        QFETCH(QString, page);
        QFETCH(QString, request);
        QFETCH(ResourceVerdict, verdict);
        // The fetched flags fill the state's first three fields; the fourth is false throughout.
        const ResourceFilterState state{images, ads, closing, false};
        QCOMPARE(filterResource(state, lists, page, request), verdict);
    }

    // A frame's requests are judged with the frame's address as their page:
    // its own $document exception with a path reaches them, and so does the
    // tab's page's, except against an $important rule.
    void filterListsJudgeFramesByTheirAddress_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("request");
        QTest::addColumn<ResourceVerdict>("verdict");
        const QString tab = "https://site.test/";
        // The frame's address falls under @@||frames.test/ok/$document, so the ad rule is set
        // aside.
        QTest::newRow("frame excepted by its path") << tab << "https://frames.test/ok/1" << "https://ads.test/a.js" << ResourceVerdict::PassListed;
        QTest::newRow("frame elsewhere") << tab << "https://frames.test/no/1" << "https://ads.test/a.js" << ResourceVerdict::RefuseAd;
        QTest::newRow("tab page excepted") << "https://trusted.test/shop/" << "https://frames.test/no/1" << "https://ads.test/a.js" << ResourceVerdict::PassListed;
        // The $important rule on loud.test still refuses inside the tab page's exception.
        QTest::newRow("important on an excepted tab page") << "https://trusted.test/shop/" << "https://frames.test/no/1" << "https://loud.test/a.js" << ResourceVerdict::RefuseAd;
        QTest::newRow("important in an excepted frame") << tab << "https://frames.test/ok/1" << "https://loud.test/a.js" << ResourceVerdict::RefuseAd;
        // With no frame address the tab page judges its own request.
        QTest::newRow("tab page's own request") << "https://trusted.test/shop/" << "" << "https://ads.test/a.js" << ResourceVerdict::PassListed;
    }
    void filterListsJudgeFramesByTheirAddress()
    {
        QFETCH(QString, tab);
        QFETCH(QString, frame);
        QFETCH(QString, request);
        QFETCH(ResourceVerdict, verdict);
        filterlists::FilterEngine engine;
        engine.load({{"test", "||ads.test^\n||loud.test^$important\n@@||frames.test/ok/$document\n"
                              "@@||trusted.test/shop/$document\n"}});
        // Empty user lists, so only the engine decides.
        const AdBlockLists none;
        ResourceRequest asked;
        asked.pageAddress = tab;
        asked.url = request;
        asked.type = filterlists::ResourceType::Script;
        asked.sourcePage = frame;
        QCOMPARE(filterResource(ResourceFilterState{false, true, false, false}, none, &engine, asked), verdict);
    }

    void navigation()
    {
        const ResourceFilterState on{false, true, false, false};
        QCOMPARE(checkNavigation(on, lists, "http://adserver.test/"), NavigationVerdict::Stop);
        // The whitelist is checked before the block list: the address contains "adserver" yet is
        // whitelisted.
        QCOMPARE(checkNavigation(on, lists, "http://good.test/adserver"), NavigationVerdict::Whitelisted);
        QCOMPARE(checkNavigation(on, lists, "http://fine.test/"), NavigationVerdict::Allow);
        const ResourceFilterState off{false, false, false, false};
        QCOMPARE(checkNavigation(off, lists, "http://adserver.test/"), NavigationVerdict::Allow);
        // With the second and fourth fields set, a block-listed address is allowed.
        const ResourceFilterState closing{false, true, false, true};
        QCOMPARE(checkNavigation(closing, lists, "http://adserver.test/"), NavigationVerdict::Allow);
    }
};

QTEST_GUILESS_MAIN(TestResourceFilterRules)
#include "tst_resourcefilterrules.moc"
