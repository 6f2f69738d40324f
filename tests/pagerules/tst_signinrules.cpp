// Which site an answer, a sign-in or a download belongs to, where a saved
// sign-in may be filled in, how often one is saved, and the rule for
// downloads a page starts on its own.
#include "pagerules/DownloadBurst.h"
#include "pagerules/SignInRules.h"
#include "pagerules/SignInSaveLimit.h"
#include "pagerules/SiteOrigin.h"

#include <QTest>

class TestSignInRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void siteOfAnAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("site");
        QTest::newRow("path and query go") << "https://A.Example/login?next=/x#f" << "https://a.example";
        QTest::newRow("default port goes") << "https://a.example:443/" << "https://a.example";
        QTest::newRow("http default port goes") << "http://a.example:80/" << "http://a.example";
        QTest::newRow("other port stays") << "http://127.0.0.1:8080/form" << "http://127.0.0.1:8080";
        QTest::newRow("https on port 80 keeps it") << "https://a.example:80/" << "https://a.example:80";
        QTest::newRow("user info goes") << "https://user:pw@a.example/" << "https://a.example";
        QTest::newRow("file") << "file:///tmp/x.html" << "";
        QTest::newRow("own page") << "edge://wallet/passwords" << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>" << "";
        QTest::newRow("no host") << "https:///x" << "";
    }
    void siteOfAnAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, site);
        QCOMPARE(siteOrigin(QUrl(address)), site);
    }

    void siteOfADownload()
    {
        const QUrl page(QStringLiteral("https://page.example/"));
        QCOMPARE(downloadOrigin(QUrl("http://frame.example:8080/f.bin"), page), QString("http://frame.example:8080"));
        QCOMPARE(downloadOrigin(QUrl("blob:https://frame.example/1c2d-3e"), page), QString("https://frame.example"));
        QCOMPARE(downloadOrigin(QUrl("data:text/plain,x"), page), QString("https://page.example"));
        QCOMPARE(downloadOrigin(QUrl("blob:null/1c2d"), page), QString("https://page.example"));
    }

    void whereASignInIsSavedAndFilled_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("privateTab");
        QTest::addColumn<bool>("fill");
        const QString site = QStringLiteral("https://a.example");
        QTest::newRow("same site") << site << "https://a.example/login" << true << false << true;
        QTest::newRow("frame of the same site") << site << "https://a.example/frame" << false << false << false;
        QTest::newRow("over http") << site << "http://a.example/login" << true << false << false;
        QTest::newRow("https one saved over http") << "http://a.example" << "https://a.example/" << true << false << false;
        QTest::newRow("other port") << site << "https://a.example:8443/" << true << false << false;
        QTest::newRow("sub-domain") << site << "https://www.a.example/" << true << false << false;
        QTest::newRow("look-alike") << site << "https://a.example.evil.example/" << true << false << false;
        QTest::newRow("private tab") << site << "https://a.example/login" << true << true << false;
        QTest::newRow("nothing saved") << "" << "https://a.example/login" << true << false << false;
    }
    void whereASignInIsSavedAndFilled()
    {
        QFETCH(QString, saved);
        QFETCH(QString, document);
        QFETCH(bool, top);
        QFETCH(bool, privateTab);
        QFETCH(bool, fill);
        QCOMPARE(SignInRules::mayFill(saved, QUrl(document), top, privateTab), fill);
    }

    void savingNeedsTheSwitchAndAnOrdinaryTab()
    {
        const QUrl page(QStringLiteral("https://a.example:8443/login"));
        QCOMPARE(SignInRules::saveSite(page, false, true), QStringLiteral("https://a.example:8443"));
        QCOMPARE(SignInRules::saveSite(page, false, false), QString());
        QCOMPARE(SignInRules::saveSite(page, true, true), QString());
        QCOMPARE(SignInRules::saveSite(QUrl(QStringLiteral("file:///login.html")), false, true), QString());
    }

    void aSiteSavesAFewTimesAMinute()
    {
        SignInSaveLimit limit;
        const QString a = QStringLiteral("https://a.example"), b = QStringLiteral("https://b.example");
        for (qint64 at : {0, 10, 20})
            QVERIFY(limit.allow(a, at));
        QVERIFY(!limit.allow(a, 30));
        QVERIFY(limit.allow(b, 30));
        QVERIFY(!limit.allow(a, SignInSaveLimit::WINDOW_MS - 1));
        QVERIFY(limit.allow(a, SignInSaveLimit::WINDOW_MS)); // the first save is a minute old
        QVERIFY(!limit.allow(a, SignInSaveLimit::WINDOW_MS + 1));
    }

    void downloadsAPageStartsOnItsOwn()
    {
        using D = DownloadBurst::Decision;
        using L = DownloadBurst::SiteLeave;
        const QString a = QStringLiteral("https://a.example"), b = QStringLiteral("https://b.example");
        DownloadBurst burst;
        // The first of a site goes, further ones wait for the site's leave;
        // nothing a page does (a reload among it) starts the count again.
        QCOMPARE(burst.next(a, L::NotAnswered), D::Go);
        QCOMPARE(burst.next(a, L::NotAnswered), D::Wait);
        QCOMPARE(burst.next(a, L::NotAnswered), D::Wait);
        // Another site (a frame of it) is counted for itself, and hopping
        // back does not start the first site again.
        QCOMPARE(burst.next(b, L::NotAnswered), D::Go);
        QCOMPARE(burst.next(a, L::NotAnswered), D::Wait);
        QCOMPARE(burst.next(b, L::NotAnswered), D::Wait);
        // A remembered answer decides at once, a Block even the first.
        QCOMPARE(burst.next(a, L::Allowed), D::Go);
        QCOMPARE(burst.next(a, L::Blocked), D::Refuse);
        QCOMPARE(DownloadBurst().next(a, L::Blocked), D::Refuse);
        // The first after the user acted is the user's own download, even
        // where the site is blocked; the next is the site's again.
        burst.userActed();
        QCOMPARE(burst.next(a, L::Blocked), D::Go);
        QCOMPARE(burst.next(a, L::Blocked), D::Refuse);
        burst.userActed();
        QCOMPARE(burst.next(a, L::NotAnswered), D::Go);
        QCOMPARE(burst.next(a, L::NotAnswered), D::Wait);
        // The user moving the tab on starts the counts again, and gives a
        // blocked site nothing.
        burst.newRow();
        QCOMPARE(burst.next(a, L::Blocked), D::Refuse);
        burst.newRow();
        QCOMPARE(burst.next(a, L::NotAnswered), D::Go);
        QCOMPARE(burst.next(a, L::NotAnswered), D::Wait);
    }
};

QTEST_GUILESS_MAIN(TestSignInRules)
#include "tst_signinrules.moc"
