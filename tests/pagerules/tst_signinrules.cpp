// Which site an answer or a sign-in belongs to, where a saved sign-in may be
// filled in, and the rule for downloads a page starts on its own.
#include "pagerules/DownloadBurst.h"
#include "pagerules/SignInRules.h"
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

    void downloadsAPageStartsOnItsOwn()
    {
        using D = DownloadBurst::Decision;
        using L = DownloadBurst::SiteLeave;
        DownloadBurst burst;
        // The first goes, further ones wait for the site's leave.
        QCOMPARE(burst.next(L::NotAnswered), D::Go);
        QCOMPARE(burst.next(L::NotAnswered), D::Wait);
        QCOMPARE(burst.next(L::NotAnswered), D::Wait);
        // A remembered answer decides at once.
        QCOMPARE(burst.next(L::Allowed), D::Go);
        QCOMPARE(burst.next(L::Blocked), D::Refuse);
        // The user acting in the page starts a new row, whose first goes
        // even where the site is blocked.
        burst.userActed();
        QCOMPARE(burst.next(L::Blocked), D::Go);
        QCOMPARE(burst.next(L::Blocked), D::Refuse);
    }
};

QTEST_GUILESS_MAIN(TestSignInRules)
#include "tst_signinrules.moc"
