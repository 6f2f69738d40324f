// The about window: its update check against the local server (equal, with a
// line end, older, missing, unreachable), the engine package check, and every
// button closing the window.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/TfrmAbout.h"
#include "dialogs/UpdateCheck.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "look/GradientButton.h"
#include "platform/EventLoop.h"
#include "platform/ProgramOutput.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QLabel>
#include <QTimer>

using Kind = UpdateVerdict::Kind;
// Registers the enum with Qt's meta-type system, so that QTest::addColumn<Kind> and QFETCH can
// carry verdict kinds in data rows.
Q_DECLARE_METATYPE(UpdateVerdict::Kind)

class TestAbout : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // Routes the update file's path on the local server to a plain-text reply with the given
    // status and body. updateCheckAgainstTheServer calls this again between checks and expects
    // each call to take over the route.
    void serveVersion(int status, const QByteArray &body)
    {
        fx->server.route("/TarvoloXUpdate.txt",
                         HttpResponse{status, {}, {{"Content-Type", "text/plain"}}, body});
    }

private Q_SLOTS:
    // One fixture and one started engine serve every test here. The categories page is given to
    // the server so that a tab opened on the maker's site has a page to load.
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/categories/esotericandspecialist.htm", HttpResponse::page("Downloads"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }
    // Runs after each test. It empties recorded prompts and queued answers so that one test's
    // leftovers cannot answer the next. It restores the base URL, which
    // updateCheckAgainstTheServer points at a dead port. It also drops the main window each test
    // opened.
    void cleanup()
    {
        fx->prompts.messages.clear();
        fx->prompts.answers.clear();
        MakerSite::setBaseUrl(fx->server.url("/").toString());
        fx->destroyMainWindow();
    }

    void verdictOfTheVersionFile_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        const QString offer = "There is a new update v%1 available!\r\n\r\nDo you wish to update Tarvolo Kestrix now?";
        QTest::newRow("same") << true << 200 << true << QByteArray("1.1.8.6") << Kind::UpToDate
                              << "Tarvolo Kestrix v1.1.8.6 is up to date.";
        QTest::newRow("with a line end") << true << 200 << true << QByteArray("1.1.8.6\r\n") << Kind::Offer
                                         << offer.arg("1.1.8.6\r\n");
        QTest::newRow("older") << true << 200 << true << QByteArray("1.1.8.5") << Kind::Offer << offer.arg("1.1.8.5");
        QTest::newRow("newer") << true << 200 << true << QByteArray("1.2.0.0") << Kind::Offer << offer.arg("1.2.0.0");
        // An answered 404 yields Silent with an empty message. No answer at all, and a 200 that
        // never completed, both yield Unreachable with the same message.
        QTest::newRow("not found") << true << 404 << false << QByteArray() << Kind::Silent << QString();
        QTest::newRow("no answer") << false << 0 << false << QByteArray() << Kind::Unreachable
                                   << "Unable to locate update file.\r\n\r\nDownload File From Tarvolo's Web Page";
        QTest::newRow("cut off") << true << 200 << false << QByteArray() << Kind::Unreachable
                                 << "Unable to locate update file.\r\n\r\nDownload File From Tarvolo's Web Page";
    }
    // The answer is built by hand, so judgeUpdateAnswer is checked without any network traffic.
    void verdictOfTheVersionFile()
    {
        QFETCH(bool, answered);
        QFETCH(int, status);
        QFETCH(bool, complete);
        QFETCH(QByteArray, body);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        WaitedHttpAnswer answer;
        answer.answered = answered;
        answer.status = status;
        answer.complete = complete;
        answer.body = body;
        const UpdateVerdict verdict = judgeUpdateAnswer(answer, builtInVersion());
        QCOMPARE(verdict.kind, kind);
        QCOMPARE(verdict.message, message);
    }

    // Only the Installed and Candidate fields are read. Text without an Installed line leaves
    // installed empty, and "(none)" is kept verbatim rather than turned empty.
    void aptPolicyIsRead()
    {
        const PackagePolicy both = parseAptPolicy(
            "libqt6webenginecore6:\n  Installed: 6.4.2-1\n  Candidate: 6.4.2-2\n  Version table:\n"
            " *** 6.4.2-1 500\n");
        QCOMPARE(both.installed, QString("6.4.2-1"));
        QCOMPARE(both.candidate, QString("6.4.2-2"));
        QCOMPARE(parseAptPolicy("N: Unable to locate package x\n").installed, QString());
        QCOMPARE(parseAptPolicy("x:\n  Installed: (none)\n  Candidate: 1\n").installed, QString("(none)"));
    }

    // The 20 ms timer fires during the 0.3 s sleep, which proves programOutput keeps the event
    // loop running while it waits. Output comes back with its newline. A 200 ms limit on a 30 s
    // sleep, a program that cannot be found, and a shell killed by a signal each give nullopt.
    void programOutputRunsTheEventLoopAndGivesUpInTime()
    {
        bool timerRan = false;
        QTimer::singleShot(20, [&] { timerRan = true; });
        QCOMPARE(programOutput("sh", {"-c", "sleep 0.3; echo 'a b'"}, 10000), std::optional<QString>("a b\n"));
        QVERIFY(timerRan);
        QCOMPARE(programOutput("sh", {"-c", "sleep 30"}, 200), std::nullopt);
        QCOMPARE(programOutput("tarvolo-no-such-program", {}, 1000), std::nullopt);
        QCOMPARE(programOutput("sh", {"-c", "kill -9 $$"}, 1000), std::nullopt);
    }

    // The package query may take seconds: the window says it is checking,
    // keeps answering, and says nothing when it was closed meanwhile.
    void engineCheckShowsItIsWorkingAndMayBeClosed()
    {
        // The stub replaces the package query and runs while the check is under way. It records
        // what the window shows at that moment.
        TfrmParent *w = fx->openMainWindow({});
        TfrmAbout about(w);
        QString captionMeanwhile;
        bool enabledMeanwhile = true;
        about.readEnginePackagePolicy = [&] {
            captionMeanwhile = about.btnWebview2Update->text();
            enabledMeanwhile = about.btnWebview2Update->isEnabled() || about.btnUpdates->isEnabled();
            return QString("p:\n  Installed: 6.4.2-1\n  Candidate: 6.4.2-1\n");
        };
        // The caption is taken before the click so it can be checked as restored afterwards.
        const QString caption = about.btnWebview2Update->text();
        about.show();
        about.btnWebview2Update->click();
        QCOMPARE(captionMeanwhile, QString("\u21BB  Checking\u2026"));
        QVERIFY(!enabledMeanwhile);
        QCOMPARE(about.btnWebview2Update->text(), caption);
        QVERIFY(about.btnWebview2Update->isEnabled() && about.btnUpdates->isEnabled());
        // Installed equals Candidate here, so the up-to-date message names the installed version.
        QCOMPARE(fx->prompts.texts(), QStringList{"Qt WebEngine 6.4.2-1 is up to date."});

        fx->prompts.messages.clear();
        // This time the stub closes the window from inside the query. Candidate differs from
        // Installed, yet no message may appear once the window is gone.
        about.readEnginePackagePolicy = [&] {
            about.btnClose->click();
            return QString("p:\n  Installed: 6.4.2-1\n  Candidate: 6.4.2-2\n");
        };
        about.show();
        about.btnWebview2Update->click();
        QVERIFY(!about.isVisible());
        QVERIFY(fx->prompts.texts().isEmpty());
    }

    void updateCheckAgainstTheServer()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        TfrmAbout about(w);
        about.show();

        // checkForNewVersion blocks until the verdict is shown, so the prompt can be read right
        // after the call.
        serveVersion(200, "1.1.8.6");
        about.checkForNewVersion();
        QCOMPARE(fx->prompts.texts(), QStringList{"Tarvolo Kestrix v1.1.8.6 is up to date."});
        // The request carries the active tab's user agent.
        QCOMPARE(QString::fromUtf8(fx->server.requests().last().header("User-Agent")),
                 w->activeTab()->FBrowser->UserAgent());

        fx->prompts.messages.clear();
        serveVersion(404, "no such file");
        about.checkForNewVersion();
        // A 404 produces no prompt at all.
        QVERIFY(fx->prompts.messages.isEmpty());

        // An update declined changes nothing; taken, it opens the download page in a new tab.
        serveVersion(200, "1.1.8.5");
        // The queued No answers the offer question. dispatchPendingMessages then lets any
        // follow-up work run before the tab count is checked.
        fx->prompts.answers.enqueue(PromptAnswer::No);
        about.checkForNewVersion();
        QCOMPARE(fx->prompts.messages.last().kind, MessageKind::Question);
        dispatchPendingMessages();
        QCOMPARE(w->tabCount(), 1);
        // Yes opens the download page in a second tab and hides the about window.
        fx->prompts.answers.enqueue(PromptAnswer::Yes);
        about.checkForNewVersion();
        QVERIFY(fx->waitForTabs(2));
        QVERIFY(fx->waitForLoaded(w->tabAt(1), QUrl(MakerSite::downloadPage())));
        QVERIFY(!about.isVisible());

        // No server at all.
        fx->prompts.messages.clear();
        // A loopback port nothing is expected to listen on makes the request fail outright.
        MakerSite::setBaseUrl("http://127.0.0.1:1/");
        about.checkForNewVersion();
        QCOMPARE(fx->prompts.texts(),
                 QStringList{"Unable to locate update file.\r\n\r\nDownload File From Tarvolo's Web Page"});
    }

    // Close shows nothing. Updates runs the version check against the served 1.1.8.6. The engine
    // button runs the stubbed package check. So exactly two messages are expected, in button
    // order.
    void everyButtonClosesTheWindow()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        TfrmAbout about(w);
        about.readEnginePackagePolicy = [] { return QString("p:\n  Installed: 6.4.2-1\n  Candidate: 6.4.2-1\n"); };
        serveVersion(200, "1.1.8.6");
        for (GradientButton *button : {about.btnClose, about.btnUpdates, about.btnWebview2Update}) {
            about.show();
            QVERIFY(about.isVisible());
            QVERIFY(!about.Label3->text().isEmpty()); // the engine's version, set on show
            button->click();
            QVERIFY2(!about.isVisible(), qPrintable(button->objectName()));
        }
        QCOMPARE(fx->prompts.texts(), (QStringList{"Tarvolo Kestrix v1.1.8.6 is up to date.",
                                                    "Qt WebEngine 6.4.2-1 is up to date."}));
        // Label3 holds the engine version reported by the loader, and that version must contain a
        // dot.
        QCOMPARE(about.Label3->text(), TWVLoader::AvailableBrowserVersion());
        QVERIFY(TWVLoader::AvailableBrowserVersion().contains('.'));

        // The site link opens the maker's site in a new tab and closes the window.
        about.show();
        // The site link sets the main window's navigateURL to the base URL, hides the window, and
        // a second tab appears.
        about.Label5Click();
        QVERIFY(!about.isVisible());
        QCOMPARE(w->navigateURL, MakerSite::baseUrl());
        QVERIFY(fx->waitForTabs(2));
    }
};

TARVOLO_TEST_MAIN(TestAbout)
#include "tst_about.moc"
