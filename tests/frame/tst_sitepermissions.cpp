// What sites may do once asked: the bar under the tool bar for the camera,
// the microphone, the location and notifications, the answers remembered
// per site (across a restart, only for the run in private tabs) and
// forgotten by clearing; downloads a page starts on its own; notifications
// on the desktop over D-Bus.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/BrowserClearing.h"
#include "engine/BrowsingData.h"
#include "engine/SitePermissionRequests.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVDownloads.h"
#include "engine/TWVLoader.h"
#include "frame/NoticeBar.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "platform/ExecutableDir.h"
#include "platform/PrivateFolder.h"
#include "support/BrowserFixture.h"
#include "support/FileBytes.h"
#include "support/TestApp.h"
#include "support/TestSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QSplitter>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The desktop's notification service, as the test's own bus offers it.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One notification as the fake service received it: the summary and body exactly as they were
    // passed to Notify.
    struct Shown
    {
        QString summary;
        QString body;
    };
    // Every Notify call appends here, in order, and nothing removes entries; tests poll its size
    // to learn that a notification arrived.
    QList<Shown> shown;

public Q_SLOTS:
    // Names body-markup among the capabilities; the notifications test then expects the body to
    // arrive with the page's markup escaped.
    QStringList GetCapabilities() { return {"body", "body-markup", "actions"}; }
    // Ignores the app name, replaced id, icon, actions, hints and timeout, and keeps only summary
    // and body. The id it returns is the list's new size, so the first notification gets 1, the id
    // the click test later sends back in ActionInvoked.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        shown.append({summary, body});
        return uint(shown.size());
    }
    // Does nothing: a closed notification stays in shown.
    void CloseNotification(uint) {}
};

// Served as /asks.html and also pasted into the frame page. Each function reports through
// document.title, which the tests poll. For ask, 'both' wants video and audio, 'camera' only
// video, and any other kind only audio; a grant sets "granted:N" with N the track count, so 2 for
// 'both'. burst('a', 2) adds and clicks links to /dl/a1.bin and /dl/a2.bin, each with the download
// attribute.
const char *const CAMERA_PAGE = R"(<title>Asks</title><script>
function ask(kind) {
  var wanted = kind === 'both' ? {video: true, audio: true} : kind === 'camera' ? {video: true} : {audio: true};
  navigator.mediaDevices.getUserMedia(wanted).then(function (stream) {
    document.title = 'granted:' + stream.getTracks().length;
    stream.getTracks().forEach(function (t) { t.stop(); });
  }, function (e) { document.title = 'denied:' + e.name; });
}
function where() {
  navigator.geolocation.getCurrentPosition(function () { document.title = 'geo:ok'; },
                                           function (e) { document.title = 'geo:' + e.code; });
}
function notifyMe() {
  Notification.requestPermission().then(function (answer) {
    document.title = 'notifications:' + answer;
    if (answer !== 'granted') return;
    var n = new Notification('Hello <b>&', {body: 'World <i>x</i>'});
    n.onclick = function () { document.title = 'clicked'; };
  });
}
function burst(prefix, count) {
  for (var i = 1; i <= count; ++i) {
    var a = document.createElement('a');
    a.href = '/dl/' + prefix + i + '.bin';
    a.download = prefix + i + '.bin';
    document.body.appendChild(a);
    a.click();
  }
}
</script>)";

} // namespace

// One BrowserFixture serves every test. It is made in initTestCase and reset in cleanupTestCase,
// and cleanup puts answers, window flags and prompts back between tests.
class TestSitePermissions : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    // The test's own session bus; it is started before the fixture so that the engine finds it.
    TestSessionBus bus;
    // Empty when the bus started; otherwise it holds the reason, and the D-Bus tests skip with it.
    QString busError;
    // Downloads land here because initTestCase sets it as the profile's download path; filesIn
    // counts files in it.
    QTemporaryDir downloadDir;
    // Becomes XDG_RUNTIME_DIR; the waiting folder of a private tab is looked for inside it.
    QTemporaryDir runtimeDir;

    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(fx->server.port()); }
    // The file of the lasting answers, read back to check what a restart would see.
    QString answersFile() const { return pathInDataDir(SITE_PERMISSIONS_FILE); }

    // Opens a new window on /asks.html and waits until its navigation ends. Returns null when no
    // tab came, which the callers check.
    TBrowserTab *openTab()
    {
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/asks.html"));
        if (tab)
            waitUntil([tab] { return !tab->FBrowser->IsNavigating(); });
        return tab;
    }
    // The page's title, the channel through which CAMERA_PAGE reports its results.
    static QString title(TBrowserTab *tab) { return tab->FBrowser->view()->title(); }
    // Loads the page anew and waits until it is there.
    void reload(TBrowserTab *tab)
    {
        // The title is changed first so the wait below cannot be met by the old page's "Asks"
        // before the refresh has begun.
        evaluateScript(tab, "document.title = 'leaving'; 1");
        tab->FBrowser->Refresh();
        // A failed QVERIFY returns from this helper only; the test is still marked failed.
        QVERIFY(waitUntil([&] { return !tab->FBrowser->IsNavigating() && title(tab) == QStringLiteral("Asks"); }));
    }
    // Only visible bars named SitePermissionBar under this tab's frame count, so an empty list
    // means no question is showing.
    static QList<NoticeBar *> bars(TBrowserTab *tab)
    {
        QList<NoticeBar *> visible;
        for (NoticeBar *bar : tab->FBrowserFrame->findChildren<NoticeBar *>(QStringLiteral("SitePermissionBar")))
            if (bar->isVisible())
                visible << bar;
        return visible;
    }
    // Finds the bar's button by object name, such as btnAllow or btnBlock, and clicks it; the test
    // fails when the button is missing.
    static void press(NoticeBar *bar, const char *button)
    {
        GradientButton *b = bar->findChild<GradientButton *>(QLatin1String(button));
        QVERIFY(b);
        b->click();
    }
    // The engine itself lets a frame start at most ten downloads within a
    // second; the bursts of one test keep apart.
    static void burstAfterAPause(TBrowserTab *tab, const char *prefix, int count)
    {
        // 1100 ms is just over the engine's one-second window, so the earlier burst's downloads no
        // longer count against this one.
        QTest::qWait(1100);
        // As in every script here, the trailing "; 1" gives the script a plain number as its
        // value.
        evaluateScript(tab, QStringLiteral("burst('%1', %2); 1").arg(QLatin1String(prefix)).arg(count));
    }
    // Counts files named prefix*.bin in the download folder; "a" matches a1.bin to a4.bin, but not
    // chosen-first.bin.
    int filesIn(const QString &prefix) const
    {
        return QDir(downloadDir.path()).entryList({prefix + "*.bin"}, QDir::Files).size();
    }
    // Where a normal tab holds the downloads that wait for the bar.
    QString waitingFolder() const { return QDir(fx->loader->UserDataFolder).filePath("Waiting Downloads"); }
    // The first folder matching the pattern in the runtime folder, or an empty string while none
    // has been made.
    QString privateWaitingFolder() const
    {
        const QStringList made = QDir(runtimeDir.path()).entryList({"tarvolo-waiting-*"}, QDir::Dirs);
        return made.isEmpty() ? QString() : QDir(runtimeDir.path()).filePath(made.first());
    }
    // An empty path counts as 0, so it can be polled before the folder exists; QDir also lists
    // nothing for a folder that is gone.
    static int heldIn(const QString &folder)
    {
        return folder.isEmpty() ? 0 : QDir(folder).entryList(QDir::Files).size();
    }
    // Counts, across all downloads the loader knows of in this run and not only this test's, those
    // in the given state whose URL has /dl/ followed by the prefix.
    int endedAs(DownloadProgress::State state, const QString &prefix) const
    {
        int n = 0;
        for (const TWVDownloads::Info &d : fx->loader->downloads()->downloads())
            n += d.state == state && d.url.contains("/dl/" + prefix) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    // The order matters: the bus comes first, then the private runtime folder and XDG_RUNTIME_DIR,
    // and only then the fixture and its engine, so both are in place when the engine starts.
    void initTestCase()
    {
        // Before anything talks to a session bus.
        if (!bus.start(&busError))
            qWarning("No session bus of the test's own, notifications are not tried: %s", qPrintable(busError));
        // Private tabs hold downloads in the session's private folder.
        QVERIFY(runtimeDir.isValid());
        // Owner-only read, write and search, so that folders made inside can pass
        // PrivateFolder::isPrivate.
        QVERIFY(QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        QVERIFY(downloadDir.isValid());
        fx->loader->profile()->setDownloadPath(downloadDir.path());
        // Each test opens on this page unless it routes its own.
        fx->server.route("/asks.html", HttpResponse::html(CAMERA_PAGE));
        // Routes /dl/a1.bin up to /dl/g4.bin: seven prefixes of four files, each 2048 bytes of
        // 'x', sent as an attachment named like its path. A burst can ask for at most four files
        // of one prefix.
        for (const char *prefix : {"a", "b", "c", "d", "e", "f", "g"})
            for (int i = 1; i <= 4; ++i) {
                HttpResponse file;
                file.body = QByteArray(2048, 'x');
                file.withHeader("Content-Type", "application/octet-stream");
                file.attachmentFileName = QStringLiteral("%1%2.bin").arg(QLatin1String(prefix)).arg(i);
                fx->server.route(QStringLiteral("/dl/%1%2.bin").arg(QLatin1String(prefix)).arg(i), file);
            }
    }

    // Runs after each test, so answers, private mode and asking for downloads do not carry into
    // the next test; recorded dialogs and unused save answers are dropped too.
    void cleanup()
    {
        SiteAnswers::forgetAll();
        if (fx->window()) {
            fx->window()->FPrivateMode = false;
            fx->window()->FAskForDownloads = false;
        }
        fx->prompts.dialogs.clear();
        fx->prompts.saveFileAnswers.clear();
    }

    // Asking for both shows one bar naming both. Allowing gives two tracks and writes both answers
    // to the file. Reopening the file, as the next start would, lets the camera through without a
    // bar.
    void cameraAndMicrophoneAreAskedOnceAndRememberedAcrossARestart()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        evaluateScript(tab, "ask('both'); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        NoticeBar *bar = bars(tab).first();
        QCOMPARE(bar->text(), site() + " wants to use your camera and microphone.");
        // Under the tool bar, above the page.
        TFrameChild *frame = tab->FBrowserFrame;
        // Polled, because the bar's place settles only after layout: it must lie below Panel1 and
        // above Splitter1.
        QVERIFY(waitUntil([&] {
            return bar->geometry().top() > frame->Panel1->geometry().bottom()
                   && bar->geometry().bottom() < frame->Splitter1->geometry().top();
        }));
        press(bar, "btnAllow");
        QVERIFY(waitUntil([&] { return title(tab) == "granted:2"; }));
        QVERIFY(waitUntil([&] { return bars(tab).isEmpty(); }));
        const QByteArray file = readBytes(answersFile());
        // The file is checked as text, down to the space after each colon.
        QVERIFY2(file.contains("\"camera\": \"allow\"") && file.contains("\"microphone\": \"allow\""), file);

        // The file is what the next start reads: the answer holds without asking.
        SiteAnswers::open(answersFile());
        reload(tab);
        evaluateScript(tab, "ask('camera'); 1");
        QVERIFY(waitUntil([&] { return title(tab) == "granted:1"; }));
        QVERIFY(bars(tab).isEmpty());
    }

    // Blocking refuses the location at once. The answer is kept as Block, and a second call is
    // refused with no bar.
    void aBlockedLocationIsRefusedWithoutAskingAgain()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        evaluateScript(tab, "where(); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        QCOMPARE(bars(tab).first()->text(), site() + " wants to know your location.");
        press(bars(tab).first(), "btnBlock");
        QVERIFY(waitUntil([&] { return title(tab) == "geo:1"; })); // PERMISSION_DENIED
        QCOMPARE(SiteAnswers::lasting().answer(site(), SiteFeature::Location), SiteAnswer::Block);
        // The title is set to 'again' first, so a second "geo:1" must come from the new call.
        evaluateScript(tab, "document.title = 'again'; where(); 1");
        QVERIFY(waitUntil([&] { return title(tab) == "geo:1"; }));
        QVERIFY(bars(tab).isEmpty());
    }

    // The close button denies this one request but stores nothing; the lasting answer stays Ask,
    // and the next request shows the bar again.
    void theCloseButtonRefusesOnlyThisTime()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        evaluateScript(tab, "ask('microphone'); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        bars(tab).first()->closeButton()->click();
        QVERIFY(waitUntil([&] { return title(tab).startsWith("denied:"); }));
        QCOMPARE(SiteAnswers::lasting().answer(site(), SiteFeature::Microphone), SiteAnswer::Ask);
        evaluateScript(tab, "ask('microphone'); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
    }

    void aPrivateTabsAnswerLastsOnlyForTheRun()
    {
        QVERIFY(openTab());
        // The mode is read when the next frame is made, so only the second tab is private; cleanup
        // turns it off again.
        fx->window()->FPrivateMode = true;
        fx->window()->navigateURL = fx->server.url("/asks.html").toString();
        fx->window()->createFrame();
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *tab = fx->window()->activeTab();
        QVERIFY(tab->FBrowser->profile()->isOffTheRecord());
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/asks.html")));
        // Compared after the grant, so the file's bytes must stay the same.
        const QByteArray before = readBytes(answersFile());
        evaluateScript(tab, "ask('camera'); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        press(bars(tab).first(), "btnAllow");
        QVERIFY(waitUntil([&] { return title(tab) == "granted:1"; }));
        QCOMPARE(readBytes(answersFile()), before);
        QCOMPARE(SiteAnswers::ofTheRun().answer(site(), SiteFeature::Camera), SiteAnswer::Allow);
        QCOMPARE(SiteAnswers::lasting().answer(site(), SiteFeature::Camera), SiteAnswer::Ask);
    }

    // By what the checks read back, the first argument of remember picks the run's answers over
    // the lasting ones, and the last argument allows (true) or blocks (false).
    void clearingForgetsTheAnswers()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        SiteAnswers::remember(false, site(), {SiteFeature::Camera}, true);
        SiteAnswers::remember(false, "https://other.example", {SiteFeature::Location}, false);
        SiteAnswers::remember(true, site(), {SiteFeature::Notifications}, true);

        // The one-site dialog forgets that site's answers only.
        std::optional<bool> cleared;
        // The path is dropped and only the origin counts. Both the lasting and the run's answers
        // of this site go, while the other site's Block stays.
        clearDataForOrigin(tab->FBrowser, site() + "/any/path", [&cleared](bool ok) { cleared = ok; });
        QVERIFY(waitUntil([&] { return cleared.has_value(); }));
        QVERIFY(*cleared);
        QCOMPARE(SiteAnswers::lasting().answer(site(), SiteFeature::Camera), SiteAnswer::Ask);
        QCOMPARE(SiteAnswers::ofTheRun().answer(site(), SiteFeature::Notifications), SiteAnswer::Ask);
        QCOMPARE(SiteAnswers::lasting().answer("https://other.example", SiteFeature::Location), SiteAnswer::Block);

        // "Site Settings" of the clear-data dialog forgets every answer, in the file too.
        DeleteHistoryChoices onlySiteSettings{false, false, false, false, false, false, true};
        TabClearingEngine engine(tab->FBrowser);
        const ClearingRun run = clearSelectedKinds(onlySiteSettings, ClearingMode::Dialog, engine, {});
        // No kind may be refused or reported as having nothing stored.
        QVERIFY(run.refusals.isEmpty());
        QVERIFY(run.nothingStored.isEmpty());
        // A new store on the same file loads it and finds it empty, so the clearing reached the
        // file and not only the answers in memory.
        SitePermissionStore reread(answersFile());
        QVERIFY(reread.load());
        QVERIFY(reread.isEmpty());

        // And the site is asked again.
        evaluateScript(tab, "ask('camera'); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
    }

    // A burst of four: the first file arrives, three wait in the private waiting folder, and one
    // bar asks. Blocking cancels the three and empties the folder. After a reload the remembered
    // Block cancels all four of a new burst without a bar; once the answers are forgotten,
    // allowing lets a third burst finish.
    void downloadsAPageStartsOnItsOwnWaitForTheSitesLeave()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        // Four at once: the first goes, the others wait, asked for once.
        evaluateScript(tab, "burst('a', 4); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        QCOMPARE(bars(tab).first()->text(), site() + " wants to download multiple files.");
        // On failure, every download's name, path, state and failure and the folder listing are
        // printed before the test stops.
        if (!waitUntil([&] { return filesIn("a") == 1; })) {
            for (const TWVDownloads::Info &d : fx->loader->downloads()->downloads())
                qWarning() << d.fileName << d.path << int(d.state) << d.failure;
            qWarning() << QDir(downloadDir.path()).entryList(QDir::Files);
            QFAIL("the first download did not arrive");
        }
        // The waiting ones are held where only this user may look.
        QVERIFY(waitUntil([&] { return heldIn(waitingFolder()) == 3; }));
        QVERIFY(PrivateFolder::isPrivate(waitingFolder()));
        QCOMPARE(filesIn("a"), 1);
        QCOMPARE(bars(tab).size(), 1);
        press(bars(tab).first(), "btnBlock");
        QVERIFY(waitUntil([&] { return endedAs(DownloadProgress::State::Cancelled, "a") == 3; }));
        QCOMPARE(filesIn("a"), 1);
        QVERIFY(waitUntil([&] { return heldIn(waitingFolder()) == 0; }));

        // Blocked is remembered: after a new load nothing goes, unasked.
        reload(tab);
        // The pause keeps the a burst out of the engine's own limit on this one.
        burstAfterAPause(tab, "b", 4);
        QVERIFY(waitUntil([&] { return endedAs(DownloadProgress::State::Cancelled, "b") == 4; }));
        QCOMPARE(filesIn("b"), 0);
        QVERIFY(bars(tab).isEmpty());

        // Allowed, the waiting ones go on.
        SiteAnswers::forgetAll();
        reload(tab);
        burstAfterAPause(tab, "c", 4);
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        press(bars(tab).first(), "btnAllow");
        // Four: the first one that went straight, plus the three let go by Allow.
        QVERIFY(waitUntil([&] { return filesIn("c") == 4; }));
    }

    // A page that downloads once and loads itself anew is still counted:
    // its next download waits for the bar.
    void aPageReloadingItselfDoesNotStartTheCountAgain()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        evaluateScript(tab, "burst('d', 1); 1");
        QVERIFY(waitUntil([&] { return filesIn("d") == 1; }));
        // location.reload makes the page load itself, unlike Refresh from the browser; the title
        // is changed first for the same reason as in reload.
        evaluateScript(tab, "document.title = 'leaving'; location.reload(); 1");
        QVERIFY(waitUntil([&] { return !tab->FBrowser->IsNavigating() && title(tab) == QStringLiteral("Asks"); }));
        evaluateScript(tab, "burst('e', 1); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        // Half a second gives a wrongly released download time to land before the folder is
        // checked.
        QTest::qWait(500);
        QCOMPARE(filesIn("e"), 0);
        press(bars(tab).first(), "btnBlock");
        QVERIFY(waitUntil([&] { return endedAs(DownloadProgress::State::Cancelled, "e") == 1; }));
    }

    // A frame of another site downloads: the bar names that site, and the
    // answer is remembered for it, not for the page around it.
    void theFramesSiteIsAskedAndRemembered()
    {
        const QString frameSite = QStringLiteral("http://localhost:%1").arg(fx->server.port());
        fx->server.route("/frames-downloads.html",
                         HttpResponse::html(QStringLiteral("<title>Asks</title><iframe src=\"%1/dl-frame.html\"></iframe>")
                                                .arg(frameSite)
                                                .toUtf8()));
        fx->server.route("/dl-frame.html",
                         HttpResponse::html(QByteArray(CAMERA_PAGE) + "<body><script>burst('f', 3);</script>"));
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/frames-downloads.html"));
        QVERIFY(tab);
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        QCOMPARE(bars(tab).first()->text(), frameSite + " wants to download multiple files.");
        press(bars(tab).first(), "btnBlock");
        // Two: of the three, the first one went before the bar.
        QVERIFY(waitUntil([&] { return endedAs(DownloadProgress::State::Cancelled, "f") == 2; }));
        QCOMPARE(SiteAnswers::lasting().answer(frameSite, SiteFeature::AutomaticDownloads), SiteAnswer::Block);
        QCOMPARE(SiteAnswers::lasting().answer(site(), SiteFeature::AutomaticDownloads), SiteAnswer::Ask);
    }

    // A private tab holds in the session's private folder, and closing the
    // tab removes what it held.
    void heldDownloadsOfAPrivateTabGoWithTheTab()
    {
        QVERIFY(openTab());
        TfrmParent *w = fx->window();
        w->FPrivateMode = true;
        w->navigateURL = fx->server.url("/asks.html").toString();
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *tab = w->activeTab();
        QVERIFY(tab->FBrowser->profile()->isOffTheRecord());
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/asks.html")));
        evaluateScript(tab, "burst('g', 3); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        QVERIFY(waitUntil([&] { return heldIn(privateWaitingFolder()) == 2; }));
        // The path is kept now, because the folder may be gone once the tab is closed.
        const QString held = privateWaitingFolder();
        QVERIFY(PrivateFolder::isPrivate(held));
        QVERIFY(!QDir(QDir::temp().filePath("Waiting Downloads")).exists() || heldIn(QDir::temp().filePath("Waiting Downloads")) == 0);
        // closeTab takes the tab's index in the tab control.
        w->closeTab(w->tbcChildrenTabs->indexOf(tab));
        QVERIFY(waitUntil([&] { return endedAs(DownloadProgress::State::Cancelled, "g") == 2; }));
        QVERIFY(waitUntil([&] { return heldIn(held) == 0; }));
    }

    // Let go, a held download is placed as any other: with asking on, the
    // user picks where.
    void anAllowedHeldDownloadAsksWhereToSave()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        fx->window()->FAskForDownloads = true;
        const QString first = QDir(downloadDir.path()).filePath("chosen-first.bin");
        const QString second = QDir(downloadDir.path()).filePath("chosen-second.bin");
        fx->prompts.saveFileAnswers << first << second;
        evaluateScript(tab, "burst('a', 2); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        QVERIFY(waitUntil([&] { return QFile::exists(first); }));
        // Exactly one save dialog so far: the held download has not asked yet.
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        press(bars(tab).first(), "btnAllow");
        QVERIFY(waitUntil([&] { return QFile::exists(second); }));
        QCOMPARE(fx->prompts.dialogs.size(), 2);
        // Compared with the route's body, so the held download arrived complete.
        QCOMPARE(readBytes(second), QByteArray(2048, 'x'));
    }

    // Skips without the test's bus. The fake service gets its own connection named
    // "fake-notifications" and registers both the object path and the well-known name before the
    // page asks.
    void allowedNotificationsAppearOnTheDesktop()
    {
        if (!busError.isEmpty())
            QSKIP(qPrintable("no session bus for the test: " + busError));
        FakeNotifications desktop;
        QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "fake-notifications");
        QVERIFY(service.registerObject("/org/freedesktop/Notifications", &desktop, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService("org.freedesktop.Notifications"));

        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        evaluateScript(tab, "notifyMe(); 1");
        QVERIFY(waitUntil([&] { return bars(tab).size() == 1; }));
        QCOMPARE(bars(tab).first()->text(), site() + " wants to show notifications.");
        press(bars(tab).first(), "btnAllow");
        QVERIFY(waitUntil([&] { return desktop.shown.size() == 1; }));
        // The summary arrives exactly as the page wrote it.
        QCOMPARE(desktop.shown.first().summary, QStringLiteral("Hello <b>&"));
        // The service reads markup in the body: the page's text stays text.
        QCOMPARE(desktop.shown.first().body, QStringLiteral("World &lt;i&gt;x&lt;/i&gt;"));

        // A click on the desktop's notification is a click on the page's.
        QDBusMessage clicked = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                          "org.freedesktop.Notifications", "ActionInvoked");
        // Id 1 is what Notify returned for the first notification; "default" is the action key for
        // a click on the notification itself.
        clicked << uint(1) << QStringLiteral("default");
        QVERIFY(service.send(clicked));
        QVERIFY(waitUntil([&] { return title(tab) == "clicked"; }));
        // The name is given up before the connection is closed, which leaves it free for any later
        // registration.
        service.unregisterService("org.freedesktop.Notifications");
        QDBusConnection::disconnectFromBus("fake-notifications");
    }

    // This test's bus has no keyring on it.
    void withoutAKeyringNothingIsSavedAndTheUserIsToldOnce()
    {
        if (!busError.isEmpty())
            QSKIP(qPrintable("no session bus for the test: " + busError));
        fx->server.route("/login.html", HttpResponse::html(
            "<title>Sign in</title><form method=post action=/asks.html><input id=user>"
            "<input id=pw type=password><button id=go>Go</button></form>"));
        const auto signIn = [this](TBrowserTab *tab) {
            evaluateScript(tab, "document.getElementById('user').value = 'ann';"
                                "document.getElementById('pw').value = 'secret'; 1");
            clickInPage(tab, "go");
            return waitUntil([&] { return title(tab) == "Asks"; });
        };
        const auto notices = [](TBrowserTab *tab) {
            // Counts only visible notices, so a closed one does not count.
            int visible = 0;
            for (NoticeBar *bar : tab->FBrowserFrame->findChildren<NoticeBar *>(QStringLiteral("SignInNotice")))
                visible += bar->isVisible() ? 1 : 0;
            return visible;
        };
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/login.html"));
        QVERIFY(tab);
        QVERIFY(signIn(tab));
        QVERIFY(waitUntil([&] { return notices(tab) == 1; }));
        NoticeBar *told = tab->FBrowserFrame->findChild<NoticeBar *>(QStringLiteral("SignInNotice"));
        QVERIFY2(told->text().contains("no keyring answered; nothing was saved"), qPrintable(told->text()));
        told->closeButton()->click();
        QVERIFY(waitUntil([&] { return notices(tab) == 0; }));

        tab->FBrowser->Navigate(fx->server.url("/login.html"));
        QVERIFY(waitUntil([&] { return title(tab) == "Sign in"; }));
        QVERIFY(signIn(tab));
        // A second lets a repeated notice appear before the check that none did.
        QTest::qWait(1000);
        QCOMPARE(notices(tab), 0);
    }

    // fx is declared first and so would be destroyed last; resetting it here stops the engine
    // while the bus and the temporary folders still exist.
    void cleanupTestCase()
    {
        fx.reset();
    }
};

// The flag gives the engine a fake camera and microphone; it is set before QApplication and before
// any engine is made.
int main(int argc, char *argv[])
{
    // The engine's stand-in camera and microphone.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    prepareTestProcess();
    QApplication app(argc, argv);
    configureTestApplication("TestSitePermissions");
    TestSitePermissions tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_sitepermissions.moc"
