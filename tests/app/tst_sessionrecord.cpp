// The record of the open tabs: its format, what goes into it, that a clean
// exit removes it, and that the tabs of a killed browser are offered back.
#include "app/RestoreBar.h"
#include "app/SessionKeeper.h"
#include "app/SessionRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/TFrameChild.h"
#include "platform/ExecutableDir.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSplitter>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace {

// Set for the copy of this test that plays the browser to be killed.
const char CHILD_DIR[] = "TARVOLO_SESSION_CHILD_DIR";
const char CHILD_PAGES[] = "TARVOLO_SESSION_CHILD_PAGES";

std::optional<QStringList> recordIn(const QString &exeDir)
{
    QFile file(QDir(exeDir).filePath(QStringLiteral("Tarvolo Cache/Open Tabs")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SessionRecord::parseRecord(file.readAll());
}

std::optional<QStringList> recordAt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SessionRecord::parseRecord(file.readAll());
}

// An installed browser's folder: read-only while this lives, with the data
// folder under $XDG_DATA_HOME.
struct ReadOnlyInstall
{
    explicit ReadOnlyInstall(QString exeDir)
        : exeDir(std::move(exeDir))
        , hadXdg(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , oldXdg(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
        QFile::setPermissions(this->exeDir, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~ReadOnlyInstall()
    {
        QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (hadXdg)
            qputenv("XDG_DATA_HOME", oldXdg);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString dataFolder() const { return QDir(xdg.path()).filePath(QStringLiteral("tarvolo")); }

    QString exeDir;
    QTemporaryDir xdg;
    bool hadXdg;
    QByteArray oldXdg;
};

RestoreBar *restoreBarOf(TBrowserTab *tab)
{
    return tab && tab->FBrowserFrame ? tab->FBrowserFrame->findChild<RestoreBar *>() : nullptr;
}

} // namespace

class TestSessionRecord : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    QString page(int n) const
    {
        return fx->server.url(QStringLiteral("/tab%1.html").arg(n)).toString();
    }
    bool isChild() const { return qEnvironmentVariableIsSet(CHILD_DIR); }

    // Opens `addresses` in this order, the first as the start address.
    TfrmParent *openTabs(const QStringList &addresses)
    {
        TfrmParent *w = fx->openMainWindow({addresses.first()});
        if (!fx->waitForTabs(1))
            return nullptr;
        for (int i = 1; i < addresses.size(); ++i) {
            // A new tab reads its address once its view exists.
            w->navigateURL = addresses[i];
            w->newTab();
            if (!fx->waitForTabs(i + 1))
                return nullptr;
        }
        if (!fx->waitForTabs(int(addresses.size())))
            return nullptr;
        for (int i = 0; i < addresses.size(); ++i)
            if (!fx->waitForLoaded(w->tabAt(i), QUrl(addresses[i])))
                return nullptr;
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        for (int n = 1; n <= 4; ++n)
            fx->server.route(QStringLiteral("/tab%1.html").arg(n),
                             HttpResponse::page(QStringLiteral("Tab %1").arg(n)));
        // The browser to be killed keeps everything in the folder it is given.
        if (isChild())
            setExecutableDirOverride(qEnvironmentVariable(CHILD_DIR));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }

    void recordFormat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("addresses");
        const QStringList three{"http://a.test/1", "https://b.test/x?y=1#z", "file:///tmp/c d.html"};
        QTest::newRow("three tabs") << SessionRecord::recordText(three) << true << three;
        QTest::newRow("no tabs") << SessionRecord::recordText({}) << true << QStringList();
        QTest::newRow("empty file") << QByteArray() << false << QStringList();
        QTest::newRow("cut after an address")
            << QByteArray("Tarvolo open tabs 1\nhttp://a.test/1\n") << false << QStringList();
        QTest::newRow("cut inside the end line")
            << QByteArray("Tarvolo open tabs 1\nhttp://a.test/1\nen") << false << QStringList();
        QTest::newRow("end without line break")
            << QByteArray("Tarvolo open tabs 1\nhttp://a.test/1\nend") << false << QStringList();
        QTest::newRow("foreign file") << QByteArray("[General]\nend\n") << false << QStringList();
        QTest::newRow("blank line") << QByteArray("Tarvolo open tabs 1\n\nend\n") << false
                                    << QStringList();
    }
    void recordFormat()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QStringList, addresses);
        const std::optional<QStringList> parsed = SessionRecord::parseRecord(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, addresses);
    }

    // Run only as the child of killedBrowserOffersItsTabsBack: opens three
    // tabs and waits to be killed.
    void childBrowser()
    {
        if (!isChild())
            QSKIP("runs only as the browser that the kill test kills");
        const QStringList pages = qEnvironmentVariable(CHILD_PAGES).split(QLatin1Char(' '));
        QVERIFY(openTabs(pages));
        waitUntil([] { return false; }, 120000);
    }

    void killedBrowserOffersItsTabsBack()
    {
        if (isChild())
            QSKIP("the child plays the browser only");
        const QStringList pages{page(1), page(2), page(3)};
        QTemporaryDir childDir;
        QVERIFY(childDir.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CHILD_DIR), childDir.path());
        env.insert(QString::fromLatin1(CHILD_PAGES), pages.join(QLatin1Char(' ')));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childBrowser")});
        QVERIFY(child.waitForStarted());
        // The pages come from this process's server, so wait with the event loop running.
        const bool recorded = waitUntil([&] { return recordIn(childDir.path()) == pages; }, 60000);
        child.kill(); // SIGKILL: nothing of the browser runs any more
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(recorded, "the child never recorded its three tabs");

        // The next start, without an address, in the folder the killed browser used.
        QVERIFY(fx->exeDir.writeFile(QStringLiteral("Tarvolo Cache/Open Tabs"),
                                     SessionRecord::recordText(*recordIn(childDir.path()))));
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        RestoreBar *bar = restoreBarOf(w->tabAt(0));
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->lblRestore->text(),
                 QStringLiteral("Tarvolo did not close properly. Restore 3 tabs?"));
        // Above the first tab's page.
        TFrameChild *frame = w->tabAt(0)->FBrowserFrame;
        QVERIFY(bar->geometry().bottom() <= frame->Splitter1->geometry().top());

        bar->btnRestore->click();
        QVERIFY(fx->waitForTabs(4));
        QTRY_VERIFY(!restoreBarOf(w->tabAt(0)));
        for (int i = 0; i < 3; ++i) {
            const bool loaded = fx->waitForLoaded(w->tabAt(i + 1), QUrl(pages[i]));
            QVERIFY2(loaded, qPrintable(pages[i] + QStringLiteral(" in tab %1 showing ").arg(i + 1)
                                        + w->tabAt(i + 1)->FBrowser->Source()));
        }
        fx->destroyMainWindow();
    }

    void cleanExitKeepsNothingAndPrivateTabsAreNeverRecorded()
    {
        if (isChild())
            QSKIP("the child plays the browser only");
        TfrmParent *w = openTabs({page(1), page(2)});
        QVERIFY(w);
        w->FPrivateMode = true;
        w->navigateURL = page(3);
        w->newTab();
        QVERIFY(fx->waitForTabs(3));
        w->FPrivateMode = false;
        QVERIFY(fx->waitForTabs(3));
        QVERIFY(w->tabAt(2)->FBrowser->IsInPrivateModeEnabled);
        QVERIFY(fx->waitForLoaded(w->tabAt(2), QUrl(page(3))));
        const QStringList kept{page(1), page(2)};
        QTRY_COMPARE_WITH_TIMEOUT(recordIn(fx->exeDir.path()), std::optional(kept), 5000);
        w->session()->writeNow();
        w->session()->waitUntilWritten();
        QCOMPARE(recordIn(fx->exeDir.path()), std::optional(kept));

        // Closing a tab is written too, a moment later.
        w->closeTab(1);
        QTRY_COMPARE_WITH_TIMEOUT(recordIn(fx->exeDir.path()), std::optional(QStringList{page(1)}),
                                  5000);

        w->close();
        QVERIFY(!fx->exeDir.exists(QStringLiteral("Tarvolo Cache/Open Tabs")));
        w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        QVERIFY(!restoreBarOf(w->tabAt(0)));
        fx->destroyMainWindow();
    }

    void recordLivesInTheDataFolderOfAReadOnlyInstall()
    {
        if (isChild())
            QSKIP("the child plays the browser only");
        ReadOnlyInstall install(fx->exeDir.path());
        QVERIFY(install.xdg.isValid());
        const QString record = QDir(install.dataFolder()).filePath("Tarvolo Cache/Open Tabs");
        QCOMPARE(SessionRecord::recordPath(), record);
        // A record left there by a run that crashed is offered back.
        QVERIFY(QDir().mkpath(QFileInfo(record).path()));
        QFile left(record);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(SessionRecord::recordText({page(2), page(3)}));
        left.close();
        fx->prompts.messages.clear();
        TfrmParent *w = openTabs({page(1)});
        QVERIFY(w);
        QVERIFY(restoreBarOf(w->tabAt(0)) == nullptr); // started with an address
        QCOMPARE(w->session()->leftOver(), (QStringList{page(2), page(3)}));
        w->session()->writeNow();
        w->session()->waitUntilWritten();
        QCOMPARE(recordAt(record), std::optional(QStringList{page(1)}));
        QVERIFY(!fx->exeDir.exists(QStringLiteral("Tarvolo Cache/Open Tabs")));
        QCOMPARE(fx->prompts.texts(), QStringList());
        w->close();
        QVERIFY(!QFile::exists(record));
        fx->destroyMainWindow();
    }

    void recordThatCannotBeWrittenIsReportedOnce()
    {
        if (isChild())
            QSKIP("the child plays the browser only");
        // A folder stands where the record goes: every write of it fails.
        const QString record = fx->exeDir.filePath(QStringLiteral("Tarvolo Cache/Open Tabs"));
        QVERIFY(QDir().mkpath(record));
        fx->prompts.messages.clear();
        TfrmParent *w = openTabs({page(1), page(2)});
        QVERIFY(w);
        for (int i = 0; i < 3; ++i) {
            w->session()->writeNow();
            w->session()->waitUntilWritten();
            QTest::qWait(50);
        }
        w->closeTab(1);
        QTest::qWait(1500); // the write after the closed tab fails too
        QCOMPARE(fx->prompts.messages.size(), 1);
        const ScriptedPrompter::Shown shown = fx->prompts.messages.first();
        QCOMPARE(shown.kind, MessageKind::Warning);
        QVERIFY2(shown.text.startsWith(
                     QStringLiteral("The record of the open tabs cannot be written to %1 (")
                         .arg(record)),
                 qPrintable(shown.text));
        QVERIFY(shown.text.endsWith(QStringLiteral(
            "Tarvolo will not be able to offer these tabs back if it does not close properly.")));
        fx->destroyMainWindow();
        QVERIFY(QDir(record).removeRecursively());
    }

    void restoreIsOfferedOnlyForAGoodRecordAndNoAddress_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<QString>("offered");
        QTest::newRow("torn record") << QByteArray("Tarvolo open tabs 1\nhttp://a.test/1\n")
                                     << false << QString();
        QTest::newRow("empty record") << QByteArray() << false << QString();
        QTest::newRow("record of no tabs") << SessionRecord::recordText({}) << false << QString();
        QTest::newRow("good record, started with an address")
            << SessionRecord::recordText({"http://a.test/1", "http://a.test/2"}) << true << QString();
        QTest::newRow("good record")
            << SessionRecord::recordText({"http://a.test/1", "http://a.test/2"}) << false
            << "Tarvolo did not close properly. Restore 2 tabs?";
    }
    void restoreIsOfferedOnlyForAGoodRecordAndNoAddress()
    {
        if (isChild())
            QSKIP("the child plays the browser only");
        QFETCH(QByteArray, record);
        QFETCH(bool, withAddress);
        QFETCH(QString, offered);
        QVERIFY(fx->exeDir.writeFile(QStringLiteral("Tarvolo Cache/Open Tabs"), record));
        TfrmParent *w = fx->openMainWindow(withAddress ? QStringList{page(4)} : QStringList());
        QVERIFY(fx->waitForTabs(1));
        RestoreBar *bar = restoreBarOf(w->tabAt(0));
        QCOMPARE(bar ? bar->lblRestore->text() : QString(), offered);
        if (bar) {
            bar->btnRestoreClose->click();
            QTRY_VERIFY(!restoreBarOf(w->tabAt(0)));
            QCOMPARE(w->tabCount(), 1);
        }
        // The start goes on as usual and the record is replaced by this run's.
        const QString first = withAddress ? page(4) : QString();
        if (withAddress)
            QVERIFY(fx->waitForLoaded(w->tabAt(0), QUrl(first)));
        QTRY_VERIFY_WITH_TIMEOUT(recordIn(fx->exeDir.path()).has_value()
                                     && recordIn(fx->exeDir.path())->size() == 1,
                                 10000);
        fx->destroyMainWindow();
    }
};

TARVOLO_TEST_MAIN(TestSessionRecord)
#include "tst_sessionrecord.moc"
