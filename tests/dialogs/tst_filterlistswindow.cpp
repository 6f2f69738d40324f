// The "Filter Lists" window against the local server: adding a list by its
// address with progress, the clear errors of a failed download or of a file
// that is not a filter list, updating, switching off and removing.
#include "blocking/FilterLists.h"
#include "blocking/FilterSubscriptions.h"
#include "blocking/filterlists/FilterEngine.h"
#include "dialogs/TfrmFilterLists.h"
#include "look/GradientButton.h"
#include "support/ScriptedPrompter.h"
#include "support/TempExecutableDir.h"
#include "support/TestApp.h"
#include "support/TestHttpServer.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>

namespace {

const QByteArray kList = "[Adblock Plus 2.0]\n! Title: Local Ads\n||ads.test^\n##.ad-box\n";

bool blocks(const FilterLists &lists, const char *url)
{
    return lists.current() && lists.current()->decide({url, "http://site.test/", filterlists::ResourceType::Script}).blocked;
}

quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestFilterListsWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempExecutableDir> dir;
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<ScriptedPrompter> prompts;
    std::unique_ptr<FilterLists> lists;
    std::unique_ptr<TfrmFilterLists> window;

    // Types the address and waits for the download's end; its error text.
    QString add(const QString &address)
    {
        // The spy is made before the click so an end signalled during the click itself is still
        // caught; only when nothing has arrived yet does it wait up to 20 s. Returns the first
        // argument of the first end, which is empty on success, or "<no end>" on timeout.
        QSignalSpy ended(window.get(), &TfrmFilterLists::downloadEnded);
        window->edtAddress->setText(address);
        window->btnAdd->click();
        if (ended.isEmpty() && !ended.wait(20000))
            return QStringLiteral("<no end>");
        return ended.first().first().toString();
    }

private Q_SLOTS:
    // Every test starts from a fresh folder, server, prompter, lists and window, so no
    // subscription made by one test is seen by the next.
    void init()
    {
        dir = std::make_unique<TempExecutableDir>();
        server = std::make_unique<TestHttpServer>();
        prompts = std::make_unique<ScriptedPrompter>();
        lists = std::make_unique<FilterLists>();
        lists->start(); // no record: the packaged lists, off
        // The window is built only after the lists have loaded, so its list already shows the two
        // packaged entries that the tests count on.
        QVERIFY(lists->waitUntilLoaded());
        window = std::make_unique<TfrmFilterLists>(lists.get());
        window->show();
    }
    void cleanup()
    {
        // Torn down in reverse order of creation: the window holds a pointer to the lists, so it
        // has to go first.
        window.reset();
        lists.reset();
        prompts.reset();
        server.reset();
        dir.reset();
    }

    void addByAddressWithProgress()
    {
        // kList is 60 bytes, so the body is 20060 bytes. Sent in 4096-byte pieces 60 ms apart,
        // that is five pieces over roughly 300 ms, which is long enough to see the busy state and
        // a progress value strictly between 0 and 100.
        HttpResponse slow = HttpResponse::text(kList + QByteArray(20000, '\n'));
        slow.chunkSize = 4096;
        slow.chunkDelayMs = 60;
        server->route("/lists/local.txt", slow);
        QCOMPARE(window->lstLists->count(), 2); // EasyList, EasyPrivacy
        // The spy is made before the click so that the end of the download cannot be missed.
        QSignalSpy ended(window.get(), &TfrmFilterLists::downloadEnded);
        window->edtAddress->setText(server->url("/lists/local.txt").toString());
        window->btnAdd->click();
        // These three checks run right after the click, while the download is still going. Add is
        // disabled so a second add cannot start during it.
        QVERIFY(window->isDownloading());
        QVERIFY(window->prgDownload->isVisible());
        QVERIFY(!window->btnAdd->isEnabled());
        // Polls the bar until it shows a partial value. This needs the slowed response above.
        QTRY_VERIFY_WITH_TIMEOUT(window->prgDownload->value() > 0 && window->prgDownload->value() < 100, 10000);
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().first().toString(), QString());
        QVERIFY(!window->prgDownload->isVisible());

        const SubscriptionRecord &record = lists->record();
        // The two packaged lists keep indexes 0 and 1, and the new one is appended at index 2.
        QCOMPARE(record.subscriptions.size(), std::size_t(3));
        const FilterSubscription added = record.subscriptions[2];
        QCOMPARE(added.title, QStringLiteral("Local Ads"));
        QCOMPARE(added.address, server->url("/lists/local.txt").toString());
        QVERIFY(added.enabled && added.updated.isValid());
        // The saved file is larger than kList, so the whole body was stored, padding included, not
        // only its rules.
        QVERIFY(QFile(FilterSubscriptions::listPath(added)).size() > kList.size());
        // The record read back from disk equals the one in memory, so the addition was written
        // out.
        QCOMPARE(FilterSubscriptions::readRecord(FilterSubscriptions::recordPath()), record);
        // The engine is rebuilt asynchronously, so the test waits for the rebuild before asking it
        // to block.
        QVERIFY(lists->waitUntilLoaded());
        QVERIFY(blocks(*lists, "http://ads.test/a.js"));
        QCOMPARE(window->lstLists->count(), 3);
        // Each row shows the title, then "  ·  ", then the on/off state.
        QVERIFY(window->lstLists->item(2)->text().startsWith(QStringLiteral("Local Ads  ·  on")));
        QVERIFY(window->edtAddress->text().isEmpty());

        // The same address again is refused.
        QVERIFY(add(server->url("/lists/local.txt").toString()).contains(QStringLiteral("already subscribed")));
    }

    void failedDownloadsSayWhy_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404") << "/missing.txt" << "the server answered 404";
        QTest::newRow("web page") << "/page.html" << "not a filter list. The address gave a web page";
        QTest::newRow("binary") << "/binary.bin" << "binary data";
        QTest::newRow("too large") << "/huge.txt" << "larger than 32 MB";
        QTest::newRow("no server") << "<none>" << "could not be downloaded from";
        QTest::newRow("not http") << "<file>" << "not the address of a filter list on the web";
    }
    void failedDownloadsSayWhy()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // All routes are registered for every row, but only the row's own path is ever requested.
        server->route("/page.html", HttpResponse::page("Some page"));
        // The size of 14 is passed explicitly so the body keeps its embedded NUL: 10 bytes of rule
        // text plus 4 control bytes.
        server->route("/binary.bin", HttpResponse{200, {}, {{"Content-Type", "application/octet-stream"}},
                                                  QByteArray("||a.test^\n\0\1\2\3", 14)});
        // The body is 4096 bytes over the download limit.
        server->route("/huge.txt", HttpResponse::text(QByteArray(int(FilterSubscriptions::kMaxListDownloadBytes) + 4096, '!')));
        // The probe server is closed by the time the window connects, so the connection is
        // refused.
        const QString address = path == "<none>" ? QStringLiteral("http://127.0.0.1:%1/list.txt").arg(unusedLoopbackPort())
                                : path == "<file>" ? QStringLiteral("file:///etc/passwd")
                                                   : server->url(path).toString();
        const QString error = add(address);
        // On failure this prints the actual error, because the check matches only a fragment of
        // it.
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Said in a box and in the window; nothing was subscribed or kept.
        QCOMPARE(prompts->messages.size(), 1);
        QCOMPARE(prompts->messages.first().kind, MessageKind::Error);
        QCOMPARE(prompts->messages.first().text, error);
        QCOMPARE(window->lblStatus->text(), error);
        QCOMPARE(lists->record().subscriptions.size(), std::size_t(2));
        // No file named "List 1.txt" is left in the subscriptions folder.
        QVERIFY(!QFile::exists(QDir(FilterSubscriptions::folder()).filePath(QStringLiteral("List 1.txt"))));
        QVERIFY(window->btnAdd->isEnabled());
    }

    // Rules beyond the engine's bounds are left out; the window says how many.
    void rulesLeftOutByTheBoundsCounted()
    {
        QByteArray text = "[Adblock Plus 2.0]\n! Title: Costly\n";
        // The 1000 rules all share one shape; the test pins how many the engine leaves out at 754.
        for (int i = 0; i < 1000; ++i)
            text += "|https://*z" + QByteArray::number(i) + "q\n";
        server->route("/costly.txt", HttpResponse::text(text));
        QCOMPARE(add(server->url("/costly.txt").toString()), QString());
        QVERIFY(lists->waitUntilLoaded());
        // This polls because the count reaches the label only after the engine has been rebuilt.
        QTRY_VERIFY2(window->lblStatus->text().contains(QStringLiteral("754 rules were left out")),
                     qPrintable(window->lblStatus->text()));
    }

    void updateSwitchOffAndRemove()
    {
        server->route("/local.txt", HttpResponse::text(kList));
        QCOMPARE(add(server->url("/local.txt").toString()), QString());
        QVERIFY(lists->waitUntilLoaded());
        // The file path is taken now so the test can later check that Remove deleted it.
        const QString file = FilterSubscriptions::listPath(lists->record().subscriptions[2]);

        // Update: the new text replaces the old; a failed update keeps it.
        server->route("/local.txt", HttpResponse::text(kList + "||more.test^\n"));
        // Update acts on the selected row, here the added list.
        window->lstLists->setCurrentRow(2);
        QSignalSpy ended(window.get(), &TfrmFilterLists::downloadEnded);
        window->btnUpdate->click();
        QVERIFY(ended.wait(20000));
        // takeFirst empties the spy, so the next wait and take look at the second download's end.
        QCOMPARE(ended.takeFirst().first().toString(), QString());
        QVERIFY(lists->waitUntilLoaded());
        QVERIFY(blocks(*lists, "http://more.test/a.js"));
        server->route("/local.txt", HttpResponse::text("gone", 500));
        window->btnUpdate->click();
        QVERIFY(ended.wait(20000));
        QVERIFY(ended.takeFirst().first().toString().contains(QStringLiteral("answered 500")));
        // After the 500 answer, the file is still readable and the more.test rule still blocks, so
        // a failed update keeps the earlier text.
        QVERIFY(QFile(file).open(QIODevice::ReadOnly));
        QVERIFY(blocks(*lists, "http://more.test/a.js"));

        // Switch off and on.
        QCOMPARE(window->btnSwitch->text(), QStringLiteral("Switch Off"));
        window->btnSwitch->click();
        // The record changes at once on the click, but the engine only after the rebuild that is
        // waited for next.
        QVERIFY(!lists->record().subscriptions[2].enabled);
        QVERIFY(lists->waitUntilLoaded());
        QVERIFY(!blocks(*lists, "http://ads.test/a.js"));
        QCOMPARE(window->btnSwitch->text(), QStringLiteral("Switch On"));
        window->btnSwitch->click();
        QVERIFY(lists->waitUntilLoaded());
        QVERIFY(blocks(*lists, "http://ads.test/a.js"));

        // Remove: asked first; No keeps it, Yes removes it and its file.
        prompts->answers.enqueue(PromptAnswer::No);
        window->btnRemove->click();
        // The scripted No was used, and all three subscriptions remain.
        QCOMPARE(lists->record().subscriptions.size(), std::size_t(3));
        prompts->answers.enqueue(PromptAnswer::Yes);
        window->lstLists->setCurrentRow(2);
        window->btnRemove->click();
        QCOMPARE(lists->record().subscriptions.size(), std::size_t(2));
        QVERIFY(!QFile::exists(file));
        QVERIFY(lists->waitUntilLoaded());
        // With the added list gone and the packaged lists off, no engine is left.
        QVERIFY(!lists->current());

        // A packaged list is switched off, not removed.
        window->lstLists->setCurrentRow(0);
        window->btnRemove->click();
        QCOMPARE(lists->record().subscriptions.size(), std::size_t(2));
        // Removing a packaged list leaves the record unchanged and shows a message that suggests
        // switching it off.
        QVERIFY(prompts->messages.last().text.contains(QStringLiteral("switch it off instead")));
    }
};

TARVOLO_TEST_MAIN(TestFilterListsWindow)
#include "tst_filterlistswindow.moc"
