/*
 * Builds the window that clears chosen kinds of browser data. On each show by the program it
 * centres itself and copies the main window's stored choices into seven checkboxes. Clear Selected
 * Data first stores the ticks in the settings file, then clears through an engine that makeEngine
 * builds for the active tab; Close and Escape only store the ticks. A failed settings write is
 * reported and, because storing runs first, nothing is cleared.
 */
#include "dialogs/TfrmDeleteBrowserHistory.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/AdBlockWindowParts.h"
#include "dialogs/BrowserClearing.h"
#include "dialogs/ClearingPlan.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "platform/EventLoop.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>

TfrmDeleteBrowserHistory *frmDeleteBrowserHistory = nullptr;

using namespace AdBlockWindowParts;

namespace {

const QString CLEARED = QStringLiteral("Tarvolo Browser Data cleared succesfully.");

const QString SITE_STORAGE_AT_CLOSE = QStringLiteral(
    "Site storage is cleared now for the sites in the history and the cookies, "
    "and removed for every site when Tarvolo closes.");

// The success message, saying which ticked kinds this engine never stores
// and when the site storage that the cache row names is gone completely.
QString clearedMessage(const QStringList &nothingStored, bool siteStorage)
{
    // With siteStorage true and nothingStored holding "Passwords" and "Autofill data", the text is
    // CLEARED, a blank line, SITE_STORAGE_AT_CLOSE, a blank line, then "Nothing is stored by this
    // browser for: Passwords, Autofill data."
    QString message = CLEARED;
    if (siteStorage)
        message += QStringLiteral("\r\n\r\n") + SITE_STORAGE_AT_CLOSE;
    if (!nothingStored.isEmpty())
        message += QStringLiteral("\r\n\r\nNothing is stored by this browser for: ")
                   + nothingStored.join(QStringLiteral(", ")) + QLatin1Char('.');
    return message;
}

} // namespace

TfrmDeleteBrowserHistory::TfrmDeleteBrowserHistory(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeleteBrowserHistory"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Clear Selected Browser Data"));
    setFixedSize(457, 408);

    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());
    // This window stays where it opened.
    CyPanel1->setAttribute(Qt::WA_TransparentForMouseEvents);

    frame(CyPanel1, "grpClearData", QStringLiteral("Clear Browsing Data"), QRect(16, 19, 425, 318));
    // The checkboxes are parented to the dialog, not the panel, and share one left edge and size;
    // only their top differs.
    auto box = [this](const char *name, const QString &caption, int top) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(buttonFont());
        b->setGeometry(109, top, 241, 20);
        return b;
    };
    chkBrowsingHistory = box("chkBrowsingHistory", QStringLiteral("Browsing History"), 48);
    chkDownloadHistory = box("chkDownloadHistory", QStringLiteral("Download History"), 88);
    chkCookiesSiteData = box("chkCookiesSiteData", QStringLiteral("Cookies and other site data"), 129);
    chkCachedImages = box("chkCachedImages", QStringLiteral("Cached Images and Files"), 168);
    chkPasswords = box("chkPasswords", QStringLiteral("Passwords and other Sign-in data"), 210);
    chkAutofillData = box("chkAutofillData", QStringLiteral("Autofill data"), 252);
    chkSiteSettings = box("chkSiteSettings", QStringLiteral("Site Settings"), 296);

    btnClearData = button(this, "btnClearData", QStringLiteral("Clear Selected Data"), QRect(16, 352, 169, 34));
    btnClose = button(this, "btnClose", QStringLiteral("Close"), QRect(366, 352, 75, 34));
    connect(btnClearData, &QToolButton::clicked, this, &TfrmDeleteBrowserHistory::btnClearDataClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmDeleteBrowserHistory::btnCloseClick);

    // A fresh engine for each clearing run follows whichever tab is active at the click; with no
    // tab it gets a null browser. Replacing this member runs the clearing against another engine.
    makeEngine = []() -> std::unique_ptr<ClearingEngine> {
        TBrowserTab *tab = frmParent ? frmParent->activeTab() : nullptr;
        return std::make_unique<TabClearingEngine>(tab ? tab->FBrowser : nullptr);
    };
}

TfrmDeleteBrowserHistory::~TfrmDeleteBrowserHistory()
{
    if (frmDeleteBrowserHistory == this)
        frmDeleteBrowserHistory = nullptr;
}

void TfrmDeleteBrowserHistory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows from the window system skip recentring and reloading, so ticks changed but not stored
    // survive a restore.
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    setCheckboxes();
}

void TfrmDeleteBrowserHistory::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves as Close does, storing the ticks.
    if (event->key() == Qt::Key_Escape) {
        // Handled before QDialog sees the key, so its default reject never runs.
        btnCloseClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmDeleteBrowserHistory::setCheckboxes()
{
    // Without a main window the boxes keep their previous ticks.
    if (!frmParent)
        return;
    const DeleteHistoryChoices c = deleteHistoryChoicesOf(*frmParent);
    chkBrowsingHistory->setChecked(c.browsingHistory);
    chkDownloadHistory->setChecked(c.downloadHistory);
    chkCookiesSiteData->setChecked(c.cookies);
    chkCachedImages->setChecked(c.images);
    chkPasswords->setChecked(c.passwords);
    chkAutofillData->setChecked(c.autofillData);
    chkSiteSettings->setChecked(c.siteSettings);
}

DeleteHistoryChoices TfrmDeleteBrowserHistory::ticks() const
{
    DeleteHistoryChoices c;
    c.browsingHistory = chkBrowsingHistory->isChecked();
    c.downloadHistory = chkDownloadHistory->isChecked();
    c.cookies = chkCookiesSiteData->isChecked();
    c.images = chkCachedImages->isChecked();
    c.passwords = chkPasswords->isChecked();
    c.autofillData = chkAutofillData->isChecked();
    c.siteSettings = chkSiteSettings->isChecked();
    return c;
}

void TfrmDeleteBrowserHistory::saveDeleteHistory()
{
    // An IniWriteError thrown by the write reaches the caller, which reports it.
    if (frmParent)
        writeDeleteHistoryChoices(*frmParent, settingsFilePath(), ticks());
}

void TfrmDeleteBrowserHistory::clearSelectedHistory()
{
    std::unique_ptr<ClearingEngine> engine = makeEngine();
    const DeleteHistoryChoices choices = ticks();
    // Each refusal is shown through the callback as it happens; the run also reports the kinds
    // this engine never stores.
    const ClearingRun run = clearSelectedKinds(choices, ClearingMode::Dialog, *engine,
                                               [this](const QString &message) { showMessage(message, MessageKind::Information, this); });
    // Said only when every request went through; refusals were told one by one.
    if (run.refusals.isEmpty())
        showMessage(clearedMessage(run.nothingStored, choices.images), MessageKind::Information, this);
}

void TfrmDeleteBrowserHistory::btnClearDataClick()
{
    // Queued events may delete the window, so it is checked after each dispatch.
    QPointer<TfrmDeleteBrowserHistory> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    try {
        // Storing runs first: if it throws, clearSelectedHistory is skipped.
        saveDeleteHistory();
        clearSelectedHistory();
    } catch (const IniWriteError &error) {
        // The ticks could not be stored, so nothing was cleared; say why.
        showMessage(error.message(), MessageKind::Error, this);
    } catch (...) {
    }
    if (!self)
        return;
    // The window closes whatever the outcome, then pending events are handled.
    close();
    dispatchPendingMessages();
}

void TfrmDeleteBrowserHistory::btnCloseClick()
{
    // A failed write is reported, but the window still closes.
    try {
        saveDeleteHistory();
    } catch (const IniWriteError &error) {
        showMessage(error.message(), MessageKind::Error, this);
    }
    close();
}
