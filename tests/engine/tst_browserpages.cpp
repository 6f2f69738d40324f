#include "engine/BrowserPages.h"

#include <QRegularExpression>
#include <QTest>

using namespace BrowserPages;

namespace {

// A fixed local time makes the formatted day and time in the history page predictable.
const QDateTime MORNING = QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::LocalTime);

int count(const QString &html, const QString &part)
{
    return int(html.count(part));
}

// The text of the page with every tag removed, as a reader sees it.
QString visibleText(const QString &html)
{
    // The style block is removed first, with dot-matches-all so it can span lines, so that CSS is
    // not counted as text. Entities are left undecoded.
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<style>.*</style>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text;
}

} // namespace

// This registration lets Page be a column type for QTest data and QFETCH.
Q_DECLARE_METATYPE(BrowserPages::Page)

class TestBrowserPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageForReadsTheEngineAddress_data();
    void pageForReadsTheEngineAddress();
    void onlyWebAndFileAddressesBecomeLinks_data();
    void onlyWebAndFileAddressesBecomeLinks();
    void historyListsNewestFirstWithDayAndTime();
    void historyEscapesPageText();
    void historyFallsBackToTheAddressForUntitledPages();
    void emptyPagesSaySo_data();
    void emptyPagesSaySo();
    void downloadsListEveryRecordEscaped();
    void flagsShowEveryOptionAndItsValue_data();
    void flagsShowEveryOptionAndItsValue();
    void walletListsSignInsWithoutTheirPasswords();
    void unknownPageEscapesTheAddress();
};

void TestBrowserPages::pageForReadsTheEngineAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<BrowserPages::Page>("page");
    QTest::newRow("downloads") << "edge://downloads" << Page::Downloads;
    QTest::newRow("history with slash") << "edge://history/" << Page::History;
    QTest::newRow("wallet") << "edge://wallet/" << Page::Wallet;
    QTest::newRow("flags in capitals") << "EDGE://FLAGS" << Page::Flags;
    QTest::newRow("other host") << "edge://settings" << Page::Unknown;
    QTest::newRow("other scheme") << "https://history/" << Page::Unknown;
}

void TestBrowserPages::pageForReadsTheEngineAddress()
{
    QFETCH(QString, address);
    QFETCH(BrowserPages::Page, page);
    // Scheme and host are matched regardless of case, and a trailing slash is ignored. Other edge
    // hosts and other schemes with a known host give Unknown.
    QCOMPARE(pageFor(QUrl(address)), page);
}

void TestBrowserPages::onlyWebAndFileAddressesBecomeLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("linked");
    QTest::newRow("http") << "http://a.example/" << true;
    QTest::newRow("https") << "https://a.example/p?q=1&r=2" << true;
    QTest::newRow("file") << "file:///home/u/a.html" << true;
    QTest::newRow("HTTPS in capitals") << "HTTPS://a.example/" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("JavaScript mixed case") << "JavaScript:alert(1)" << false;
    QTest::newRow("javascript with leading space") << " javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("edge page") << "edge://history" << false;
    QTest::newRow("no scheme") << "a.example/path" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBrowserPages::onlyWebAndFileAddressesBecomeLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, linked);
    // The link test ignores case but does not trim spaces, so " javascript:" stays text.
    QCOMPARE(isLinkable(url), linked);

    // The address that cannot be linked does not appear in the output at all; only the caption
    // does.
    const QString html = linkOrText(url, QStringLiteral("caption"));
    QCOMPARE(html.startsWith(QLatin1String("<a href=\"")), linked);
    QVERIFY(!html.contains(QLatin1String("javascript:"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("<script")));
}

void TestBrowserPages::historyListsNewestFirstWithDayAndTime()
{
    // The entries are given out of order. Newest is two days and an hour after MORNING and shows
    // as 10:30.
    const QList<HistoryEntry> entries{
        {"https://middle.example/", "Middle", MORNING.addDays(1)},
        {"https://oldest.example/", "Oldest", MORNING},
        {"https://newest.example/", "Newest", MORNING.addDays(2).addSecs(3600)},
    };
    const QString html = historyPage(entries);

    const qsizetype newest = html.indexOf(QLatin1String("Newest"));
    const qsizetype middle = html.indexOf(QLatin1String("Middle"));
    const qsizetype oldest = html.indexOf(QLatin1String("Oldest"));
    QVERIFY(newest >= 0 && newest < middle && middle < oldest);

    QVERIFY(html.contains(QLatin1String("<a href=\"https://newest.example/\">Newest</a>")));
    QVERIFY(html.contains(QLatin1String("Thu 7 Mar 2024, 10:30")));
    QVERIFY(html.contains(QLatin1String("Tue 5 Mar 2024, 09:30")));
    QVERIFY(html.contains(QLatin1String("<title>Tarvolo Surfing History</title>")));
}

void TestBrowserPages::historyEscapesPageText()
{
    const QList<HistoryEntry> entries{
        {"https://a.example/?x=\"><script>alert(1)</script>", "<img src=x onerror=alert(1)> & co",
         MORNING},
        {"javascript:alert(document.cookie)", "Click me", MORNING.addSecs(-1)},
    };
    const QString html = historyPage(entries);

    QVERIFY(!html.contains(QLatin1String("<script")));
    QVERIFY(!html.contains(QLatin1String("<img")));
    QVERIFY(!html.contains(QLatin1String("href=\"javascript"), Qt::CaseInsensitive));
    QVERIFY(html.contains(QLatin1String("&lt;img src=x onerror=alert(1)&gt; &amp; co")));
    // Characters a URL may not hold reach the link encoded.
    QVERIFY(html.contains(QLatin1String("href=\"https://a.example/?x=%22%3E%3Cscript%3Ealert(1)%3C/script%3E\"")));
    // The unsafe address is still listed as text, so the visit is not hidden.
    QVERIFY(visibleText(html).contains(QLatin1String("javascript:alert(document.cookie)")));
    // Of the two list items only the https entry is linked.
    QCOMPARE(count(html, QStringLiteral("<a ")), 1);
    QCOMPARE(count(html, QStringLiteral("<li>")), 2);
}

void TestBrowserPages::historyFallsBackToTheAddressForUntitledPages()
{
    // A title made only of spaces is treated as missing, and the address is used as the caption.
    const QString html = historyPage({{"https://untitled.example/", "  ", MORNING}});
    QVERIFY(html.contains(
        QLatin1String("<a href=\"https://untitled.example/\">https://untitled.example/</a>")));
}

void TestBrowserPages::emptyPagesSaySo_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("message");
    QTest::newRow("history") << historyPage({}) << "No pages visited";
    QTest::newRow("downloads") << downloadsPage({}) << "No downloads";
}

void TestBrowserPages::emptyPagesSaySo()
{
    QFETCH(QString, html);
    QFETCH(QString, message);
    // An empty page shows its message and has no list items or table cells.
    QVERIFY(html.contains(message));
    QVERIFY(!html.contains(QLatin1String("<li>")));
    QVERIFY(!html.contains(QLatin1String("<td>")));
}

void TestBrowserPages::downloadsListEveryRecordEscaped()
{
    const QList<DownloadRecord> downloads{
        {"report <final>.pdf", "https://files.example/report.pdf?a=1&b=2", "Completed"},
        {"", "https://files.example/nameless", "Cancelled"},
        {"evil.txt", "javascript:alert(1)", "In progress"},
    };
    const QString html = downloadsPage(downloads);

    QVERIFY(!html.contains(QLatin1String("No downloads")));
    // An empty file name still gives a row, and rows keep the order they were given in, with no
    // sorting.
    QCOMPARE(count(html, QStringLiteral("<tr><td>")), 3);
    QVERIFY(html.contains(QLatin1String("report &lt;final&gt;.pdf")));
    // In the href the ampersand becomes &amp;.
    QVERIFY(html.contains(
        QLatin1String("href=\"https://files.example/report.pdf?a=1&amp;b=2\"")));
    QVERIFY(html.indexOf(QLatin1String("report &lt;final&gt;")) < html.indexOf(QLatin1String("nameless")));
    QVERIFY(html.indexOf(QLatin1String("nameless")) < html.indexOf(QLatin1String("evil.txt")));
    QVERIFY(!html.contains(QLatin1String("href=\"javascript")));
    QVERIFY(html.contains(QLatin1String("Cancelled")));
    QVERIFY(html.contains(QLatin1String("<title>Tarvolo Download History</title>")));
}

void TestBrowserPages::flagsShowEveryOptionAndItsValue_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("all on") << true;
    QTest::newRow("all off") << false;
}

void TestBrowserPages::flagsShowEveryOptionAndItsValue()
{
    QFETCH(bool, on);
    EngineOptions options;
    // All eight options are set together, so every row shows the same value.
    options.mediaAutoPlay = options.enableGPU = options.muteAudio = on;
    options.disableWebSecurity = options.smartScreen = options.allowInsecureLocalhost = on;
    options.disableBackgroundNetworking = options.enableTrackingPrevention = on;

    const QString html = flagsPage(options);
    const QString value = on ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
    for (const char *key : {"MediaAutoPlay", "EnableGPU", "MuteAudio", "DisableWebSecurity",
                            "AllowInsecureLocalhost", "DisableBackgroundNetworking",
                            "EnableTrackingPrevention", "SmartScreen"}) {
        const QString row = QStringLiteral("<tr><td>%1</td><td>%2</td>").arg(QLatin1String(key), value);
        QVERIFY2(html.contains(row), key);
    }
    QCOMPARE(count(html, QStringLiteral("<tr><td>")), 8);
    // The SmartScreen row alone carries a note after its value.
    QVERIFY(html.contains(QLatin1String("SmartScreen</td><td>") + value
                          + QLatin1String("</td><td class=\"note\">No effect here")));
    QVERIFY(!html.contains(QLatin1String("dataFolder")));
    // The data-folder span appears only when a folder is passed, with its text escaped.
    QVERIFY(flagsPage(options, QStringLiteral("/home/a&b/.local/share/tarvolo"))
                .contains(QLatin1String("<span id=\"dataFolder\">/home/a&amp;b/.local/share/tarvolo</span>")));
}

void TestBrowserPages::walletListsSignInsWithoutTheirPasswords()
{
    const QString empty = walletPage();
    QVERIFY(empty.contains(QLatin1String("<title>Tarvolo Password Manager</title>")));
    QVERIFY(empty.contains(QLatin1String("No passwords saved")));

    WalletContent content;
    content.signIns = {{"https://a.example", "ann"}, {"https://b.example", "bob"}};
    content.neverSites = {"https://c.example"};
    content.token = "t0k3n";
    QString html = walletPage(content);
    QVERIFY(html.contains("<td>https://a.example</td><td>ann</td>"));
    QVERIFY(html.contains("<li>https://c.example "));
    QCOMPARE(count(html, QStringLiteral("do=show")), 2);
    QCOMPARE(count(html, QStringLiteral("do=delete")), 2);
    // The five token links are two show links, two delete links and one other command link.
    QCOMPARE(count(html, QStringLiteral("token=t0k3n")), 5);
    QVERIFY(!html.contains("class=\"password\""));

    // Asked for, the one password shows; the others stay hidden.
    content.shown = std::make_pair(QStringLiteral("https://b.example"), QStringLiteral("bob"));
    content.shownPassword = "hunter2";
    html = walletPage(content);
    QCOMPARE(count(html, QStringLiteral("hunter2")), 1);
    QCOMPARE(count(html, QStringLiteral("do=show")), 1);

    // Without the run's token the page offers no command.
    content.token.clear();
    // With an empty token the page offers no command links.
    QVERIFY(!walletPage(content).contains("class=\"command\" href=\"edge://wallet/passwords?"));

    content.keyringAnswered = false;
    content.keyringError = "The name org.freedesktop.secrets was not provided";
    // If the keyring did not answer, the page shows the error text it returned.
    QVERIFY(walletPage(content).contains("no keyring answered: The name org.freedesktop.secrets"));
}

void TestBrowserPages::unknownPageEscapesTheAddress()
{
    const QString html = unknownPage(QUrl(QStringLiteral("edge://x<b>y/")));
    // The address is escaped before it is placed in the page.
    QVERIFY(!html.contains(QLatin1String("<b>")));
}

QTEST_GUILESS_MAIN(TestBrowserPages)
#include "tst_browserpages.moc"
