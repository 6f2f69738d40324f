// The rules behind new windows and the download-start
// handler, and the certificate exceptions of a run.
#include "frame/CertificateExceptions.h"
#include "frame/DownloadRules.h"
#include "frame/NewWindowDecision.h"
#include "frame/PopupExceptions.h"

#include <QtTest>

class TestNewWindowAndDownloadRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives an address, whether a popup command is under way, and whether the engine
    // should open the window itself. Plain "about:blank" and "about:blank#blocked" go to the
    // engine, but "about:blank?x" and the upper-case form do not. Exception fragments count
    // anywhere in the address and in any case, as the query and host rows show. The radio address
    // counts only with its port: 8000 passes, 8001 does not. A popup command under way sends an
    // ordinary page to the engine, and an empty address does not.
    void newWindowDecision_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<bool>("toEngine");
        QTest::newRow("ordinary page") << "https://example.org/a.html" << false << false;
        QTest::newRow("blank") << "about:blank" << false << true;
        QTest::newRow("blocked blank") << "about:blank#blocked" << false << true;
        QTest::newRow("blank with more is a page") << "about:blank?x" << false << false;
        QTest::newRow("blank in other case") << "ABOUT:BLANK" << false << false;
        QTest::newRow("exception in the query")
            << "https://example.org/?next=TarvoloCalc.html" << false << true;
        QTest::newRow("exception host, any case") << "https://CALC.ombrixoffice.example/x" << false
                                                 << true;
        QTest::newRow("radio address with port") << "http://198.51.100.24:8000/live;stream"
                                                << false << true;
        QTest::newRow("same address, other port") << "http://198.51.100.24:8001/live" << false
                                                 << false;
        QTest::newRow("popup command under way") << "https://example.org/a.html" << true << true;
        QTest::newRow("empty address") << "" << false << false;
    }
    void newWindowDecision()
    {
        QFETCH(QString, uri);
        QFETCH(bool, requested);
        QFETCH(bool, toEngine);
        // The second argument is the popup-command flag, and it alone decides the "popup command
        // under way" row.
        QCOMPARE(NewWindowDecision::leaveToEngine(uri, requested), toEngine);
    }

    // Each listed fragment is upper-cased and placed in a query, so this checks every entry for
    // any case and any position, not only the rows above.
    void everyPopupExceptionOpensAPopup()
    {
        // The count is fixed, so adding or removing an entry means changing this number as well.
        QCOMPARE(PopupExceptions::FRAGMENTS.size(), size_t(8));
        for (const QLatin1String &fragment : PopupExceptions::FRAGMENTS) {
            QVERIFY(!fragment.isEmpty());
            const QString address = QStringLiteral("https://x.example/p?u=") + QString(fragment).toUpper();
            QVERIFY2(NewWindowDecision::leaveToEngine(address, false), qPrintable(address));
        }
    }

    // Each event is "s" started, "p" in progress, "e" ended, followed by the id.
    void downloadStartRules()
    {
        // Only the pair (true, false) asks for a target; a true second argument or a false first
        // argument does not.
        QVERIFY(DownloadRules::asksForTarget(true, false));
        QVERIFY(!DownloadRules::asksForTarget(true, true));
        QVERIFY(!DownloadRules::asksForTarget(false, false));

        // The dialog starts in the given folder with the file name taken from the engine's path:
        // "/home/u/Dl" with "/tmp/x/report.pdf" gives "/home/u/Dl/report.pdf". With an empty
        // folder, the engine's path is used unchanged.
        QCOMPARE(DownloadRules::dialogStartPath("/home/u/Dl", "/tmp/x/report.pdf"),
                 QString("/home/u/Dl/report.pdf"));
        QCOMPARE(DownloadRules::dialogStartPath("", "/tmp/x/report.pdf"), QString("/tmp/x/report.pdf"));

        // The tab counts as blank when the first address is "about:blank", or when the second is
        // empty or "about:blank"; two real pages do not count.
        QVERIFY(DownloadRules::isBlankTab("about:blank", "https://a.example/"));
        QVERIFY(DownloadRules::isBlankTab("https://a.example/f.zip", ""));
        QVERIFY(DownloadRules::isBlankTab("https://a.example/f.zip", "about:blank"));
        QVERIFY(!DownloadRules::isBlankTab("https://a.example/", "https://a.example/"));
    }

    void certificateExceptionsAreKeptByHost()
    {
        CertificateExceptions exceptions;
        QVERIFY(!exceptions.isAllowed("bad.example"));
        // The host is allowed in mixed case and looked up in lower case, so the check ignores
        // case. A subdomain of an allowed host is not covered.
        exceptions.allow("Bad.Example");
        QVERIFY(exceptions.isAllowed("bad.example"));
        QVERIFY(!exceptions.isAllowed("other.example"));
        QVERIFY(!exceptions.isAllowed("sub.bad.example"));
        // The host and the error each in their own place; a host or an error
        // that looks like a placeholder stays as written.
        QCOMPARE(CertificatePrompt::text("bad.example", "The certificate has expired."),
                 QString("The certificate of bad.example cannot be trusted:\n\n"
                         "The certificate has expired.\n\n"
                         "Someone may be trying to impersonate the site. Go back unless you know "
                         "why this happens; proceeding trusts bad.example for the rest of this "
                         "session."));
        // If the text were built with chained QString::arg calls, the second call would replace
        // the "%1" brought in with the host. The expected prefix shows that both parts come
        // through literally.
        QVERIFY(CertificatePrompt::text("%2.example", "%1 error")
                    .startsWith("The certificate of %2.example cannot be trusted:\n\n%1 error\n\n"));
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication; none of these checks needs widgets.
QTEST_GUILESS_MAIN(TestNewWindowAndDownloadRules)
#include "tst_newwindowanddownloadrules.moc"
