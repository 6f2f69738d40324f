// The settings dialog against a main window without tabs: controls filled
// from the record, Save's keys and values, the zoom field's limits, the
// home-page list both ways, the ad-block button, the folder picker, and a
// settings file that refuses the write.
#include "pagerules/HomePages.h"
#include "settings/SettingsRecord.h"
#include "app/TfrmParent.h"
#include "dialogs/SettingsDialogRules.h"
#include "dialogs/TfrmSettings.h"
#include "look/GradientButton.h"
#include "platform/IniFile.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

// A single dialog serves the whole test case and is published through the global frmSettings. Each
// test opens a main window, lets a callback set its fields, then shows the dialog; showing it
// makes the controls read the window's current values.
class TestSettingsDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    TfrmSettings *dlg = nullptr;

    // prepare runs before show(), so the values it sets are the ones the dialog fills from. For
    // example, FZoom = 1000 appears in the zoom field as 500.
    TfrmParent *open(const std::function<void(TfrmParent *)> &prepare = {})
    {
        TfrmParent *w = fx->openMainWindow({}, false);
        if (prepare)
            prepare(w);
        dlg->show();
        return w;
    }
    // Reads Settings.ini from the fixture's executable folder as UTF-8, so whole-file comparisons
    // are possible.
    QString settingsText() { return QString::fromUtf8(fx->exeDir.readFile("Settings.ini")); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        dlg = new TfrmSettings;
        frmSettings = dlg;
    }
    void cleanupTestCase()
    {
        delete dlg;
        // Deleting the dialog clears frmSettings, so no stale global is left behind.
        QVERIFY(!frmSettings);
        fx.reset();
    }
    void init()
    {
        // Both a file and a folder named Settings.ini are removed, because
        // refusedWriteClosesAndKeepsEarlierSteps leaves a folder under that name.
        QFile::remove(fx->exeDir.filePath("Settings.ini"));
        QDir(fx->exeDir.filePath("Settings.ini")).removeRecursively();
        fx->prompts.dialogs.clear();
    }
    void cleanup()
    {
        // The dialog is hidden before its main window is destroyed.
        dlg->hide();
        fx->destroyMainWindow();
    }

    void saveWritesEveryKeyFromTheControls()
    {
        TfrmParent *w = open([](TfrmParent *w) {
            w->FDefaultDownloadFolder = "/data/downloads";
            // The window field is above the zoom limit; it is shown clamped, and Save writes the
            // clamped value back.
            w->FZoom = 1000; // shown and saved as 500
            w->FInternetRouterAddress = "http://10.0.0.1";
            w->FNASDeviceAddress = "http://10.0.0.2";
            w->FDefaultHomePageIndex = 2;
            w->FAutoSavePasswords = false;
            w->FMuteAudio = true;
            w->FSmartScreen = false;
        });
        QCOMPARE(dlg->sedZoom->value(), 500);
        QCOMPARE(dlg->cmbHomepage->currentText(), homePageEntry(2).caption);
        QVERIFY(dlg->chkMuteAudio->isChecked() && !dlg->chkSmartScreen->isChecked());

        dlg->chkNewTabPage->setChecked(true);
        dlg->chkDeleteHistoryOnClose->setChecked(true);
        dlg->edtNASIPAddress->setText("http://10.0.0.9");
        QCOMPARE(dlg->chkRememberPageText->text(), QStringLiteral("Remember the text of pages I read"));
        QVERIFY(!dlg->chkRememberPageText->isChecked());
        dlg->chkRememberPageText->setChecked(true);
        // The sites are typed separated by spaces and saved separated by semicolons.
        dlg->edtPageTextExcludedSites->setText("bank.example mail.example");
        dlg->edtSearchKeywords->setText("t=https://tea.example/?q=%s");
        dlg->btnSaveClick();

        QVERIFY(!dlg->isVisible());
        // This fixes the exact order of keys and sections. Values the test never sets come out as
        // defaults, such as AskForDownloads=0, and SmartScreen is the only key under Security
        // Settings.
        QCOMPARE(settingsText(), QStringLiteral(
            "[General Settings]\n"
            "DefaultDownloadFolder=/data/downloads\n"
            "DefaultZoom=500\n"
            "InternetRouterAddress=http://10.0.0.1\n"
            "NASDeviceAddress=http://10.0.0.9\n"
            "DefaultHomePageIndex=2\n"
            "AutoSavePasswords=0\n"
            "AskForDownloads=0\n"
            "MediaAutoPlay=0\n"
            "EnableGPU=1\n"
            "MuteAudio=1\n"
            "DeleteHistoryOnClose=1\n"
            "DisableWebSecurity=0\n"
            "AllowInsecureLocalhost=1\n"
            "DisableBackgroundNetworking=1\n"
            "EnableTrackingPrevention=1\n"
            "NextToCurrentTabPage=1\n"
            "SpellCheckLanguage=\n"
            "SearchKeywords=t=https://tea.example/?q=%s\n"
            "RememberPageText=1\n"
            "PageTextExcludedSites=bank.example;mail.example\n"
            "[Security Settings]\n"
            "SmartScreen=0\n"));
        // Besides writing the file, Save copies the values into the main window's fields.
        QVERIFY(w->FRememberPageText);
        QCOMPARE(w->FSearchKeywords, QStringLiteral("t=https://tea.example/?q=%s"));
        QCOMPARE(w->FZoom, 500);
        QCOMPARE(w->FNASDeviceAddress, QStringLiteral("http://10.0.0.9"));
        QVERIFY(w->FNextToCurrentTabPage && w->FDeleteHistoryOnClose);
    }

    void closeDiscardsEdits()
    {
        TfrmParent *w = open();
        dlg->chkMuteAudio->setChecked(true);
        // Cancel writes no file and leaves the window as it was. Showing the dialog again refills
        // it from the window, so the edit is gone.
        dlg->btnCancelClick();
        QVERIFY(!dlg->isVisible());
        QVERIFY(!w->FMuteAudio);
        QVERIFY(!fx->exeDir.exists("Settings.ini"));
        dlg->show();
        QVERIFY(!dlg->chkMuteAudio->isChecked());
    }

    void zoomFieldLimits_data()
    {
        // Typed text is limited to 25..500. Anything the field cannot read, including "150%" and
        // empty text, is saved as 25.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("inside") << "137" << 137;
        QTest::newRow("lowest") << "25" << 25;
        QTest::newRow("highest") << "500" << 500;
        QTest::newRow("above") << "1000" << 500;
        QTest::newRow("below") << "10" << 25;
        QTest::newRow("negative") << "-5" << 25;
        QTest::newRow("not a number") << "abc" << 25;
        QTest::newRow("with percent") << "150%" << 25;
        QTest::newRow("empty") << "" << 25;
    }
    void zoomFieldLimits()
    {
        QFETCH(QString, typed);
        QFETCH(int, value);
        TfrmParent *w = open();
        // The text goes into the spin box's inner line edit rather than through setValue, so the
        // field's own reading of typed text is what gets tested.
        dlg->sedZoom->findChild<QLineEdit *>()->setText(typed);
        dlg->btnSaveClick();
        QCOMPARE(w->FZoom, value);
        // The default of -1 makes a missing key fail the comparison.
        QCOMPARE(IniFile(settingsFilePath()).readInteger("General Settings", "DefaultZoom", -1), value);
    }

    void resetZoomSetsTheFieldOnly()
    {
        TfrmParent *w = open([](TfrmParent *w) { w->FZoom = 250; });
        // Reset only sets the field to 100; the window keeps 250 until a Save.
        dlg->btnResetZoomClick();
        QCOMPARE(dlg->sedZoom->value(), 100);
        QCOMPARE(w->FZoom, 250);
    }

    void homePageListBothWays_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        // Here -2 is a marker for "no choice made". A stored index that matches no entry shows no
        // selection, and Save then writes -1 in its place.
        QTest::addColumn<int>("chosen"); // -2: leave the list as shown
        QTest::addColumn<int>("saved");
        QTest::newRow("first") << 0 << 0 << -2 << 0;
        QTest::newRow("last") << 6 << 6 << -2 << 6;
        QTest::newRow("outside shows none, saves -1") << 9 << -1 << -2 << -1;
        QTest::newRow("negative") << -1 << -1 << -2 << -1;
        QTest::newRow("chosen by the user") << 1 << 1 << 5 << 5;
        QTest::newRow("chosen from none") << 42 << -1 << 3 << 3;
    }
    void homePageListBothWays()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, chosen);
        QFETCH(int, saved);
        TfrmParent *w = open([stored](TfrmParent *w) { w->FDefaultHomePageIndex = stored; });
        QCOMPARE(dlg->cmbHomepage->count(), HOME_PAGE_COUNT);
        QCOMPARE(dlg->cmbHomepage->currentIndex(), shown);
        if (chosen != -2)
            dlg->cmbHomepage->setCurrentIndex(chosen);
        dlg->btnSaveClick();
        QCOMPARE(w->FDefaultHomePageIndex, saved);
        // The default of -9 tells a missing key apart from a saved -1.
        QCOMPARE(IniFile(settingsFilePath()).readInteger("General Settings", "DefaultHomePageIndex", -9), saved);
    }

    void adBlockerButtonFollowsTheListAndReloadsOnReturn()
    {
        TfrmParent *w = open([](TfrmParent *w) {
            w->adBlockLists.releaseBlockList();
            w->FAdBlocker = true;
        });
        // The button is enabled only while a block list is loaded. Its state is read when the
        // dialog is shown, so the dialog is hidden and shown again after the list is set.
        QVERIFY(!dlg->btnAdBlocker->isEnabled()); // no list loaded at start-up
        dlg->hide();
        w->adBlockLists.setBlockList({"ads."});
        dlg->show();
        QVERIFY(dlg->btnAdBlocker->isEnabled());

        int shown = 0;
        // showAdBlockerModally is a replaceable function. It is swapped for a counter so no modal
        // window blocks the test, and restored afterwards.
        const auto real = dlg->showAdBlockerModally;
        dlg->showAdBlockerModally = [&] { ++shown; };
        dlg->chkMuteAudio->setChecked(true);
        dlg->btnAdBlockerClick();
        dlg->showAdBlockerModally = real;
        QCOMPARE(shown, 1);
        // After the ad-block window returns, the controls are refilled from the window, which
        // drops the unsaved MuteAudio tick.
        QVERIFY(!dlg->chkMuteAudio->isChecked()); // the unsaved change is gone
    }

    void folderPickerFillsTheBoxOnly()
    {
        TfrmParent *w = open([&](TfrmParent *w) { w->FDefaultDownloadFolder = fx->exeDir.path(); });
        // Only one answer is queued, so the second click gets none and counts as cancelled.
        fx->prompts.directoryAnswers << "/srv/files";
        dlg->btnDefaultDownloadFolderClick();
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        QCOMPARE(fx->prompts.dialogs[0].caption, QStringLiteral("Select Default Download Folder"));
        QCOMPARE(fx->prompts.dialogs[0].path, fx->exeDir.path());
        QCOMPARE(dlg->edtDefaultDownloadFolder->text(), QStringLiteral("/srv/files"));
        // The picker fills only the text box; the window's folder changes only on Save.
        QCOMPARE(w->FDefaultDownloadFolder, fx->exeDir.path());
        dlg->btnDefaultDownloadFolderClick(); // cancelled
        QCOMPARE(dlg->edtDefaultDownloadFolder->text(), QStringLiteral("/srv/files"));
    }

    void refusedWriteClosesAndKeepsEarlierSteps()
    {
        // A folder named Settings.ini makes every write to that path fail.
        QVERIFY(QDir().mkpath(fx->exeDir.filePath("Settings.ini"))); // a folder: every write fails
        QString appliedFolder;
        TfrmParent *w = open([](TfrmParent *w) { w->FZoom = 150; });
        // saveSettingsDialog is called directly with the control values, so the effects can be
        // watched.
        SettingsDialogValues v = dlg->controlValues();
        v.downloadFolder = "/new/folder";
        v.zoom = 300;
        SettingsImmediateEffects effects;
        effects.setDownloadFolder = [&](const QString &f) { appliedFolder = f; };
        // Steps before the failing write are kept: the folder effect ran and the window's folder
        // changed. The zoom of 300 was not applied, so the window keeps 150.
        QVERIFY_THROWS_EXCEPTION(IniWriteError, saveSettingsDialog(*w, settingsFilePath(), v, effects));
        QCOMPARE(appliedFolder, QStringLiteral("/new/folder"));
        QCOMPARE(w->FDefaultDownloadFolder, QStringLiteral("/new/folder"));
        QCOMPARE(w->FZoom, 150);

        // Through the dialog: the error is told, as the clear-data dialog
        // tells it, and the dialog closes.
        fx->prompts.messages.clear();
        dlg->chkMuteAudio->setChecked(true);
        // Through the dialog, the failure is shown as a single error box and the dialog closes;
        // MuteAudio is not applied to the window.
        dlg->btnSaveClick();
        QVERIFY(!dlg->isVisible());
        QVERIFY(!w->FMuteAudio);
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
        QCOMPARE(fx->prompts.messages[0].text, QStringLiteral("Unable to write to %1").arg(settingsFilePath()));
    }

    void spellCheckLanguageIsSavedAndAppliedWhenChanged()
    {
        TfrmParent *w = open();
        // One dictionary (the build's en-US): nothing to choose, so no field.
        QVERIFY(!dlg->cmbSpellLanguage->isVisible());
        QCOMPARE(dlg->cmbSpellLanguage->currentData().toString(), QString());
        QStringList applied;
        SettingsImmediateEffects effects;
        effects.setSpellCheckLanguage = [&](const QString &language) { applied << language; };
        SettingsDialogValues v = dlg->controlValues();
        v.spellCheckLanguage = "de-DE";
        saveSettingsDialog(*w, settingsFilePath(), v, effects);
        // The language effect runs only when the value differs from the window's, so the second
        // identical save does not call it.
        saveSettingsDialog(*w, settingsFilePath(), v, effects); // unchanged: not applied again
        QCOMPARE(applied, QStringList{"de-DE"});
        QCOMPARE(w->FSpellCheckLanguage, QStringLiteral("de-DE"));
        QVERIFY(settingsText().contains("SpellCheckLanguage=de-DE"));
        // The new language also reaches the file and the engine options built from the window.
        QCOMPARE(engineOptionsOf(*w).spellCheckLanguage, QStringLiteral("de-DE"));
    }

    void engineOptionsSayTheyWaitForTheNextStart()
    {
        open();
        QVERIFY(dlg->lblNextStart->isVisible());
        QVERIFY(dlg->lblNextStart->text().contains("next time Tarvolo starts"));
        // Each option that waits for a restart has a tooltip; chkNewTabPage has none.
        for (QCheckBox *box : {dlg->chkAutoPlay, dlg->chkEnableGPU, dlg->chkSmartScreen})
            QVERIFY(!box->toolTip().isEmpty());
        QVERIFY(dlg->chkNewTabPage->toolTip().isEmpty());
    }
};

TARVOLO_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
