// Pages that open windows, and downloads: new tabs bound to their opener,
// the engine's own pop-ups, the second copy, the download count, the save
// dialog, the tab opened only for a download and the downloads flyout.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/DownloadRequestPage.h"
#include "engine/SitePermissionRequests.h"
#include "engine/TDownloadsFlyout.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVDownloads.h"
#include "engine/TWVLoader.h"
#include "frame/CertificateExceptions.h"
#include "frame/TFrameChild.h"
#include "frame/TTBasicUserAuthForm.h"
#include "look/AddressBox.h"
#include "platform/ExecutableDir.h"
#include "support/BrowserFixture.h"
#include "support/FileBytes.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QScreen>
#include <QWebEngineView>

namespace {

// Fills the buffer four bytes at a time, so a size that is a multiple of four is filled
// completely: 300 * 1024 bytes take 76800 random words.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    auto *words = reinterpret_cast<quint32 *>(bytes.data());
    QRandomGenerator::global()->fillRange(words, size / 4);
    return bytes;
}

// Builds a response that the browser treats as a file to save under the given name rather than a
// page to show; the chunk delay, zero by default, is passed on so the slow routes keep a download
// running long enough to be observed.
HttpResponse attachment(const QByteArray &body, const QString &name, int chunkDelayMs = 0)
{
    HttpResponse r;
    r.body = body;
    r.withHeader("Content-Type", "application/octet-stream");
    r.attachmentFileName = name;
    r.chunkDelayMs = chunkDelayMs;
    return r;
}

} // namespace

// Drives one browser window through pop-ups and downloads, sharing one fixture, engine and test
// server across all tests; cleanup() restores the shared state after each one.
class TestFramePopups : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    // Every test's downloads land here unless a save answer or a test moves the profile's folder;
    // cleanup empties it so each test can check the folder for files it alone wrote.
    QTemporaryDir downloadDir;
    // Generated once and served as /file.bin and /lone.bin, so a saved file can be compared byte
    // for byte with what the server sent.
    QByteArray fileBytes;

    // The absolute address the address box shows for a path on the test server, such as the one
    // compared after a tab loads.
    QString address(const QString &path) const { return fx->server.url(path).toString(); }

    // Returns null when the window could not be opened, which callers reject with QVERIFY;
    // otherwise it waits until the first load has finished, so a script run next finds the page's
    // elements.
    TBrowserTab *openTab(const QString &path = QStringLiteral("/opener.html"))
    {
        TBrowserTab *tab = fx->openWindowOn(fx->server.url(path));
        if (tab)
            waitUntil([tab] { return !tab->FBrowser->IsNavigating(); });
        return tab;
    }

    // Deleting each pop-up closes it; tests that open a second pop-up call this first, so a wait
    // for exactly one open window can only be met by the new one.
    void closePopups()
    {
        for (TPopupWindow *popup : TPopupWindow::openWindows())
            delete popup;
    }

    // The download tracker whose started and ended signals carry the download's id as their first
    // argument, which the tests pass to info().
    TWVDownloads *downloads() const { return fx->loader->downloads(); }

private Q_SLOTS:
    // Runs once: the engine must be up before the site answer, the download folder and the routes
    // are set, and all of them hold for every test.
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        // These pages start downloads by script, several in a row: the site
        // may (otherwise the second waits for the bar's answer).
        SiteAnswers::remember(false, QStringLiteral("http://127.0.0.1:%1").arg(fx->server.port()),
                              {SiteFeature::AutomaticDownloads}, true);
        // The temporary folder must exist before it becomes the profile's download path, or
        // downloads would have nowhere to go.
        QVERIFY(downloadDir.isValid());
        fx->loader->profile()->setDownloadPath(downloadDir.path());
        fileBytes = randomBytes(300 * 1024);
        fx->server.route("/opener.html",
                         HttpResponse::html("<title>Opener</title><a id=t href=\"/b.html\" "
                                            "target=\"_blank\">b</a><a id=f href=\"/file.bin\" "
                                            "target=\"_blank\">f</a>"));
        fx->server.route("/b.html", HttpResponse::page("Page B"));
        fx->server.route("/c.html", HttpResponse::page("Page C"));
        fx->server.route("/TarvoloCalc.html", HttpResponse::page("Calculator"));
        fx->server.route("/file.bin", attachment(fileBytes, "file.bin"));
        // The two slow files differ only in their chunk delay, 150 ms against 900 ms, so slow1
        // ends well before slow2 in the test of the download count.
        fx->server.route("/slow1.bin", attachment(randomBytes(64 * 1024), "slow1.bin", 150));
        fx->server.route("/slow2.bin", attachment(randomBytes(64 * 1024), "slow2.bin", 900));
        // Two images, of which only the second has "adserver" in its path, so the block list test
        // can show one fetched and one refused from the same page.
        fx->server.route("/popup.html",
                         HttpResponse::html("<title>Popup</title><img src=\"/img/ok.png\">"
                                            "<img src=\"/adserver/banner.png\">"));
        // Both image paths serve the same red PNG; only their addresses differ.
        for (const char *path : {"/img/ok.png", "/adserver/banner.png"})
            fx->server.route(path, HttpResponse{200, {}, {{"Content-Type", "image/png"}},
                                                encodedImage(Qt::red, "PNG")});
        fx->server.route("/adserver/page.html", HttpResponse::page("Ad page"));
        // A page behind basic authentication in its own realm; the password holds a colon, which
        // must survive being joined to the user name.
        HttpResponse secret = HttpResponse::page("Secret");
        secret.authUser = "ann";
        secret.authPassword = "s3cr:t";
        secret.authRealm = "Popup";
        fx->server.route("/secret.html", secret);
    }

    // Opens an engine pop-up from the tab's page: the address carries one of
    // the pop-up exceptions in its query.
    TPopupWindow *openPopup(TBrowserTab *tab, const QString &path)
    {
        evaluateScript(tab, QStringLiteral("window.open('%1?tarvolocalc.html'); 1").arg(path));
        // Returns null unless exactly one pop-up appears, so callers must start with none open,
        // which cleanup() and closePopups() ensure.
        if (!waitUntil([] { return TPopupWindow::openWindows().size() == 1; }))
            return nullptr;
        return TPopupWindow::openWindows().first();
    }

    // Runs after every test: it removes leftover pop-ups, drops queued save answers and recorded
    // dialogs, turns asking off again and empties the download folder.
    void cleanup()
    {
        closePopups();
        fx->prompts.saveFileAnswers.clear();
        fx->prompts.dialogs.clear();
        // The window may already be gone if a test ended with it closed, so the flag is reset only
        // when one exists.
        if (fx->window())
            fx->window()->FAskForDownloads = false;
        for (const QString &name : QDir(downloadDir.path()).entryList(QDir::Files))
            QFile::remove(QDir(downloadDir.path()).filePath(name));
    }

    void cleanupTestCase() { fx.reset(); }

    // A link with target _blank must become a tab of the same window that the frame marks as
    // opened for a new window, not an engine pop-up.
    void targetLinkOpensATabAtTheTargetAddress()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        evaluateScript(tab, "document.getElementById('t').click()");
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *opened = w->tabAt(1);
        QVERIFY(opened->FBrowserFrame->openedForNewWindow());
        QVERIFY(fx->waitForLoaded(opened, fx->server.url("/b.html")));
        QCOMPARE(opened->FEditAddress->text(), address("/b.html"));
        QVERIFY(TPopupWindow::openWindows().isEmpty());
        // The page was loaded once, by the request itself.
        QCOMPARE(fx->server.requestCount("/b.html"), 1);
    }

    // A named window.open also becomes a tab, and the two pages must still reach each other
    // through window.opener and the returned window handle.
    void scriptOpenedTabStaysBoundToItsOpener()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        evaluateScript(tab, "window.__w = window.open('/c.html', 'child'); 1");
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *opened = w->tabAt(1);
        QVERIFY(fx->waitForLoaded(opened, fx->server.url("/c.html")));
        QCOMPARE(evaluateScript(opened, "window.opener ? window.opener.document.title : ''").toString(),
                 QString("Opener"));
        // Polled, because the opener's handle shows the child's document only once it has loaded.
        QVERIFY(waitUntil([&] {
            return evaluateScript(tab, "window.__w.document.title").toString() == "Page C";
        }));

        // The page closes the window it opened: that tab closes.
        evaluateScript(tab, "window.__w.close(); 1");
        // Once the tab the script opened closes, the opener's tab must be the active one again.
        QVERIFY(waitUntil([w] { return w->tabCount() == 1; }));
        QCOMPARE(w->activeTab(), tab);
    }

    // Two cases: about:blank with width and height features opens at exactly 420 by 310, while an
    // address holding the pop-up exception opens at the size TPopupWindow::sizeFor gives for no
    // features.
    void blankAndExceptionAddressesOpenEnginePopups_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QSize>("size");
        QTest::newRow("blank") << "window.open('about:blank', '_blank', 'width=420,height=310'); 1"
                               << QSize(420, 310);
        QTest::newRow("exception") << "window.open('/tarvolocalc.html?x=1'); 1"
                                   << TPopupWindow::sizeFor({});
    }
    // Either script must open an engine pop-up window and leave the main window with its single
    // tab.
    void blankAndExceptionAddressesOpenEnginePopups()
    {
        QFETCH(QString, script);
        QFETCH(QSize, size);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        evaluateScript(tab, script);
        QVERIFY(waitUntil([] { return TPopupWindow::openWindows().size() == 1; }));
        TPopupWindow *popup = TPopupWindow::openWindows().first();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->size(), size);
        QCOMPARE(fx->window()->tabCount(), 1);
        // The pop-up's page closes its own window.
        QPointer<TPopupWindow> guarded(popup);
        popup->page()->runJavaScript("window.close()");
        QVERIFY(waitUntil([&] { return guarded.isNull(); }));
    }

    // The frame's new-window command opens the active tab's own address in an engine pop-up rather
    // than in a tab.
    void popupCommandOpensTheActiveAddressInAPopup()
    {
        TBrowserTab *tab = openTab("/b.html");
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        tab->FBrowserFrame->btnRequestNewWindowClick();
        QVERIFY(waitUntil([] { return TPopupWindow::openWindows().size() == 1; }));
        TPopupWindow *popup = TPopupWindow::openWindows().first();
        QVERIFY(waitUntil([&] { return popup->page()->url() == fx->server.url("/b.html"); }));
        // Sized as the script asks, within the screen the engine reports.
        QCOMPARE(popup->width(), qMin(1200, popup->screen()->availableGeometry().width()));
        QCOMPARE(w->tabCount(), 1);
        // The window's request flag is set while the command is handled and must be cleared once
        // the pop-up exists.
        QVERIFY(waitUntil([w] { return !w->newWindowRequested; }));
    }

    // The launch is recorded by the fixture instead of run; an address with a space must reach the
    // new process as one argument, with the program being this executable.
    void newTarvoloPassesTheAddressAsOneArgument()
    {
        TBrowserTab *tab = openTab("/b.html");
        QVERIFY(tab);
        BrowserFixture::launches.clear();
        tab->FEditAddress->setText("http://127.0.0.1/a b.html");
        tab->FBrowserFrame->NewTarvolo1Click();
        QCOMPARE(BrowserFixture::launches.size(), 1);
        QCOMPARE(BrowserFixture::launches.first().first, executablePath());
        QCOMPARE(BrowserFixture::launches.first().second, QStringList{"http://127.0.0.1/a b.html"});
    }

    // With asking off, navigating a tab to an attachment saves it straight into the download
    // folder under the server's file name, and the window's count and busy flag are back at rest
    // once it completes.
    void attachmentLandsInTheDownloadFolderIntact()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        QSignalSpy started(downloads(), &TWVDownloads::downloadStarted);
        tab->FBrowser->Navigate(address("/file.bin"));
        QVERIFY(waitUntil([&] { return !started.isEmpty(); }));
        // The download's id is the first argument of the first started signal.
        const quint32 id = started.first().first().toUInt();
        QVERIFY(waitUntil([&] { return downloads()->info(id).state == DownloadProgress::State::Completed; }));
        QCOMPARE(w->downloadCount, 0);
        QVERIFY(!w->isDownloading);
        const QString path = QDir(downloadDir.path()).filePath("file.bin");
        QCOMPARE(downloads()->info(id).path, path);
        QCOMPARE(readBytes(path), fileBytes);
        QVERIFY(fx->prompts.dialogs.isEmpty()); // asking is off

        // The flyout lists it, and opens the file and its folder with the desktop's opener.
        tab->FBrowser->OpenDefaultDownloadDialog();
        QVERIFY(tab->FBrowser->IsDefaultDownloadDialogOpen());
        TDownloadsFlyout *flyout = tab->FBrowser->downloadsFlyout();
        QVERIFY(flyout->rowCount() >= 1);
        BrowserFixture::launches.clear();
        // Each button is taken from the first match; the launches they record are checked against
        // this download's path and folder below.
        flyout->findChildren<QPushButton *>("btnOpenFile").first()->click();
        flyout->findChildren<QPushButton *>("btnOpenFolder").first()->click();
        QCOMPARE(BrowserFixture::launches.size(), 2);
        QCOMPARE(BrowserFixture::launches[0], (QPair<QString, QStringList>("xdg-open", {path})));
        QCOMPARE(BrowserFixture::launches[1],
                 (QPair<QString, QStringList>("xdg-open", {downloadDir.path()})));

        // The downloads page lists it with its state.
        tab->FBrowser->Navigate(QStringLiteral("edge://downloads/all"));
        // Polled, because the downloads page fills its list after it loads; the expected text has
        // the name and state separated by a tab.
        QVERIFY(waitUntil([&] {
            return evaluateScript(tab, "document.body ? document.body.innerText : ''")
                .toString()
                .contains("file.bin\tCompleted");
        }));
        QVERIFY(!tab->FBrowser->IsDefaultDownloadDialogOpen()); // navigation closed the flyout
    }

    // The page names the file: a name that climbs out of the download folder
    // is written inside it under its last part, and nothing lands above it.
    void aDownloadNameFromThePageStaysInTheDownloadFolder()
    {
        // The download folder is moved one level down for this test, so a name that climbed out by
        // one or more levels would land in downloadDir or above, where the checks below look.
        const QString inner = QDir(downloadDir.path()).filePath("in");
        QVERIFY(QDir().mkpath(inner));
        const QString previousFolder = fx->loader->profile()->downloadPath();
        fx->loader->profile()->setDownloadPath(inner);
        // The process id keeps the name apart from other runs writing to the same temporary
        // folder.
        const QString name = QStringLiteral("tarvolo-escape-%1.txt").arg(QCoreApplication::applicationPid());
        fx->server.route("/plain.txt", HttpResponse::text("kept inside"));
        // One link climbs with forward slashes toward the temporary folder, the other with a
        // backslash, so both kinds of separator are tried.
        fx->server.route("/escape.html",
                         HttpResponse::html(QStringLiteral("<a id=d href=\"/plain.txt\" "
                                                           "download=\"../../../../tmp/%1\">d</a>"
                                                           "<a id=e href=\"/plain.txt\" "
                                                           "download=\"..\\escaped.txt\">e</a>")
                                                .arg(name)
                                                .toUtf8()));
        TBrowserTab *tab = openTab("/escape.html");
        QVERIFY(tab);
        QSignalSpy ended(downloads(), &TWVDownloads::downloadEnded);
        evaluateScript(tab, "document.getElementById('d').click(); document.getElementById('e').click(); 1");
        const bool bothEnded = waitUntil([&] { return ended.size() == 2; });
        // The folder is restored before any check, so a failure cannot leave later tests
        // downloading into the inner folder.
        fx->loader->profile()->setDownloadPath(previousFolder);
        QVERIFY(bothEnded);
        for (const QList<QVariant> &end : ended) {
            const TWVDownloads::Info info = downloads()->info(end.first().toUInt());
            QCOMPARE(info.state, DownloadProgress::State::Completed);
            // Each completed download must sit directly inside the inner folder, whatever path the
            // page gave.
            QCOMPARE(QFileInfo(info.path).absolutePath(), inner);
        }
        // Both the finished name and a partial .download file are looked for outside; each is
        // removed before the check, so a failure does not leave it behind.
        for (const QString &outside : {QDir::temp().filePath(name), QDir::temp().filePath(name + ".download")}) {
            const bool written = QFile::exists(outside);
            QFile::remove(outside);
            QVERIFY2(!written, qPrintable(outside));
        }
        // Nothing may appear one level up, in the download folder itself.
        QCOMPARE(QDir(downloadDir.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(readBytes(QDir(inner).filePath(name)), QByteArray("kept inside"));
        QCOMPARE(readBytes(QDir(inner).filePath("escaped.txt")), QByteArray("kept inside"));
        // The inner folder is removed with its files, since cleanup() only empties the top folder.
        QDir(inner).removeRecursively();
    }

    // With asking on and no save answer queued, the save dialog is answered as cancelled: the tab
    // the _blank link opened for the file closes, and nothing is written.
    void askingCancelledClosesTheBlankTabAndWritesNothing()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FAskForDownloads = true;
        QSignalSpy ended(downloads(), &TWVDownloads::downloadEnded);
        evaluateScript(tab, "document.getElementById('f').click()");
        QVERIFY(waitUntil([&] { return !ended.isEmpty(); }));
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        // The recorded dialog keeps its caption, the suggested path built from the download folder
        // and the server's file name, and how overwriting is handled.
        const auto dialog = fx->prompts.dialogs.first();
        QCOMPARE(dialog.caption, QString("Select Download Directory"));
        QCOMPARE(dialog.path, QDir(downloadDir.path()).filePath("file.bin"));
        QCOMPARE(dialog.overwrite, OverwritePrompt::Ask);
        QVERIFY(waitUntil([w] { return w->tabCount() == 1; }));
        QCOMPARE(w->activeTab(), tab);
        QCOMPARE(w->downloadCount, 0);
        QVERIFY(!w->isDownloading);
        QVERIFY(QDir(downloadDir.path()).entryList(QDir::Files).isEmpty());
    }

    // A tab opened by a page for a download, left alone when its opener
    // closed: cancelling the save dialog keeps it, as closing the last tab
    // would end the browser.
    void cancelledDownloadOfTheLoneTabKeepsTheBrowser()
    {
        QPointer<TBrowserTab> opener = openTab();
        QVERIFY(opener);
        TfrmParent *w = fx->window();
        w->FAskForDownloads = true;
        // The quit count is taken before the test, so the check below sees only quits this test
        // caused.
        const int quitsBefore = BrowserFixture::quitRequests;
        // The opener goes while the download's answer is on its way.
        fx->server.route("/lone.bin", [this, w, opener](const HttpRequest &) {
            QTimer::singleShot(0, w, [w, opener] {
                if (opener)
                    w->closeTab(w->tbcChildrenTabs->indexOf(opener));
            });
            return attachment(fileBytes, "lone.bin");
        });
        QSignalSpy ended(downloads(), &TWVDownloads::downloadEnded);
        evaluateScript(opener, "var a = document.createElement('a'); a.href = '/lone.bin';"
                               "a.target = '_blank'; document.body.appendChild(a); a.click(); 1");
        const bool answered = waitUntil([&] { return !ended.isEmpty(); });
        QTest::qWait(300); // a tab closed after a cancel goes a moment later
        // Removed before any check, so a failing test cannot leave a handler that holds the window
        // and tab for later tests.
        fx->server.removeRoute("/lone.bin");
        QVERIFY(answered);
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        // The opener must have closed, leaving the download's own tab as the only one; the checks
        // below show that the cancel kept it open and the browser still running.
        QVERIFY(!opener);
        QCOMPARE(fx->window(), w);
        QCOMPARE(w->tabCount(), 1);
        QVERIFY(!w->appExit);
        QVERIFY(w->isVisible());
        QCOMPARE(BrowserFixture::quitRequests, quitsBefore);
        QVERIFY(QDir(downloadDir.path()).entryList(QDir::Files).isEmpty());
    }

    // Where the engine's library is not the build whose insides were
    // measured, a download counts as one of no known page: it goes ahead into
    // the download folder without the tab's question.
    void downloadOfAnUnknownPageWhereTheLibraryIsAnotherBuild()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FAskForDownloads = true;
        // Forces the check of the engine's internal layout to report unknown; it is put back to
        // the real check before any QVERIFY, so a failure cannot leak it into later tests.
        forceDownloadRequestLayoutKnown(false);
        QList<QWebEnginePage *> told;
        QList<QWebEnginePage *> actual;
        // Records, for each request, the page that downloadRequestPage reports next to the page
        // the engine itself gives, so the two can be compared.
        auto seen = connect(fx->loader->profile(), &QWebEngineProfile::downloadRequested, this,
                            [&](QWebEngineDownloadRequest *request) {
                                told << downloadRequestPage(request);
                                actual << request->page();
                            });
        QSignalSpy started(downloads(), &TWVDownloads::downloadStarted);
        tab->FBrowser->Navigate(address("/file.bin"));
        const bool began = waitUntil([&] { return !started.isEmpty(); });
        // Zero stands for no download when none began, and the completion wait is then skipped.
        const quint32 id = began ? started.first().first().toUInt() : 0;
        const bool completed = began && waitUntil([&] {
            return downloads()->info(id).state == DownloadProgress::State::Completed;
        });
        forceDownloadRequestLayoutKnown(std::nullopt);
        disconnect(seen);
        QVERIFY(completed);
        // The project's lookup must report no page although the engine had one, and with no known
        // page no save dialog is shown even with asking on.
        QCOMPARE(told, QList<QWebEnginePage *>{nullptr});
        QCOMPARE(actual.size(), 1);
        QVERIFY(actual.first() != nullptr);
        QVERIFY(fx->prompts.dialogs.isEmpty());
        QCOMPARE(readBytes(QDir(downloadDir.path()).filePath("file.bin")), fileBytes);

        // The real check knows the library of this platform by its build identity.
        if (qstrcmp(qWebEngineVersion(), "6.4.2") != 0)
            QSKIP("the layout was measured on Qt WebEngine 6.4.2");
        // An address inside the engine library yields that library's 40-character build identity,
        // while an address on the stack belongs to no library and yields an empty one.
        QCOMPARE(buildIdOfLibraryAt(reinterpret_cast<const void *>(&qWebEngineVersion)).size(), 40);
        const int onTheStack = 0;
        QVERIFY(buildIdOfLibraryAt(&onTheStack).isEmpty());
        QVERIFY(downloadRequestLayoutKnown());
    }

    // The chosen path, with a space in its name, is queued as the save dialog's answer; the file
    // is written there, and the blank tab opened for it stays and shows the downloads page.
    void askingWithAChosenFileTurnsTheBlankTabIntoTheDownloadsPage()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FAskForDownloads = true;
        const QString chosen = QDir(downloadDir.path()).filePath("chosen name.bin");
        fx->prompts.saveFileAnswers.enqueue(chosen);
        QSignalSpy started(downloads(), &TWVDownloads::downloadStarted);
        evaluateScript(tab, "document.getElementById('f').click()");
        QVERIFY(waitUntil([&] { return !started.isEmpty(); }));
        const quint32 id = started.first().first().toUInt();
        QVERIFY(waitUntil([&] { return downloads()->info(id).state == DownloadProgress::State::Completed; }));
        QCOMPARE(readBytes(chosen), fileBytes);
        QCOMPARE(w->tabCount(), 2);
        TBrowserTab *opened = w->tabAt(1);
        QVERIFY(waitUntil([&] { return opened->FEditAddress->text() == "Tarvolo Download History"; }));
    }

    // slow2 starts while slow1 is running, so the count reaches two; because slow1's chunks are
    // shorter it ends first, leaving the count at one and the busy flag still set until slow2
    // ends.
    void isDownloadingHoldsUntilBothDownloadsEnd()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        QSignalSpy ended(downloads(), &TWVDownloads::downloadEnded);
        tab->FBrowser->Navigate(address("/slow1.bin"));
        QVERIFY(waitUntil([w] { return w->downloadCount == 1; }));
        tab->FBrowser->Navigate(address("/slow2.bin"));
        QVERIFY(waitUntil([w] { return w->downloadCount == 2; }));
        QVERIFY(waitUntil([&] { return ended.size() == 1; }));
        QCOMPARE(w->downloadCount, 1);
        QVERIFY(w->isDownloading);
        QVERIFY(waitUntil([&] { return ended.size() == 2; }));
        QCOMPARE(w->downloadCount, 0);
        QVERIFY(!w->isDownloading);
    }

    // The window blocks any request whose address contains "adserver", with no whitelist, and the
    // server's request counts are cleared so only this test's fetches are counted.
    void popupRefusesListedRequestsAsATabDoes()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FAdBlocker = true;
        w->FBlockImages = false;
        w->adBlockLists.setBlockList({"adserver"});
        w->adBlockLists.setWhitelist({});
        fx->server.clearRequests();
        TPopupWindow *popup = openPopup(tab, "/popup.html");
        QVERIFY(popup);
        QVERIFY(waitUntil([&] { return popup->page()->title() == "Popup"; }));
        QVERIFY(waitUntil([&] { return fx->server.requestCount("/img/ok.png") == 1; }));
        // The pop-up applies the same list as a tab: the listed image is never requested while the
        // other one is.
        QCOMPARE(fx->server.requestCount("/adserver/banner.png"), 0);

        // A pop-up whose own address is listed never shows and never asks the server.
        closePopups();
        // This pop-up's own address is on the list, so there is nothing to wait for; the fixed
        // wait gives it time to appear if it were going to.
        evaluateScript(tab, "window.open('/adserver/page.html?tarvolocalc.html'); 1");
        QTest::qWait(500);
        QVERIFY(TPopupWindow::openWindows().isEmpty());
        QCOMPARE(fx->server.requestCount("/adserver/page.html"), 0);
        QCOMPARE(w->tabCount(), 1);
    }

    void popupAsksForCredentialsOverItself()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        // The form's runner is swapped for one that records the form's parent and fills and
        // submits the stored credentials; the user's runner is put back before any QVERIFY.
        const auto userRunner = TTBasicUserAuthForm::runner();
        QPointer<QWidget> owner;
        TTBasicUserAuthForm::runner() = [&owner](TTBasicUserAuthForm *form) {
            owner = form->parentWidget();
            form->show();
            form->UsernameEdt->setText("ann");
            form->PasswordEdt->setText("s3cr:t");
            form->OkBtn->click();
        };
        TPopupWindow *popup = openPopup(tab, "/secret.html");
        const bool loaded = popup && waitUntil([&] { return popup->page()->title() == "Secret"; });
        TTBasicUserAuthForm::runner() = userRunner;
        QVERIFY(loaded);
        // The credentials form must be parented to the pop-up that asked, not to the main window.
        QCOMPARE(owner.data(), static_cast<QWidget *>(popup));
    }

    void popupCertificateErrorIsAskedAboutLikeATabs()
    {
        // A separate server with its own certificate; the test is skipped when it cannot listen.
        TestHttpServer tls(TestHttpServer::Transport::Tls);
        if (!tls.isListening())
            QSKIP("no TLS server (openssl missing)");
        tls.route("/secure.html", HttpResponse::page("Secure"));
        // Earlier exceptions are cleared so the pop-up's certificate error is asked about rather
        // than already allowed.
        CertificateExceptions::ofThisRun().clear();
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        const QString script = QStringLiteral("window.open('%1?tarvolocalc.html'); 1")
                                   .arg(tls.url("/secure.html").toString());

        // Back, the default: the pop-up's page stays unloaded.
        fx->prompts.messages.clear();
        evaluateScript(tab, script);
        QVERIFY(waitUntil([] { return TPopupWindow::openWindows().size() == 1; }));
        QVERIFY(waitUntil([&] { return fx->prompts.messages.size() == 1; }));
        QCOMPARE(fx->prompts.messages.first().kind, MessageKind::Warning);
        QVERIFY(fx->prompts.messages.first().text.contains("127.0.0.1"));
        // A fixed wait, since nothing signals that the page stays unloaded; the server must never
        // see the request.
        QTest::qWait(300);
        QVERIFY(TPopupWindow::openWindows().first()->page()->title() != "Secure");
        QCOMPARE(tls.requestCount("/secure.html"), 0);

        // Proceed: it loads, and the host is trusted for the rest of the run.
        closePopups();
        // This time the certificate warning is answered with proceed.
        fx->prompts.choiceAnswers.enqueue(CertificatePrompt::PROCEED);
        evaluateScript(tab, script);
        QVERIFY(waitUntil([] { return TPopupWindow::openWindows().size() == 1; }));
        TPopupWindow *popup = TPopupWindow::openWindows().first();
        QVERIFY(waitUntil([&] { return popup->page()->title() == "Secure"; }));
        QVERIFY(CertificateExceptions::ofThisRun().isAllowed("127.0.0.1"));
        // Cleared again so no later test starts with the host already allowed.
        CertificateExceptions::ofThisRun().clear();
    }

    // A pop-up opened straight onto a slow file counts as a download, shows the save dialog and
    // saves to the chosen path; the pop-up then shows the downloads page, and its own flyout is
    // placed in the pop-up window.
    void popupDownloadIsCountedAskedAndShown()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FAskForDownloads = true;
        const QString chosen = QDir(downloadDir.path()).filePath("from popup.bin");
        fx->prompts.saveFileAnswers.enqueue(chosen);
        QSignalSpy started(downloads(), &TWVDownloads::downloadStarted);
        TPopupWindow *popup = openPopup(tab, "/slow1.bin");
        QVERIFY(popup);
        QVERIFY(waitUntil([&] { return !started.isEmpty(); }));
        QCOMPARE(w->downloadCount, 1);
        QVERIFY(w->isDownloading);
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        QCOMPARE(fx->prompts.dialogs.first().caption, QString("Select Download Directory"));
        const quint32 id = started.first().first().toUInt();
        QVERIFY(waitUntil([&] { return downloads()->info(id).state == DownloadProgress::State::Completed; }));
        QCOMPARE(downloads()->info(id).path, chosen);
        QVERIFY(waitUntil([w] { return w->downloadCount == 0 && !w->isDownloading; }));
        // The pop-up opened only for the download shows the downloads page,
        // and its flyout lists the download.
        QVERIFY(waitUntil([&] { return popup->page()->url().scheme() == "edge"; }));
        QCOMPARE(w->tabCount(), 1);
        popup->browser()->OpenDefaultDownloadDialog();
        QVERIFY(popup->browser()->IsDefaultDownloadDialogOpen());
        QVERIFY(popup->browser()->downloadsFlyout()->rowCount() >= 1);
        QCOMPARE(popup->browser()->downloadsFlyout()->parentWidget()->window(),
                 static_cast<QWidget *>(popup));
    }

    // With asking on and no answer queued, the cancelled save closes the pop-up that was opened
    // only for the file, and nothing is counted or written.
    void cancelledPopupDownloadClosesTheBlankPopup()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FAskForDownloads = true;
        QSignalSpy ended(downloads(), &TWVDownloads::downloadEnded);
        QPointer<TPopupWindow> popup = openPopup(tab, "/file.bin");
        QVERIFY(popup);
        QVERIFY(waitUntil([&] { return !ended.isEmpty(); }));
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        QVERIFY(waitUntil([&] { return popup.isNull(); }));
        QCOMPARE(w->downloadCount, 0);
        QVERIFY(QDir(downloadDir.path()).entryList(QDir::Files).isEmpty());
    }

    // A context menu request sets the frame's flag and the window's flag and closes an open
    // flyout; the next download then skips the save dialog and clears both flags.
    void contextMenuNoteSetsBothFlagsAndClosesTheFlyout()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        tab->FBrowser->OpenDefaultDownloadDialog();
        QVERIFY(tab->FBrowser->IsDefaultDownloadDialogOpen());
        Q_EMIT tab->FBrowser->ContextMenuRequested();
        QVERIFY(tab->FBrowserFrame->isContextMenuEnabled);
        QVERIFY(w->isContextMenuEnabledParent);
        QVERIFY(!tab->FBrowser->IsDefaultDownloadDialogOpen());

        // A download from the context menu is not asked about again.
        w->FAskForDownloads = true;
        QSignalSpy started(downloads(), &TWVDownloads::downloadStarted);
        // Started by the page's own download call, as a context menu entry would, while asking is
        // on.
        tab->FBrowser->page()->download(fx->server.url("/file.bin"));
        QVERIFY(waitUntil([&] { return !started.isEmpty(); }));
        QVERIFY(fx->prompts.dialogs.isEmpty());
        QVERIFY(!w->isContextMenuEnabledParent);
        QVERIFY(!tab->FBrowserFrame->isContextMenuEnabled);
        QVERIFY(waitUntil([w] { return w->downloadCount == 0; }));
    }
};

TARVOLO_TEST_MAIN(TestFramePopups)
#include "tst_framepopups.moc"
