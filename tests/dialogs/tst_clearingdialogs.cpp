// The clear-data dialog, the domain dialog, the frame's clearing commands,
// the clearing at exit and the settings dialog's immediate effects, with a
// real main window, tab and engine and pages from the local server.
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "app/ToolWindows.h"
#include "dialogs/ClearingPlan.h"
#include "dialogs/SettingsAndClearingWindows.h"
#include "dialogs/TfrmDeleteBrowserHistory.h"
#include "dialogs/TfrmDeleteDomainData.h"
#include "dialogs/TfrmSettings.h"
#include "engine/BrowsingData.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "platform/IniFile.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QCheckBox>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWebEngineView>

namespace {

const QByteArray STORE_PAGE = "<!DOCTYPE html><title>Store</title>";

// Writes the requests into a list the test owns; kinds without a store say so.
class CountingEngine final : public ClearingEngine
{
public:
    // The log list is not owned and must outlive the engine. Each test keeps it as a local and
    // restores the real factory before the list goes away.
    explicit CountingEngine(QStringList *log)
        : m_log(log)
    {
    }
    bool deleteAllCookies() override
    {
        *m_log << "delete-cookies";
        // Cookie deletion always reports success, so it can never add a message to what the dialog
        // shows.
        return true;
    }
    ClearRequest clear(BrowsingDataKind kind) override
    {
        *m_log << QString::number(int(kind));
        // The log holds the kind's integer value. Passwords answers NothingStored so the dialog's
        // "Nothing is stored" sentence can be checked, and every other kind is accepted.
        return kind == BrowsingDataKind::Passwords ? ClearRequest::NothingStored : ClearRequest::Accepted;
    }
    // Every pause is logged as "|" whatever its length, so only the number and position of pauses
    // are compared.
    void pause(int) override { *m_log << "|"; }

private:
    QStringList *m_log;
};

} // namespace

// One fixture, holding the server, engine, prompt queue and settings directory, is built in
// initTestCase and shared by every test. The dialogs are also created once and only hidden between
// tests.
class TestClearingDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // Keeps the server's port and path and replaces only the host, giving a second origin on the
    // same local server.
    QUrl onHost(const QString &host, const QString &path)
    {
        QUrl url = fx->server.url(path);
        url.setHost(host);
        return url;
    }
    TBrowserTab *openWindow()
    {
        // Waits for the first tab before asking for the active one, so the returned tab is not
        // null because of a slow start.
        TfrmParent *w = fx->openMainWindow();
        fx->waitForTabs(1);
        return w->activeTab();
    }
    // Waits for this navigation's own end, not the page that was there before.
    bool load(TBrowserTab *tab, const QUrl &url)
    {
        // The spy is connected before Navigate so that a fast completion is still caught. The
        // second signal argument is compared with the requested URL so that ends of earlier loads
        // are ignored.
        QSignalSpy ended(tab->FBrowser, &TWVBrowser::NavigationCompleted);
        tab->FBrowser->Navigate(url);
        return waitUntil([&] {
            for (const QList<QVariant> &args : ended)
                if (args.at(1).toUrl() == url)
                    return true;
            return false;
        });
    }
    // Loads the store page on the given host, then writes the same value to localStorage key k and
    // to a cookie c that lasts 999 seconds.
    void store(TBrowserTab *tab, const QString &host, const QString &value)
    {
        QVERIFY(load(tab, onHost(host, "/store.html")));
        // The lambda captures this flag by reference, so the connection is removed before the
        // function returns.
        bool announced = false;
        const auto watch = connect(tab->FBrowser->profile()->cookieStore(),
                                   &QWebEngineCookieStore::cookieAdded, this,
                                   [&](const QNetworkCookie &cookie) {
                                       // Only a cookie carrying this value counts, so cookies with
                                       // other values do not end the wait.
                                       announced = announced || cookie.value() == value.toUtf8();
                                   });
        evaluateScript(tab, QStringLiteral("localStorage.setItem('k', '%1'); document.cookie = 'c=%1; max-age=999'")
                                .arg(value));
        // The browser learns of cookies from the store's announcements, a
        // moment after the page set them; a user clears long after that.
        const bool known = waitUntil([&] { return announced; }, 5000);
        disconnect(watch);
        QVERIFY(known);
    }
    QString storedOn(TBrowserTab *tab, const QString &host)
    {
        if (!load(tab, onHost(host, "/store.html")))
            return "not loaded";
        return evaluateScript(tab, "String(localStorage.getItem('k')) + '|' + document.cookie").toString();
    }
    QString iniValue(const QString &key)
    {
        return IniFile(settingsFilePath()).readString("Delete History", key, "<absent>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        // The route must exist before any page is loaded, so it is added before the engine starts.
        fx->server.route("/store.html", HttpResponse::html(STORE_PAGE));
        QVERIFY(fx->startEngine());
        createSettingsAndClearingWindows();
        QVERIFY(frmSettings && frmDeleteBrowserHistory && frmDeleteDomainData);
        // The tool-window registry must hand out the same dialog objects that the globals point
        // to.
        QCOMPARE(toolWindows().clearData.data(), frmDeleteBrowserHistory);
        QCOMPARE(toolWindows().settings.data(), frmSettings);
    }
    void cleanupTestCase()
    {
        destroySettingsAndClearingWindows();
        // Destroying the windows also resets the three globals to null.
        QVERIFY(!frmSettings && !frmDeleteBrowserHistory && !frmDeleteDomainData);
        fx.reset();
    }
    void init()
    {
        // Every test starts without a settings file, so the exact file comparison sees only what
        // that test wrote. The prompt log and the queued answers are emptied too.
        QFile::remove(fx->exeDir.filePath("Settings.ini"));
        fx->prompts.messages.clear();
        fx->prompts.answers.clear();
    }
    void cleanup()
    {
        // The dialogs outlive each test, so they are hidden here and the next test starts with
        // them closed.
        frmDeleteBrowserHistory->hide();
        frmDeleteDomainData->hide();
        fx->destroyMainWindow();
    }

    void clearDataDialogShowsAndStoresTheTicks()
    {
        // The false argument opens the window without a tab, as in the no-tab test below.
        TfrmParent *w = fx->openMainWindow({}, false);
        // Showing the dialog takes its ticks from the window's fields: these two false fields
        // appear unticked, while the untouched fields appear ticked.
        w->FCookies = false;
        w->FSiteSettings = false;
        TfrmDeleteBrowserHistory *dlg = frmDeleteBrowserHistory;
        dlg->show();
        QVERIFY(!dlg->chkCookiesSiteData->isChecked() && !dlg->chkSiteSettings->isChecked());
        QVERIFY(dlg->chkBrowsingHistory->isChecked() && dlg->chkCachedImages->isChecked());

        QStringList log;
        const auto realEngine = dlg->makeEngine;
        // The factory is swapped so that any clearing Close started would show up in the log.
        dlg->makeEngine = [&log] { return std::unique_ptr<ClearingEngine>(new CountingEngine(&log)); };
        dlg->chkCookiesSiteData->setChecked(true);
        dlg->chkBrowsingHistory->setChecked(false);
        // Close copies the ticks into the window's fields and into Settings.ini, but clears
        // nothing and shows no message.
        dlg->btnCloseClick();
        QVERIFY(!dlg->isVisible());
        QVERIFY(fx->prompts.messages.isEmpty());
        QVERIFY(log.isEmpty()); // Close clears nothing
        QVERIFY(w->FCookies && !w->FBrowsingHistory);
        // History is 0 because it was unticked, Cookies is 1 because it was ticked, SiteSettings
        // stays 0, and every other key keeps its ticked default. The comparison also fixes the key
        // order.
        QCOMPARE(QString::fromUtf8(fx->exeDir.readFile("Settings.ini")),
                 QStringLiteral("[Delete History]\nBrowsingHistory=0\nDownloadHistory=1\nCookies=1\nImages=1\n"
                                "Passwords=1\nAutofillData=1\nSiteSettings=0\n"));
        dlg->makeEngine = realEngine;
    }

    void clearSelectedDataClearsTheTickedKinds()
    {
        TfrmParent *w = fx->openMainWindow({}, false);
        TfrmDeleteBrowserHistory *dlg = frmDeleteBrowserHistory;
        dlg->show();
        // Unticks every box found in the dialog, so only the boxes set next take part.
        for (QCheckBox *box : dlg->findChildren<QCheckBox *>())
            box->setChecked(false);
        dlg->chkCachedImages->setChecked(true);
        dlg->chkPasswords->setChecked(true);
        QStringList log;
        const auto realEngine = dlg->makeEngine;
        dlg->makeEngine = [&log] { return std::unique_ptr<ClearingEngine>(new CountingEngine(&log)); };
        // Clearing also stores the ticks on the window and closes the dialog. The one message
        // joins the success line, a site-storage sentence because the cache row was ticked, and
        // the names of the kinds the engine reported as NothingStored.
        dlg->btnClearDataClick();
        dlg->makeEngine = realEngine;
        // Cache, then site storage, then passwords; a pause after each of the first six kinds.
        QCOMPARE(log.join(' '), QStringLiteral("| | | 3 4 | 5 | |"));
        QVERIFY(!dlg->isVisible());
        QVERIFY(!w->FBrowsingHistory && w->FImages && w->FPasswords);
        QCOMPARE(fx->prompts.texts(),
                 QStringList{"Tarvolo Browser Data cleared succesfully.\r\n\r\n"
                             "Site storage is cleared now for the sites in the history and the cookies, "
                             "and removed for every site when Tarvolo closes.\r\n\r\n"
                             "Nothing is stored by this browser for: Passwords and other Sign-in data."});
    }

    void clearSelectedDataWithNoTabTellsTheRefusals()
    {
        fx->openMainWindow({}, false); // no tab: every request is refused
        TfrmDeleteBrowserHistory *dlg = frmDeleteBrowserHistory;
        dlg->show();
        for (QCheckBox *box : dlg->findChildren<QCheckBox *>())
            box->setChecked(false);
        dlg->chkCachedImages->setChecked(true);
        // With no tab the real engine refuses both requests made for the cache tick, so there are
        // two failure messages and no success line.
        dlg->btnClearDataClick();
        QCOMPARE(fx->prompts.texts(), (QStringList{"Tarvolo could not clear Cache Storage.",
                                                   "Tarvolo could not clear Local Storage."}));
    }

    // Each row clears its own kind only: the cache row keeps the user signed
    // in, the cookie row keeps what the sites stored.
    void clearSelectedDataClearsOnlyTheTickedRow_data()
    {
        // Each row gives a box's object name, the expected storedOn result and the single expected
        // message.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<QString>("message");
        // The cache row removes local storage but keeps the cookie, and adds the site-storage
        // sentence to its message.
        QTest::newRow("cache") << "chkCachedImages" << "null|c=v"
                               << "Tarvolo Browser Data cleared succesfully.\r\n\r\n"
                                  "Site storage is cleared now for the sites in the history and the cookies, "
                                  "and removed for every site when Tarvolo closes.";
        // The cookie row removes the cookie but keeps local storage, and its message is the
        // success line alone.
        QTest::newRow("cookies") << "chkCookiesSiteData" << "v|"
                                 << "Tarvolo Browser Data cleared succesfully.";
    }
    void clearSelectedDataClearsOnlyTheTickedRow()
    {
        QFETCH(QString, row);
        QFETCH(QString, afterwards);
        QFETCH(QString, message);
        TBrowserTab *tab = openWindow();
        store(tab, "localhost", "v");
        // Leaves the store page before clearing, so the later storedOn loads the page again.
        QVERIFY(load(tab, QUrl("about:blank")));
        TfrmDeleteBrowserHistory *dlg = frmDeleteBrowserHistory;
        dlg->show();
        for (QCheckBox *box : dlg->findChildren<QCheckBox *>())
            box->setChecked(box->objectName() == row);
        dlg->btnClearDataClick();
        // Waits up to 15000 ms for the profile's pending clearing work before the message and the
        // storage are checked.
        QVERIFY(waitForPendingClearing(fx->loader->profile(), 15000));
        QCOMPARE(fx->prompts.texts(), QStringList{message});
        // Retried until it matches, because storage may change only after the clearing request
        // returns.
        QTRY_COMPARE(storedOn(tab, "localhost"), afterwards);
        // Leave nothing behind for the next row.
        QVERIFY(clearBrowsingDataAll(tab->FBrowser));
        QTRY_COMPARE_WITH_TIMEOUT(storedOn(tab, "localhost"), QStringLiteral("null|"), 15000);
        // The other sites of the clearing are done too before the next row closes.
        QVERIFY(waitForPendingClearing(fx->loader->profile(), 15000));
    }

    void domainDialogButtons()
    {
        TBrowserTab *tab = openWindow();
        store(tab, "127.0.0.1", "a");
        TfrmDeleteDomainData *dlg = frmDeleteDomainData;
        dlg->show();
        // On showing, the dialog already holds some text.
        QVERIFY(!dlg->edtDomain->text().isEmpty());
        dlg->btnClearClick();
        QVERIFY(dlg->edtDomain->text().isEmpty());
        // Delete with an empty box shows no message and leaves the dialog open.
        dlg->btnDeleteClick(); // nothing to delete: stays open
        QVERIFY(dlg->isVisible());

        QGuiApplication::clipboard()->setText(onHost("127.0.0.1", "/").toString());
        dlg->edtDomain->setText("old text");
        // Paste replaces the box's text with the clipboard instead of appending to it.
        dlg->btnPasteClick();
        QCOMPARE(dlg->edtDomain->text(), onHost("127.0.0.1", "/").toString());
        QTest::keyClick(dlg->edtDomain, Qt::Key_Return); // Enter deletes
        QVERIFY(!dlg->isVisible());
        // The success message arrives only after the engine finishes, so this is retried for up to
        // 15000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(fx->prompts.texts(), QStringList{"Origin Data Cleared Successfully."}, 15000);
        QCOMPARE(storedOn(tab, "127.0.0.1"), QStringLiteral("null|"));

        // The box keeps its text; a failed clearing says nothing.
        dlg->show();
        QCOMPARE(dlg->edtDomain->text(), onHost("127.0.0.1", "/").toString());
        dlg->edtDomain->setText("not an origin");
        dlg->btnDeleteClick();
        // Gives a late message time to appear; the count must stay at the one earlier success
        // message.
        QTest::qWait(200);
        QCOMPARE(fx->prompts.texts().size(), 1);
    }

    void frameCommandsAskFirst()
    {
        TBrowserTab *tab = openWindow();
        TFrameChild *frame = tab->FBrowserFrame;
        store(tab, "127.0.0.1", "a");
        store(tab, "localhost", "b");

        // Answers are queued before each click, and each prompt takes the next one.
        fx->prompts.answers << PromptAnswer::No;
        frame->DeleteAllCookies1Click();
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Question);
        QCOMPARE(fx->prompts.messages[0].text,
                 QStringLiteral("Delete All Cookies?\r\n\r\nYou may be [Logged Out] of some online accounts."));
        // Answering No leaves both the storage and the cookie in place.
        QCOMPARE(storedOn(tab, "localhost"), QStringLiteral("b|c=b"));

        fx->prompts.answers << PromptAnswer::Yes;
        frame->DeleteAllCookies1Click();
        QCOMPARE(fx->prompts.texts().last(), QStringLiteral("All Tarvolo Cookies Have Been Deleted."));
        // Answering Yes removes cookies for both hosts, while local storage ("b" and "a")
        // survives.
        QTRY_COMPARE(storedOn(tab, "localhost"), QStringLiteral("b|"));
        QCOMPARE(storedOn(tab, "127.0.0.1"), QStringLiteral("a|"));

        // The log is emptied so the next comparison holds only this command's prompts.
        fx->prompts.messages.clear();
        fx->prompts.answers << PromptAnswer::Yes;
        frame->ClearBrowsingHistory1Click();
        QCOMPARE(fx->prompts.texts(),
                 (QStringList{"Clear All Browser Data?", "Tarvolo Browsing Data Cleared Successfully."}));
        // Clearing all browser data removes both storage and cookies on both hosts.
        QTRY_COMPARE_WITH_TIMEOUT(storedOn(tab, "127.0.0.1"), QStringLiteral("null|"), 15000);
        QCOMPARE(storedOn(tab, "localhost"), QStringLiteral("null|"));
        QVERIFY(fx->prompts.texts().size() == 2); // no late failure
    }

    void menuItemsReachTheirCommands()
    {
        TBrowserTab *tab = openWindow();
        TFrameChild *frame = tab->FBrowserFrame;
        int domainShown = 0;
        const auto real = toolWindows().showDomainData;
        // The domain dialog's opener is replaced by a counter, so triggering the action is seen
        // without showing the dialog, and it is restored straight after.
        toolWindows().showDomainData = [&] { ++domainShown; };
        frame->commandAction("ClearDomainData1")->trigger();
        toolWindows().showDomainData = real;
        QCOMPARE(domainShown, 1);
        frame->commandAction("DeleteAllCookies1")->trigger(); // answered No by default
        // The answer queue is empty, so both commands stop after their question and no success
        // line follows.
        frame->commandAction("ClearBrowsingHistory1")->trigger();
        QCOMPARE(fx->prompts.texts(), (QStringList{
            "Delete All Cookies?\r\n\r\nYou may be [Logged Out] of some online accounts.",
            "Clear All Browser Data?"}));
    }

    // The settings dialog's Save on a real tab: zoom and password saving on
    // the active tab, the download folder on every engine profile.
    void settingsSaveAppliesToTheActiveTab()
    {
        TBrowserTab *tab = openWindow();
        QWebEngineProfile *privateProfile = fx->loader->privateProfile();
        const QString folder = fx->exeDir.filePath("downloads");
        frmSettings->show();
        // Zoom and password saving are checked on the active tab, and the download folder on the
        // tab, on the private profile and on the window.
        frmSettings->sedZoom->setValue(150);
        frmSettings->edtDefaultDownloadFolder->setText(folder);
        frmSettings->chkAutoSavePasswords->setChecked(false);
        frmSettings->btnSaveClick();
        QVERIFY(!frmSettings->isVisible());
        // Rounded because the engine may not report exactly 150.
        QCOMPARE(qRound(tab->FBrowser->ZoomPercent()), 150);
        QCOMPARE(tab->FBrowser->DefaultDownloadFolderPath(), folder);
        QCOMPARE(privateProfile->downloadPath(), folder);
        QVERIFY(!tab->FBrowser->PasswordAutosaveEnabled());
        QCOMPARE(fx->window()->FDefaultDownloadFolder, folder);
    }

    void exitClearsTheChosenKindsBeforeTheProfileGoes_data()
    {
        // Rows: with clearing on and cookies ticked, storage and cookie both go. Without the
        // cookie tick the cookie stays. With clearing off, or with a download running, both stay.
        QTest::addColumn<bool>("deleteOnClose");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<bool>("cookiesTicked");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("on") << true << false << true << "null|";
        QTest::newRow("on, cookies not ticked") << true << false << false << "null|c=kept";
        QTest::newRow("off") << false << false << true << "kept|c=kept";
        QTest::newRow("while downloading") << true << true << true << "kept|c=kept";
    }
    void exitClearsTheChosenKindsBeforeTheProfileGoes()
    {
        QFETCH(bool, deleteOnClose);
        QFETCH(bool, downloading);
        QFETCH(bool, cookiesTicked);
        QFETCH(QString, afterwards);
        TBrowserTab *tab = openWindow();
        store(tab, "localhost", "kept");
        TfrmParent *w = fx->window();
        w->FDeleteHistoryOnClose = deleteOnClose;
        // Marks a download as running without starting one, which on its own must stop the
        // clearing at exit.
        w->isDownloading = downloading;
        w->FCookies = cookiesTicked;
        tab->FBrowser->Navigate(QUrl("about:blank"));
        // Waits for the load to finish so that the close begins with no navigation in progress.
        QTRY_VERIFY(!tab->FBrowser->IsNavigating());
        w->close();
        // The close step has waited for the engine's own clearing work.
        QVERIFY(waitForPendingClearing(fx->loader->profile(), 0));
        fx->destroyMainWindow();

        // The new window uses the same profile, so it sees what survived the close.
        tab = openWindow();
        QCOMPARE(storedOn(tab, "localhost"), afterwards);
        // Leave nothing behind for the next row.
        QVERIFY(clearBrowsingDataAll(tab->FBrowser));
        QTRY_COMPARE_WITH_TIMEOUT(storedOn(tab, "localhost"), QStringLiteral("null|"), 15000);
        // The other sites of the clearing are done too before the next row closes.
        QVERIFY(waitForPendingClearing(fx->loader->profile(), 15000));
    }
};

TARVOLO_TEST_MAIN(TestClearingDialogs)
#include "tst_clearingdialogs.moc"
