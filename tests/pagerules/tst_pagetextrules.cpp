// Which pages the browser reads the text of when the user asked it to
// remember what they read, and how the excluded sites are written.
#include "pagerules/PageTextRules.h"

#include <QTest>

class TestPageTextRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whichPagesAreRead_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("privateTab");
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<bool>("read");
        const QString none;
        QTest::newRow("a page of the web") << "https://news.example/today" << false << none << true;
        QTest::newRow("plain http") << "http://news.example/" << false << none << true;
        QTest::newRow("scheme in capitals") << "HTTPS://news.example/" << false << none << true;
        // A private tab is never read, whatever the address.
        QTest::newRow("private tab") << "https://news.example/" << true << none << false;
        QTest::newRow("excluded site") << "https://bank.example/account" << false << "bank.example" << false;
        // An excluded host covers its subdomains, and the match ignores case.
        QTest::newRow("under an excluded site") << "https://login.bank.example/" << false << "bank.example" << false;
        QTest::newRow("host in capitals") << "https://LOGIN.Bank.Example/" << false << "bank.example" << false;
        // The match falls on a whole label: "mybank.example" is not under "bank.example".
        QTest::newRow("only the end of the name alike") << "https://mybank.example/" << false << "bank.example"
                                                      << true;
        // An excluded entry written as an address counts as its host.
        QTest::newRow("excluded as an address") << "https://bank.example/" << false << "https://bank.example/x"
                                               << false;
        QTest::newRow("excluded with a wildcard") << "https://a.bank.example/" << false << "*.bank.example" << false;
        QTest::newRow("one of several") << "https://mail.example/" << false << "bank.example, mail.example"
                                       << false;
        // Only web pages are read: browser and maker pages, files, blank, script and data
        // addresses are refused, and so is an empty address.
        QTest::newRow("own page") << "edge://history" << false << none << false;
        QTest::newRow("maker's built-in page") << "tarvolo:///start.htm" << false << none << false;
        QTest::newRow("local file") << "file:///home/user/notes.html" << false << none << false;
        QTest::newRow("blank") << "about:blank" << false << none << false;
        QTest::newRow("script address") << "javascript:alert(1)" << false << none << false;
        QTest::newRow("data address") << "data:text/html,<p>hi" << false << none << false;
        QTest::newRow("no address") << "" << false << none << false;
    }
    void whichPagesAreRead()
    {
        QFETCH(QString, address);
        QFETCH(bool, privateTab);
        QFETCH(QString, excluded);
        QFETCH(bool, read);
        // The setting goes through excludedHosts first, so these rows test the parsing too.
        QCOMPARE(PageTextRules::mayRead(QUrl(address), privateTab, PageTextRules::excludedHosts(excluded)), read);
    }

    void excludedSitesAreReadAsHosts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("hosts");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("semicolons") << "a.example;b.example" << QStringList{"a.example", "b.example"};
        // Semicolons, commas, spaces and tabs all separate entries, and empty pieces are dropped.
        QTest::newRow("spaces and commas") << " a.example ,  b.example\tc.example "
                                           << QStringList{"a.example", "b.example", "c.example"};
        QTest::newRow("addresses and paths") << "https://Mail.Example/inbox a.example/x"
                                             << QStringList{"mail.example", "a.example"};
        // A leading "*.", a leading dot and a trailing dot are stripped, so every form names the
        // bare host.
        QTest::newRow("leading dots, wildcards, trailing dot") << "*.a.example .b.example c.example."
                                                               << QStringList{"a.example", "b.example", "c.example"};
        // Duplicates are found after lower-casing, and the first one is kept.
        QTest::newRow("each once") << "a.example;A.EXAMPLE" << QStringList{"a.example"};
    }
    void excludedSitesAreReadAsHosts()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, hosts);
        QCOMPARE(PageTextRules::excludedHosts(setting), hosts);
    }
};

// Creates a QCoreApplication with no GUI before running the slots.
QTEST_GUILESS_MAIN(TestPageTextRules)
#include "tst_pagetextrules.moc"
