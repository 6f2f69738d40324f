// The resource filter's and the navigation check's decisions.
#include "blocking/AdBlockLists.h"
#include "blocking/ResourceFilter.h"

#include <QtTest>

Q_DECLARE_METATYPE(ResourceVerdict)
Q_DECLARE_METATYPE(NavigationVerdict)

class TestResourceFilterRules : public QObject
{
    Q_OBJECT
    AdBlockLists lists;

private Q_SLOTS:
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
        QTest::newRow("case ignored") << false << true << false << page << "http://x.test/tRaCk.gif" << ResourceVerdict::RefuseAd;
        QTest::newRow("let through") << false << true << false << page << "http://cdn.test/a.js" << ResourceVerdict::PassListed;
        QTest::newRow("whitelisted page") << false << true << false << "http://good.test/p" << "http://adserver.test/a.js" << ResourceVerdict::Pass;
        QTest::newRow("closing") << false << true << true << page << "http://adserver.test/a.js" << ResourceVerdict::Pass;
        QTest::newRow("ad-blocker off") << false << false << false << page << "http://adserver.test/a.js" << ResourceVerdict::Pass;
        QTest::newRow("images: any url") << true << false << false << page << "http://cdn.test/a.png" << ResourceVerdict::RefuseImage;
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
        const ResourceFilterState state{images, ads, closing, false};
        QCOMPARE(filterResource(state, lists, page, request), verdict);
    }

    void navigation()
    {
        const ResourceFilterState on{false, true, false, false};
        QCOMPARE(checkNavigation(on, lists, "http://adserver.test/"), NavigationVerdict::Stop);
        QCOMPARE(checkNavigation(on, lists, "http://good.test/adserver"), NavigationVerdict::Whitelisted);
        QCOMPARE(checkNavigation(on, lists, "http://fine.test/"), NavigationVerdict::Allow);
        const ResourceFilterState off{false, false, false, false};
        QCOMPARE(checkNavigation(off, lists, "http://adserver.test/"), NavigationVerdict::Allow);
        const ResourceFilterState closing{false, true, false, true};
        QCOMPARE(checkNavigation(closing, lists, "http://adserver.test/"), NavigationVerdict::Allow);
    }
};

QTEST_GUILESS_MAIN(TestResourceFilterRules)
#include "tst_resourcefilterrules.moc"
