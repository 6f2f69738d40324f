// The main window's two lists: loading at start-up, the closing gate, edits
// that rebuild the matcher, hostile files, and the whitelist domain cut.
#include "blocking/AdBlockLists.h"
#include "blocking/BlockListFile.h"
#include "blocking/ListPreparation.h"
#include "blocking/PlainScan.h"
#include "blocking/WhitelistDomain.h"
#include "platform/ExecutableDir.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RecordingPrompter final : public Prompter
{
public:
    struct Shown
    {
        MessageKind kind;
        QString text;
    };
    QList<Shown> shown;

    PromptAnswer message(QWidget *, MessageKind kind, const QString &, const QString &text) override
    {
        shown.append({kind, text});
        return PromptAnswer::Ok;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &, OverwritePrompt) override { return {}; }
    QString existingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
};

} // namespace

class TestAdBlockLists : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsBothFilesBesideExecutable();
    void missingFileTurnsAdBlockerOffAndKeepsList_data();
    void missingFileTurnsAdBlockerOffAndKeepsList();
    void unreadableFileIsReportedAndStartupGoesOn();
    void preparedListIsTakenOnceAndOnlyWhileTheFileIsUnchanged();
    void closingAnswersFalse_data();
    void closingAnswersFalse();
    void absentEmptyAndBlankListsMatchNothing();
    void editsRebuildTheMatcher();
    void hostileListsLoad();
    void domainCut_data();
    void domainCut();

private:
    void writeBeside(const QString &name, const QByteArray &bytes);

    QTemporaryDir *exeDir_ = nullptr;
    RecordingPrompter prompter_;
};

void TestAdBlockLists::init()
{
    exeDir_ = new QTemporaryDir;
    QVERIFY(exeDir_->isValid());
    setExecutableDirOverride(exeDir_->path());
    prompter_.shown.clear();
    setPrompter(&prompter_);
}

void TestAdBlockLists::cleanup()
{
    setPrompter(nullptr);
    setExecutableDirOverride(QString());
    delete exeDir_;
    exeDir_ = nullptr;
}

void TestAdBlockLists::writeBeside(const QString &name, const QByteArray &bytes)
{
    QFile file(exeDir_->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestAdBlockLists::loadsBothFilesBesideExecutable()
{
    QCOMPARE(AdBlockLists::blockListPath(), exeDir_->filePath("AdBlockURLs.txt"));
    QCOMPARE(AdBlockLists::whitelistPath(), exeDir_->filePath("AdBlockWhitelistURLs.txt"));
    writeBeside("AdBlockURLs.txt", "\xEF\xBB\xBF" "ads.\r\ntrack\r\n");
    writeBeside("AdBlockWhitelistURLs.txt", "https://trusted.example/\r\n");

    AdBlockLists lists;
    bool adBlocker = true;
    lists.loadBlockList(adBlocker);
    lists.loadWhitelist(adBlocker);
    QVERIFY(adBlocker);
    QVERIFY(prompter_.shown.isEmpty());
    QCOMPARE(*lists.blockList(), (QStringList{"ads.", "track"}));
    QCOMPARE(*lists.whitelist(), QStringList{"https://trusted.example/"});
    QVERIFY(lists.shouldBlockUrl(u"https://ADS.host.tld/b.js", {}));
    QVERIFY(!lists.shouldBlockUrl(u"https://host.tld/", {}));
    QVERIFY(lists.urlInWhitelist(u"HTTPS://Trusted.Example/page", {}));
    QVERIFY(!lists.urlInWhitelist(u"https://other.example/", {}));
}

void TestAdBlockLists::missingFileTurnsAdBlockerOffAndKeepsList_data()
{
    QTest::addColumn<bool>("blockListPresent");
    QTest::addColumn<bool>("whitelistPresent");
    QTest::newRow("whitelist missing") << true << false;
    QTest::newRow("block list missing") << false << true;
    QTest::newRow("both missing") << false << false;
}

void TestAdBlockLists::missingFileTurnsAdBlockerOffAndKeepsList()
{
    QFETCH(bool, blockListPresent);
    QFETCH(bool, whitelistPresent);
    if (blockListPresent)
        writeBeside("AdBlockURLs.txt", "ads.\r\n");
    if (whitelistPresent)
        writeBeside("AdBlockWhitelistURLs.txt", "trusted\r\n");

    AdBlockLists lists;
    bool adBlocker = true;
    lists.loadBlockList(adBlocker);
    lists.loadWhitelist(adBlocker);
    QVERIFY(!adBlocker);
    QVERIFY(prompter_.shown.isEmpty());
    QCOMPARE(lists.blockList() != nullptr, blockListPresent);
    QCOMPARE(lists.whitelist() != nullptr, whitelistPresent);
    QCOMPARE(lists.shouldBlockUrl(u"http://ads.x/", {}), blockListPresent);
    QCOMPARE(lists.urlInWhitelist(u"http://trusted/", {}), whitelistPresent);

    // Loading again once the file has gone leaves the list as it was.
    QFile::remove(AdBlockLists::blockListPath());
    const QStringList before = lists.blockList() ? *lists.blockList() : QStringList{"absent"};
    adBlocker = true;
    lists.loadBlockList(adBlocker);
    QVERIFY(!adBlocker);
    QCOMPARE(lists.blockList() ? *lists.blockList() : QStringList{"absent"}, before);
}

void TestAdBlockLists::unreadableFileIsReportedAndStartupGoesOn()
{
    // A file that exists but fails to read, even for root.
    QVERIFY(QFile::link("/proc/self/mem", AdBlockLists::blockListPath()));
    writeBeside("AdBlockWhitelistURLs.txt", "trusted\r\n");

    AdBlockLists lists;
    lists.setBlockList({"stale"});
    bool adBlocker = true;
    lists.loadBlockList(adBlocker);
    lists.loadWhitelist(adBlocker);
    QVERIFY(adBlocker);
    QCOMPARE(prompter_.shown.size(), 1);
    QCOMPARE(prompter_.shown.first().kind, MessageKind::Error);
    QFile probe(AdBlockLists::blockListPath());
    if (probe.open(QIODevice::ReadOnly)) {
        char byte;
        QVERIFY(probe.read(&byte, 1) < 0);
    }
    QVERIFY2(prompter_.shown.first().text.contains(probe.errorString()),
             qPrintable(prompter_.shown.first().text));
    QVERIFY(lists.blockList());
    QVERIFY(lists.blockList()->isEmpty());
    QVERIFY(!lists.shouldBlockUrl(u"http://stale/", {}));
    QVERIFY(lists.urlInWhitelist(u"http://trusted/", {}));
}

void TestAdBlockLists::preparedListIsTakenOnceAndOnlyWhileTheFileIsUnchanged()
{
    const QString path = AdBlockLists::blockListPath();
    writeBeside("AdBlockURLs.txt", "ads.\r\n");

    // Taken by the window's load: the same entries as a plain read.
    startPreparingList(path);
    QVERIFY(!takePreparedList(exeDir_->filePath("other.txt")));
    AdBlockLists lists;
    bool adBlocker = true;
    lists.loadBlockList(adBlocker);
    QCOMPARE(*lists.blockList(), QStringList{"ads."});
    QVERIFY(lists.shouldBlockUrl(u"https://ads.example/", {}));
    QVERIFY(!takePreparedList(path)); // taken once

    // Rewritten after the preparation began: the load reads the new file.
    startPreparingList(path);
    QTest::qWait(20); // a later change time even on coarse clocks
    writeBeside("AdBlockURLs.txt", "track\r\n");
    lists.loadBlockList(adBlocker);
    QCOMPARE(*lists.blockList(), QStringList{"track"});

    // Removed after the preparation began: missing, as without one.
    startPreparingList(path);
    QVERIFY(QFile::remove(path));
    lists.loadBlockList(adBlocker);
    QVERIFY(!adBlocker);
    QCOMPARE(*lists.blockList(), QStringList{"track"});
}

void TestAdBlockLists::closingAnswersFalse_data()
{
    QTest::addColumn<bool>("appExit");
    QTest::addColumn<bool>("tabExit");
    QTest::newRow("window closing") << true << false;
    QTest::newRow("tab closing") << false << true;
    QTest::newRow("both") << true << true;
}

void TestAdBlockLists::closingAnswersFalse()
{
    QFETCH(bool, appExit);
    QFETCH(bool, tabExit);
    AdBlockLists lists;
    lists.setBlockList({"ads"});
    lists.setWhitelist({"ads"});
    QVERIFY(lists.shouldBlockUrl(u"http://ads/", {}));
    QVERIFY(lists.urlInWhitelist(u"http://ads/", {}));
    const AdBlockGate closing{appExit, tabExit};
    QVERIFY(!lists.shouldBlockUrl(u"http://ads/", closing));
    QVERIFY(!lists.urlInWhitelist(u"http://ads/", closing));
}

void TestAdBlockLists::absentEmptyAndBlankListsMatchNothing()
{
    AdBlockLists lists;
    QVERIFY(!lists.blockList());
    QVERIFY(!lists.whitelist());
    QVERIFY(!lists.shouldBlockUrl(u"http://a/", {}));
    QVERIFY(!lists.urlInWhitelist(u"", {}));

    writeBeside("AdBlockURLs.txt", "");
    writeBeside("AdBlockWhitelistURLs.txt", "\r\n\r\n\n\r");
    bool adBlocker = true;
    lists.loadBlockList(adBlocker);
    lists.loadWhitelist(adBlocker);
    QVERIFY(adBlocker);
    QCOMPARE(lists.blockList()->size(), 0);
    QCOMPARE(lists.whitelist()->size(), 4);
    for (const QString &url : {QString(), QString("http://a/"), QString(" ")}) {
        QVERIFY(!lists.shouldBlockUrl(url, {}));
        QVERIFY(!lists.urlInWhitelist(url, {}));
    }
}

void TestAdBlockLists::editsRebuildTheMatcher()
{
    AdBlockLists lists;
    lists.appendToWhitelist("first.example");
    QCOMPARE(*lists.whitelist(), QStringList{"first.example"});
    QVERIFY(lists.urlInWhitelist(u"http://first.example/", {}));
    lists.appendToWhitelist("second.example");
    QVERIFY(lists.urlInWhitelist(u"http://second.example/", {}));
    QVERIFY(lists.urlInWhitelist(u"http://first.example/", {}));

    lists.setWhitelist({"third.example"});
    QVERIFY(!lists.urlInWhitelist(u"http://first.example/", {}));
    QVERIFY(lists.urlInWhitelist(u"http://third.example/", {}));

    // A page's requests bring the same shared text again and again; the
    // remembered answer must still follow edits of the list.
    const QString page = QStringLiteral("http://fourth.example/");
    QVERIFY(!lists.urlInWhitelist(page, {}));
    lists.appendToWhitelist("fourth.example");
    QVERIFY(lists.urlInWhitelist(page, {}));
    QVERIFY(lists.urlInWhitelist(QString(page.constData(), page.size()), {}));
    lists.setWhitelist({});
    QVERIFY(!lists.urlInWhitelist(page, {}));

    lists.setBlockList({"ads"});
    QVERIFY(lists.shouldBlockUrl(u"http://ads/", {}));
    lists.setBlockList({});
    QVERIFY(lists.blockList());
    QVERIFY(!lists.shouldBlockUrl(u"http://ads/", {}));
    lists.setBlockList({"track"});
    lists.releaseBlockList();
    QVERIFY(!lists.blockList());
    QVERIFY(!lists.shouldBlockUrl(u"http://track/", {}));
}

void TestAdBlockLists::hostileListsLoad()
{
    AdBlockLists lists;
    bool adBlocker = true;

    // A million entries, with shared prefixes deeper than the matcher's.
    QByteArray many;
    many.reserve(30 * 1000 * 1000);
    for (int i = 0; i < 1000 * 1000; ++i)
        many += "tracker.example/p" + QByteArray::number(i * 7) + "x\r\n";
    writeBeside("AdBlockURLs.txt", many);
    lists.loadBlockList(adBlocker);
    QCOMPARE(lists.blockList()->size(), 1000 * 1000);
    QVERIFY(lists.shouldBlockUrl(u"http://TRACKER.example/p6999993x", {}));
    QVERIFY(!lists.shouldBlockUrl(u"http://tracker.example/p6999994x", {}));
    many = QByteArray();

    // One line of 10 MB with NULs, then an ordinary entry.
    QByteArray longLine(10 * 1024 * 1024, 'a');
    longLine[5] = '\0';
    writeBeside("AdBlockURLs.txt", longLine + "\r\nads");
    lists.loadBlockList(adBlocker);
    QCOMPARE(lists.blockList()->size(), 2);
    QVERIFY(lists.shouldBlockUrl(u"http://ads/", {}));
    QVERIFY(!lists.shouldBlockUrl(QString(4096, 'a'), {}));
    QVERIFY(lists.shouldBlockUrl(QString::fromLatin1(longLine), {}));
    longLine = QByteArray();

    // Random bytes behind a UTF-16 mark: lone surrogates, NULs, and tens of
    // thousands of different first units under one node.
    QRandomGenerator random(77);
    QByteArray binary("\xFF\xFE");
    for (int i = 0; i < 500 * 1000; ++i) {
        const char16_t unit = random.bounded(20) == 0 ? u'\n' : char16_t(random.bounded(0x10000));
        binary.append(char(unit & 0xFF));
        binary.append(char(unit >> 8));
    }
    writeBeside("AdBlockURLs.txt", binary);
    lists.loadBlockList(adBlocker);
    const QStringList *entries = lists.blockList();
    QVERIFY(entries->size() > 10000);
    for (int i = 0; i < 40; ++i) {
        const QString &entry = entries->at(random.bounded(int(entries->size())));
        QString url;
        for (int k = 0; k < 30; ++k)
            url.append(QChar(char16_t(random.bounded(0x10000))));
        if (i % 2)
            url.insert(random.bounded(int(url.size())), entry.toLower());
        QCOMPARE(lists.shouldBlockUrl(url, {}), plainScanMatches(entries, url));
    }
    QVERIFY(adBlocker);
    QVERIFY(prompter_.shown.isEmpty());
}

void TestAdBlockLists::domainCut_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("entry");
    QTest::newRow("path and query") << "scheme://host.tld/dir/page?id=4" << "scheme://host.tld/";
    QTest::newRow("port, no slash") << "scheme://intranet:8080" << "scheme://intranet:8080/";
    QTest::newRow("about page") << "about:blank" << "about:blank/";
    QTest::newRow("file URL") << "file:///C:/dir/x.html" << "file:///";
    QTest::newRow("no scheme") << "host.tld/dir/page" << "host.tld/dir/";
    QTest::newRow("host only, trailing slash") << "https://host.tld/" << "https://host.tld/";
    QTest::newRow("empty") << "" << "/";
    QTest::newRow("one slash") << "/" << "/";
    QTest::newRow("no slash at all") << "word" << "word/";
}

void TestAdBlockLists::domainCut()
{
    QFETCH(QString, address);
    QFETCH(QString, entry);
    QCOMPARE(getAdBlockWhitelistDomainStr(address), entry);
}

QTEST_GUILESS_MAIN(TestAdBlockLists)
#include "tst_adblocklists.moc"
