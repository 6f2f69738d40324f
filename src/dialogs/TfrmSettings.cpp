/*
 * Builds the settings dialog by hand on one gradient panel, fills its controls from the main
 * window's settings record and writes them back. A show that the program asks for, as opposed to a
 * spontaneous one, centres the dialog on the main window and runs setSettings. setSettings copies
 * a SettingsDialogValues snapshot of frmParent into the controls. Save runs controlValues to read
 * the controls back into a fresh snapshot and passes it to saveSettingsDialog, together with
 * callbacks for the effects that apply at once. The main window frmParent is shared state: loading
 * and saving both do nothing while it is null.
 */
#include "dialogs/TfrmSettings.h"

#include "pagerules/HomePages.h"
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/AdBlockWindowParts.h"
#include "dialogs/TfrmAdBlocker.h"
#include "dialogs/SettingsDialogRules.h"
#include "engine/DownloadFolder.h"
#include "engine/SpellCheck.h"
#include "engine/SpellLanguages.h"
#include "engine/TWVLoader.h"
#include "engine/TWVBrowser.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/KeepAlive.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>

// Global handle to the dialog; the destructor resets it only when it still points to the instance
// being destroyed.
TfrmSettings *frmSettings = nullptr;

using namespace AdBlockWindowParts;

namespace {

const QString FOLDER_TITLE = QStringLiteral("Select Default Download Folder");

// Creates a line edit owned by parent through Qt's parent-child rule, so no caller deletes it; the
// object name lets the widget be found by findChild.
QLineEdit *editBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFont(buttonFont());
    edit->setGeometry(geometry);
    return edit;
}

// Captions are parented the same way; most callers drop the returned pointer, and only the
// spelling caption and lblNextStart keep it, for visibility and an object name.
QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    l->setGeometry(geometry);
    return l;
}

} // namespace

// Starts at 100 inside the field's range and steps by ZOOM_FIELD_STEP; CorrectToNearestValue lets
// Qt pull a value that is still out of range when editing ends to the nearer bound.
TZoomSpinEdit::TZoomSpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
    setRange(ZOOM_FIELD_MIN, ZOOM_FIELD_MAX);
    setSingleStep(ZOOM_FIELD_STEP);
    setValue(100);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

// Never returns Invalid, so no keystroke is refused, and only a whole number inside
// minimum()..maximum() is Acceptable. Example: " 150 " trims to 150 and is Acceptable when 150
// lies in the range. "15x", or a number past maximum(), stays Intermediate and is left to fixup
// when editing ends.
QValidator::State TZoomSpinEdit::validate(QString &input, int &) const
{
    bool ok = false;
    const int value = input.trimmed().toInt(&ok);
    return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                          : QValidator::Intermediate;
}

// Rewrites Intermediate text as the number that zoomFromTypedText and zoomFieldValue derive from
// it, so the field ends up holding a number rather than the typed text.
void TZoomSpinEdit::fixup(QString &input) const
{
    input = QString::number(zoomFieldValue(zoomFromTypedText(input)));
}

TfrmSettings::TfrmSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettings"));
    // Frameless, so there is no window-system title bar; showEvent places the dialog centred on
    // the main window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Settings"));
    // The size is fixed before buildControls runs because the panel takes rect() as its geometry.
    setFixedSize(919, 700);
    setFont(makeFont(QStringLiteral("Tahoma"), 11));
    buildControls();
    // The default ad-block action creates the ad-block windows on first use and then hands
    // frmAdBlocker to KeepAlive::exec.
    showAdBlockerModally = [] {
        if (!frmAdBlocker)
            createAdBlockWindows();
        KeepAlive::exec(frmAdBlocker);
    };
}

// Clears the global only if it still refers to this object, so destroying an older instance leaves
// a newer one registered.
TfrmSettings::~TfrmSettings()
{
    if (frmSettings == this)
        frmSettings = nullptr;
}

// Every checkbox goes onto CyPanel1, so this may run only after buildControls has created the
// panel. Size is fixed at 420×22 and only the position varies; chkRememberPageText is narrowed
// afterwards.
QCheckBox *TfrmSettings::checkBox(const char *name, const QString &caption, int x, int y)
{
    auto *box = new QCheckBox(caption, CyPanel1);
    box->setObjectName(QLatin1String(name));
    box->setFont(buttonFont());
    box->setGeometry(x, y, 420, 22);
    return box;
}

// Places every control by absolute coordinates on the panel. The group frames are created first,
// so the controls created later stack above them among the panel's children.
void TfrmSettings::buildControls()
{
    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());

    // The frames are not kept: they only draw, the panel owns them, and the controls placed inside
    // their rectangles are the panel's children, not the frames'.
    frame(CyPanel1, "grpHomepage", QStringLiteral("Default Homepage"), QRect(25, 16, 433, 94));
    frame(CyPanel1, "grpDownloadFolder", QStringLiteral("Default Download Folder"), QRect(464, 16, 433, 94));
    frame(CyPanel1, "grpZoom", QStringLiteral("Default Zoom"), QRect(25, 120, 433, 90));
    frame(CyPanel1, "grpAddresses", QStringLiteral("Router/Gateway/NAS IPv4 Address"), QRect(464, 120, 433, 89));
    frame(CyPanel1, "grpGeneral", QStringLiteral("General Settings"), QRect(16, 223, 881, 230));
    frame(CyPanel1, "grpSmartScreen", QStringLiteral("Microsoft Defender SmartScreen And Ad-Blocker"),
          QRect(16, 459, 442, 62));
    frame(CyPanel1, "grpNewTab", QStringLiteral("New Tab Page"), QRect(464, 459, 433, 63));
    frame(CyPanel1, "grpAddressBox", QStringLiteral("Address Box"), QRect(16, 528, 881, 106));

    cmbHomepage = new QComboBox(CyPanel1);
    cmbHomepage->setObjectName(QStringLiteral("cmbHomepage"));
    cmbHomepage->setEditable(false);
    cmbHomepage->setFont(buttonFont());
    cmbHomepage->setGeometry(40, 53, 401, 27);
    // Items are added in homePageEntry order, so a combo index is also a home-page index;
    // setSettings and controlValues pass homePageIndex straight through on that basis.
    for (int i = 0; i < HOME_PAGE_COUNT; ++i)
        cmbHomepage->addItem(homePageEntry(i).caption);

    edtDefaultDownloadFolder = editBox(CyPanel1, "edtDefaultDownloadFolder", QRect(480, 53, 369, 27));
    btnDefaultDownloadFolder =
        button(CyPanel1, "btnDefaultDownloadFolder", QStringLiteral("..."), QRect(849, 53, 27, 27));
    btnDefaultDownloadFolder->setFont(makeFont(QStringLiteral("Calibri"), 13, true));

    sedZoom = new TZoomSpinEdit(CyPanel1);
    sedZoom->setObjectName(QStringLiteral("sedZoom"));
    sedZoom->setFont(makeFont(QStringLiteral("Calibri"), 16));
    sedZoom->setGeometry(40, 164, 121, 29);
    btnResetZoom =
        button(CyPanel1, "btnResetZoom", QStringLiteral("Reset to Default {100%}"), QRect(184, 161, 209, 34));

    label(CyPanel1, QStringLiteral("Internet Router"), QRect(480, 144, 185, 18), buttonFont());
    label(CyPanel1, QStringLiteral("NAS Device"), QRect(688, 144, 188, 18), buttonFont());
    edtRouterIPAddress = editBox(CyPanel1, "edtRouterIPAddress", QRect(480, 164, 185, 27));
    edtNASIPAddress = editBox(CyPanel1, "edtNASIPAddress", QRect(688, 164, 188, 27));

    chkAutoPlay = checkBox("chkAutoPlay", QStringLiteral("Media AutoPlay"), 32, 250);
    chkDisableWebSecurity = checkBox("chkDisableWebSecurity", QStringLiteral("Disable Web Security"), 32, 290);
    chkAutoSavePasswords =
        checkBox("chkAutoSavePasswords", QStringLiteral("Automatically Save Passwords"), 32, 330);
    chkAskForDownloads =
        checkBox("chkAskForDownloads", QStringLiteral("Ask Me What To Do With Each Download"), 32, 370);
    chkDeleteHistoryOnClose = checkBox("chkDeleteHistoryOnClose",
                                       QStringLiteral("Delete Selected Browsing History On Close"), 32, 410);
    chkMuteAudio = checkBox("chkMuteAudio", QStringLiteral("Mute Audio"), 592, 250);
    chkEnableGPU = checkBox("chkEnableGPU", QStringLiteral("Enable GPU"), 592, 290);
    chkAllowInsecureLocalhost =
        checkBox("chkAllowInsecureLocalhost", QStringLiteral("Allow Insecure Localhost"), 592, 330);
    chkTracking = checkBox("chkTracking", QStringLiteral("Enable Tracking Prevention"), 592, 370);
    chkDisableBackgroundNetworking =
        checkBox("chkDisableBackgroundNetworking", QStringLiteral("Disable Background Networking"), 592, 410);
    chkSmartScreen = checkBox("chkSmartScreen",
                              QStringLiteral("Help Protect Tarvolo With Microsoft Defender SmartScreen"), 32, 487);
    chkNewTabPage = checkBox("chkNewTabPage", QStringLiteral("Open Next To Current Tab Page"), 480, 487);

    // Dictionaries are looked up in the folder that the QTWEBENGINE_DICTIONARIES_PATH environment
    // variable names.
    const QStringList languages = SpellLanguages::installedLanguages(qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH"));
    cmbSpellLanguage = new QComboBox(CyPanel1);
    cmbSpellLanguage->setObjectName(QStringLiteral("cmbSpellLanguage"));
    cmbSpellLanguage->setFont(buttonFont());
    cmbSpellLanguage->setGeometry(360, 285, 200, 27);
    cmbSpellLanguage->setToolTip(QStringLiteral("Spell Checking Language"));
    // The first item carries an empty string as data and stands for the system language. Every
    // other item carries its own name, which controlValues saves and setSettings looks up.
    cmbSpellLanguage->addItem(QStringLiteral("System Language"), QString());
    for (const QString &language : languages)
        cmbSpellLanguage->addItem(language, language);
    QLabel *spellLabel = label(CyPanel1, QStringLiteral("Spell Checking"), QRect(360, 262, 200, 18), buttonFont());
    // With one dictionary or none, the combo and its caption are hidden but still filled, so
    // controlValues still reads the selected item's data.
    cmbSpellLanguage->setVisible(languages.size() > 1);
    spellLabel->setVisible(languages.size() > 1);

    // The engine reads these only when it starts; say so where they are changed.
    const QString note = engineOptionsNote();
    // These eight boxes are the same options that flagsPage lists as rows. Their tooltip is fixed
    // text, while the label below takes engineOptionsNote().
    for (QCheckBox *box : {chkAutoPlay, chkMuteAudio, chkEnableGPU, chkDisableWebSecurity,
                           chkAllowInsecureLocalhost, chkTracking, chkDisableBackgroundNetworking, chkSmartScreen})
        box->setToolTip(QStringLiteral("Takes effect the next time Tarvolo starts."));
    // The note sits at the foot of the General Settings frame: y 434 inside its 223..453 span.
    lblNextStart = label(CyPanel1, note, QRect(32, 434, 860, 16),
                         makeFont(QStringLiteral("Calibri"), 12, false, true));
    lblNextStart->setObjectName(QStringLiteral("lblNextStart"));

    label(CyPanel1, QStringLiteral("Search Keywords"), QRect(32, 552, 160, 18), buttonFont());
    edtSearchKeywords = editBox(CyPanel1, "edtSearchKeywords", QRect(200, 548, 680, 27));
    edtSearchKeywords->setToolTip(
        QStringLiteral("keyword=address pairs separated by \";\", with %s where the search text goes"));
    chkRememberPageText =
        checkBox("chkRememberPageText", QStringLiteral("Remember the text of pages I read"), 32, 598);
    chkRememberPageText->setFixedWidth(300);
    chkRememberPageText->setToolTip(QStringLiteral(
        "Finds pages again by words on them. Never in private tabs; the texts go when the history is cleared."));
    label(CyPanel1, QStringLiteral("Except on"), QRect(340, 600, 90, 18), buttonFont());
    edtPageTextExcludedSites = editBox(CyPanel1, "edtPageTextExcludedSites", QRect(430, 596, 450, 27));
    edtPageTextExcludedSites->setToolTip(
        QStringLiteral("Sites whose pages are never read, such as \"mybank.com; mail.example.org\""));

    btnSave = button(CyPanel1, "btnSave", QStringLiteral("Save"), QRect(16, 654, 75, 34));
    btnAdBlocker = button(CyPanel1, "btnAdBlocker", QStringLiteral("Ad-Blocker Settings"), QRect(374, 649, 185, 39));
    btnCancel = button(CyPanel1, "btnCancel", QStringLiteral("Close"), QRect(822, 654, 75, 34));

    // connect with &QToolButton::clicked compiles only because GradientButton derives from
    // QToolButton. The slots are plain public methods, so code can also call them directly.
    connect(btnSave, &QToolButton::clicked, this, &TfrmSettings::btnSaveClick);
    connect(btnCancel, &QToolButton::clicked, this, &TfrmSettings::btnCancelClick);
    connect(btnAdBlocker, &QToolButton::clicked, this, &TfrmSettings::btnAdBlockerClick);
    connect(btnDefaultDownloadFolder, &QToolButton::clicked, this, &TfrmSettings::btnDefaultDownloadFolderClick);
    connect(btnResetZoom, &QToolButton::clicked, this, &TfrmSettings::btnResetZoomClick);
}

// Runs on every show, but the centring and reload below run only for shows the program asked for.
void TfrmSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored; returning here keeps unsaved edits in the controls instead of reloading them.
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    setSettings();
}

void TfrmSettings::keyPressEvent(QKeyEvent *event)
{
    // Escape closes without saving, as Close does.
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through btnCancelClick, so it ends in close() rather than QDialog's default
        // reject(), and both ways out take the same path.
        btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Copies one snapshot of the main window's record into every control, overwriting any edits not
// yet saved. It runs on each requested show and after the ad-block window returns.
void TfrmSettings::setSettings()
{
    if (!frmParent)
        return;
    const SettingsDialogValues v = settingsDialogValuesOf(*frmParent);
    edtDefaultDownloadFolder->setText(v.downloadFolder);
    sedZoom->setValue(v.zoom);
    edtRouterIPAddress->setText(v.routerAddress);
    edtNASIPAddress->setText(v.nasAddress);
    cmbHomepage->setCurrentIndex(v.homePageIndex);
    chkAutoSavePasswords->setChecked(v.autoSavePasswords);
    chkAskForDownloads->setChecked(v.askForDownloads);
    chkAutoPlay->setChecked(v.mediaAutoPlay);
    chkEnableGPU->setChecked(v.enableGPU);
    chkMuteAudio->setChecked(v.muteAudio);
    chkDeleteHistoryOnClose->setChecked(v.deleteHistoryOnClose);
    chkDisableWebSecurity->setChecked(v.disableWebSecurity);
    chkAllowInsecureLocalhost->setChecked(v.allowInsecureLocalhost);
    chkSmartScreen->setChecked(v.smartScreen);
    chkNewTabPage->setChecked(v.nextToCurrentTabPage);
    chkDisableBackgroundNetworking->setChecked(v.disableBackgroundNetworking);
    chkTracking->setChecked(v.enableTrackingPrevention);
    // findData gives -1 when the stored language has no item, for instance one that is no longer
    // installed; max turns that into 0, the system-language item.
    cmbSpellLanguage->setCurrentIndex(std::max(0, cmbSpellLanguage->findData(v.spellCheckLanguage)));
    edtSearchKeywords->setText(v.searchKeywords);
    chkRememberPageText->setChecked(v.rememberPageText);
    edtPageTextExcludedSites->setText(v.pageTextExcludedSites);

    // The ad-block button is enabled only when the main window has both a block list and an ad
    // blocker, so otherwise a click cannot open the ad-block window.
    btnAdBlocker->setEnabled(frmParent->adBlockLists.blockList() && frmParent->FAdBlocker);
}

// Reads every control into a fresh SettingsDialogValues, the mirror of setSettings. The two must
// stay in step field for field, or a setting would be shown but never saved, or saved without
// being shown.
SettingsDialogValues TfrmSettings::controlValues()
{
    sedZoom->interpretText(); // text still being typed counts
    SettingsDialogValues v;
    v.downloadFolder = edtDefaultDownloadFolder->text();
    v.zoom = sedZoom->value();
    v.routerAddress = edtRouterIPAddress->text();
    v.nasAddress = edtNASIPAddress->text();
    v.homePageIndex = cmbHomepage->currentIndex();
    v.autoSavePasswords = chkAutoSavePasswords->isChecked();
    v.askForDownloads = chkAskForDownloads->isChecked();
    v.mediaAutoPlay = chkAutoPlay->isChecked();
    v.enableGPU = chkEnableGPU->isChecked();
    v.muteAudio = chkMuteAudio->isChecked();
    v.deleteHistoryOnClose = chkDeleteHistoryOnClose->isChecked();
    v.disableWebSecurity = chkDisableWebSecurity->isChecked();
    v.allowInsecureLocalhost = chkAllowInsecureLocalhost->isChecked();
    v.disableBackgroundNetworking = chkDisableBackgroundNetworking->isChecked();
    v.enableTrackingPrevention = chkTracking->isChecked();
    v.smartScreen = chkSmartScreen->isChecked();
    v.nextToCurrentTabPage = chkNewTabPage->isChecked();
    // The system-language item yields its empty data here.
    v.spellCheckLanguage = cmbSpellLanguage->currentData().toString();
    v.searchKeywords = edtSearchKeywords->text();
    v.rememberPageText = chkRememberPageText->isChecked();
    v.pageTextExcludedSites = edtPageTextExcludedSites->text();
    return v;
}

// Gathers the changes that take effect without a restart as callbacks, and hands them to
// saveSettingsDialog with the control values and the settings file path. With no main window
// nothing is written.
void TfrmSettings::saveIniFile()
{
    if (!frmParent)
        return;
    SettingsImmediateEffects effects;
    // Downloads of every tab go there, private ones too, with or without an open tab.
    effects.setDownloadFolder = [](const QString &folder) { applyDownloadFolder(folder); };
    // Zoom and password saving reach only the active tab's browser. With no active tab, or a tab
    // without a browser, those two callbacks stay unset.
    QPointer<TBrowserTab> tab = frmParent->activeTab();
    if (tab && tab->FBrowser) {
        // The browser is held through QPointer, so if it is destroyed before a callback runs, the
        // null check skips the call instead of touching a dead object.
        QPointer<TWVBrowser> browser = tab->FBrowser;
        effects.setZoom = [browser](int zoom) {
            if (browser)
                browser->SetZoomPercent(zoom);
        };
        effects.setPasswordAutosave = [browser](bool on) {
            if (browser)
                browser->SetPasswordAutosaveEnabled(on);
        };
    }
    effects.setSpellCheckLanguage = [](const QString &chosen) {
        // Without the global loader there are no profiles to update, and the callback does
        // nothing.
        if (!GlobalWebView2Loader)
            return;
        // languageFor turns the chosen item into the language actually applied, and that same
        // value goes to the main profile and to the private profile.
        const QString language = SpellCheck::languageFor(chosen);
        SpellCheck::apply(GlobalWebView2Loader->profile(), language);
        SpellCheck::apply(GlobalWebView2Loader->privateProfileIfMade(), language);
    };
    // The values are read from the controls at this point, after interpretText has turned any
    // typed zoom text into the field's value.
    saveSettingsDialog(*frmParent, settingsFilePath(), controlValues(), effects);
}

// Save writes the settings and then closes the dialog, whether or not the writing succeeded.
void TfrmSettings::btnSaveClick()
{
    // Dispatching pending events can end with this dialog deleted; the QPointer then turns null,
    // and each check below stops before this is used again.
    QPointer<TfrmSettings> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    // Exceptions are caught so the dialog still closes: IniWriteError is reported in a message
    // box, and anything else is dropped without a message.
    try {
        saveIniFile();
        dispatchPendingMessages();
    } catch (const IniWriteError &error) {
        // The file keeps its old values from the refused field on, so what the
        // dialog showed does not hold at the next start; the dialog closes all
        // the same.
        showMessage(error.message(), MessageKind::Error, this);
    } catch (...) {
    }
    if (!self)
        return;
    // close() is the same call that Close and Escape use; the events dispatched after it let the
    // close run its course before the click handler returns.
    close();
    dispatchPendingMessages();
}

// Close discards edits: nothing is read from the controls, and the next requested show reloads
// them from the record.
void TfrmSettings::btnCancelClick()
{
    close();
}

void TfrmSettings::btnAdBlockerClick()
{
    // The check avoids calling an empty std::function, which throws std::bad_function_call. The
    // reload after it also replaces edits made before the ad-block window opened, and refreshes
    // the ad-block button's enabled state.
    if (showAdBlockerModally)
        showAdBlockerModally();
    // Back from the ad-block window the dialog is active again and shows the record.
    setSettings();
}

// Opens the folder chooser and copies the chosen folder into the field; an empty result leaves the
// field as it was.
void TfrmSettings::btnDefaultDownloadFolderClick()
{
    QString start = edtDefaultDownloadFolder->text();
    // An empty field, or a path that does not exist, falls back to QDir::homePath(), so the
    // chooser does not open at a missing folder.
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    const QString folder = prompter().existingDirectory(this, FOLDER_TITLE, start);
    // On Windows a chosen "C:/Downloads" is shown as "C:\Downloads"; elsewhere the separators stay
    // as they are.
    if (!folder.isEmpty())
        edtDefaultDownloadFolder->setText(QDir::toNativeSeparators(folder));
}

// Restores 100, the value the constructor sets and the button caption names. It only changes the
// field; nothing is written until Save.
void TfrmSettings::btnResetZoomClick()
{
    sedZoom->setValue(100);
}
