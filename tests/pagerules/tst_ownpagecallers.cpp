// Who may open the browser's own pages, by the origin a request comes from.
#include "pagerules/OwnPageCallers.h"

#include <QTest>

class TestOwnPageCallers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byInitiator_data()
    {
        QTest::addColumn<QUrl>("initiator");
        QTest::addColumn<bool>("makerPage");
        QTest::addColumn<bool>("browserPage");
        // An empty initiator means the browser itself, which may open both kinds of page.
        QTest::newRow("the browser") << QUrl() << true << true;
        QTest::newRow("a maker page") << QUrl("tarvolo://tarvolo.net") << true << true;
        QTest::newRow("a browser page") << QUrl("edge://history") << false << true;
        // A local file may open maker pages but not browser pages.
        QTest::newRow("a local file") << QUrl("file://") << true << false;
        QTest::newRow("web page") << QUrl("http://127.0.0.1:8080") << false << false;
        QTest::newRow("secure web page") << QUrl("https://evil.example") << false << false;
        // The scheme decides, not the host: the maker's host over http gets neither.
        QTest::newRow("the maker's host on the web") << QUrl("http://tarvolo.net") << false << false;
        // "null" is the origin an opaque page reports.
        QTest::newRow("opaque origin") << QUrl("null") << false << false;
        QTest::newRow("data page") << QUrl("data:text/html,x") << false << false;
    }
    void byInitiator()
    {
        QFETCH(QUrl, initiator);
        QFETCH(bool, makerPage);
        QFETCH(bool, browserPage);
        QCOMPARE(OwnPageCallers::mayOpenMakerPage(initiator), makerPage);
        QCOMPARE(OwnPageCallers::mayOpenBrowserPage(initiator), browserPage);
    }
};

// Runs the tests with no application object.
QTEST_APPLESS_MAIN(TestOwnPageCallers)
#include "tst_ownpagecallers.moc"
