// What the "edge" scheme answers: which requests get a page, and that each
// page reads its content from the source at the time of the request.
#include "engine/BrowserPagesScheme.h"

#include <QtTest>

class TestBrowserPagesScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyPageRootsAnswerToGet_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("served");
        QTest::newRow("history") << "edge://history" << QByteArray("GET") << true;
        QTest::newRow("wallet with slash") << "edge://wallet/" << QByteArray("GET") << true;
        QTest::newRow("password manager") << "edge://wallet/passwords?do=show" << QByteArray("GET") << true;
        QTest::newRow("below the password manager") << "edge://wallet/passwords/x" << QByteArray("GET") << false;
        QTest::newRow("capital host") << "edge://FLAGS" << QByteArray("GET") << true;
        QTest::newRow("unknown page") << "edge://settings" << QByteArray("GET") << true;
        QTest::newRow("icon below a page") << "edge://history/favicon.ico" << QByteArray("GET") << false;
        QTest::newRow("post") << "edge://history" << QByteArray("POST") << false;
    }
    void onlyPageRootsAnswerToGet()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, method);
        QFETCH(bool, served);
        QCOMPARE(browserPageContent(QUrl(url), method, {}).has_value(), served);
    }

    void pagesReadTheirSourceOnEveryRequest()
    {
        QList<HistoryEntry> visits;
        QList<DownloadRecord> downloads;
        EngineOptions options;
        BrowserPagesSource source;
        source.history = [&] { return visits; };
        source.downloads = [&] { return downloads; };
        source.options = [&] { return options; };

        auto page = [&](const char *url) {
            return QString::fromUtf8(*browserPageContent(QUrl(url), "GET", source));
        };
        QVERIFY(page("edge://history").contains("No pages visited"));
        visits << HistoryEntry{"http://127.0.0.1/seen.html", "Seen <page>", QDateTime::currentDateTime()};
        QVERIFY(page("edge://history").contains("Seen &lt;page&gt;"));

        QVERIFY(page("edge://downloads").contains("No downloads"));
        downloads << DownloadRecord{"report.pdf", "http://127.0.0.1/report.pdf", "Completed"};
        QVERIFY(page("edge://downloads").contains("report.pdf"));

        options.muteAudio = false;
        const QString before = page("edge://flags");
        options.muteAudio = true;
        QVERIFY(page("edge://flags") != before);

        // A page without a source is the empty list.
        QVERIFY(QString::fromUtf8(*browserPageContent(QUrl("edge://history"), "GET", {}))
                    .contains("No pages visited"));
    }
};

QTEST_GUILESS_MAIN(TestBrowserPagesScheme)
#include "tst_browserpagesscheme.moc"
