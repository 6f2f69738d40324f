/*
 * Builds and runs the ad-block settings window: the switch that turns the ad-blocker on or off,
 * two list boxes holding editable copies of the main window's block list and whitelist, and
 * buttons that fill, search, save and export them. FormShow loads both boxes from frmParent each
 * time the program shows the window. Edits stay in the boxes until copyBack writes them into
 * frmParent and the list files, which happens after an Add and at Close while grpURLs is enabled.
 * The online update and the file import only change the block-list box, so they reach the main
 * window at the next Add or Close. createAdBlockWindows makes the window and its two add-entry
 * windows and stores them in globals.
 */
#include "dialogs/TfrmAdBlocker.h"

#include "pagerules/MakerSite.h"
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/AdBlockWindowParts.h"
#include "dialogs/BlockListBox.h"
#include "blocking/BlockListFile.h"
#include "dialogs/TfrmAddURL.h"
#include "dialogs/TfrmAddWLURL.h"
#include "dialogs/TfrmFilterLists.h"
#include "engine/TWVBrowser.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"
#include "platform/WaitedHttpGet.h"
#include "platform/KeepAlive.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QScopedPointer>
#include <QShowEvent>

// Set by createAdBlockWindows; the destructor resets it to null, so callers can test it before
// use.
TfrmAdBlocker *frmAdBlocker = nullptr;

using namespace AdBlockWindowParts;

namespace {

const QString UPDATE_FAILED =
    QStringLiteral("Unable to locate update file.\r\n\r\nDownload File From Tarvolo's Web Page");
const QString UPDATE_DONE = QStringLiteral(" Ad-Block URL lines have been successfully updated.");
const QString OPEN_TITLE = QStringLiteral("Open Text File");
const QString OPEN_FILTER = QStringLiteral("Text Files (*.txt)");
const QString SAVE_TITLE = QStringLiteral("Save Text File");
const QString SAVE_FILTER = QStringLiteral("Text File (*.txt)");
const QString EXPORT_NAME = QStringLiteral("AdBlockURLs.txt");


// Paints the find button's 18 by 18 magnifier: a 9-pixel ring near the top left and a round-capped
// handle from its lower right toward the corner, on a transparent background.
QIcon magnifierIcon()
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    p.drawEllipse(QRectF(2, 2, 9, 9));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(16, 16));
    return QIcon(pixmap);
}

// Null when there is no main window or it has no active tab; every caller here checks for that.
TBrowserTab *activeTab()
{
    return frmParent ? frmParent->activeTab() : nullptr;
}

// A browser whose engine has not finished starting counts as absent, so callers fall back to an
// empty user agent or download folder.
TWVBrowser *activeBrowser()
{
    TBrowserTab *tab = activeTab();
    return tab && tab->FBrowser && tab->FBrowser->Initialized() ? tab->FBrowser : nullptr;
}

} // namespace

TfrmAdBlocker::TfrmAdBlocker(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAdBlocker"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("AdBlocker Settings"));
    setFixedSize(575, 600);
    buildControls();

    // One client for the window's whole life, reused by every online update.
    m_http = newCookielessHttpClient(this);
}

TfrmAdBlocker::~TfrmAdBlocker()
{
    // Clears the global only when it names this window, so deleting another instance leaves the
    // global alone.
    if (frmAdBlocker == this)
        frmAdBlocker = nullptr;
}

void TfrmAdBlocker::buildControls()
{
    // Every control is a child of CyPanel1, not of a group box, so the group boxes are only drawn
    // frames; disabling one does not disable the controls inside it, which is why adBlockControls
    // names each control.
    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button),
                          QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());

    grpEnableAdBlocker =
        frame(CyPanel1, "grpEnableAdBlocker", QStringLiteral("Ad-Blocker"), QRect(16, 19, 545, 46));
    grpURLs = frame(CyPanel1, "grpURLs", QStringLiteral("Ad-Block URLs"), QRect(16, 71, 545, 314));
    grpWLURLs = frame(CyPanel1, "grpWLURLs", QStringLiteral("Ad-Block Whitelist URLs"),
                      QRect(16, 391, 545, 153));

    chkEnableAdBlocker = new QCheckBox(QStringLiteral("Enable Ad-Blocker"), CyPanel1);
    chkEnableAdBlocker->setObjectName(QStringLiteral("chkEnableAdBlocker"));
    chkEnableAdBlocker->setFont(buttonFont());
    chkEnableAdBlocker->setGeometry(208, 37, 241, 17);

    btnAdd = button(CyPanel1, "btnAdd", QStringLiteral("Add"), QRect(24, 95, 75, 34));
    btnRemove = button(CyPanel1, "btnRemove", QStringLiteral("Remove"), QRect(118, 95, 107, 34));

    edtFind = new QLineEdit(CyPanel1);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Find Key Word in URLs..."));
    edtFind->setToolTip(edtFind->placeholderText());
    edtFind->setFont(makeFont(QStringLiteral("Calibri Light"), 13, false, true));
    edtFind->setGeometry(240, 99, 133, 25);
    // Lets eventFilter turn Return or Enter in the find box into a search.
    edtFind->installEventFilter(this);

    btnFind = button(CyPanel1, "btnFind", QString(), QRect(373, 99, 26, 25));
    btnFind->setIcon(magnifierIcon());
    btnFind->setIconSize(QSize(18, 18));

    btnUpdate =
        button(CyPanel1, "btnUpdate", QStringLiteral("Online Update"), QRect(416, 95, 137, 34));

    lstURLs = new TBlockListBox(CyPanel1);
    lstURLs->setObjectName(QStringLiteral("lstURLs"));
    lstURLs->setFont(makeFont(QStringLiteral("Calibri"), 16));
    lstURLs->setGeometry(24, 139, 529, 191);

    btnSave = button(CyPanel1, "btnSave", QStringLiteral("Save To File..."), QRect(24, 340, 129, 34));
    btnShowAdList = button(CyPanel1, "btnShowAdList", QStringLiteral("Show Unblocked URLs"),
                           QRect(184, 340, 209, 34));
    btnUpdateWithFile = button(CyPanel1, "btnUpdateWithFile", QStringLiteral("Open File..."),
                               QRect(424, 340, 129, 34));

    lstWLURLs = new TBlockListBox(CyPanel1);
    lstWLURLs->setObjectName(QStringLiteral("lstWLURLs"));
    lstWLURLs->setFont(buttonFont());
    lstWLURLs->setGeometry(24, 415, 529, 74);

    btnAddWL = button(CyPanel1, "btnAddWL", QStringLiteral("Add"), QRect(24, 499, 75, 34));
    btnRemoveWL =
        button(CyPanel1, "btnRemoveWL", QStringLiteral("Remove"), QRect(118, 499, 107, 34));
    btnClose = button(CyPanel1, "btnClose", QStringLiteral("Close"), QRect(486, 554, 75, 34));
    btnFilterLists = button(CyPanel1, "btnFilterLists", QStringLiteral("Filter Lists..."), QRect(16, 554, 137, 34));

    // clicked, not toggled: ticking the box from FormShow must not switch anything.
    connect(chkEnableAdBlocker, &QCheckBox::clicked, this, &TfrmAdBlocker::chkEnableAdBlockerClick);
    connect(btnAdd, &QToolButton::clicked, this, &TfrmAdBlocker::btnAddClick);
    connect(btnRemove, &QToolButton::clicked, this, &TfrmAdBlocker::btnRemoveClick);
    connect(btnFind, &QToolButton::clicked, this, &TfrmAdBlocker::btnFindClick);
    connect(btnUpdate, &QToolButton::clicked, this, &TfrmAdBlocker::btnUpdateClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmAdBlocker::btnSaveClick);
    connect(btnShowAdList, &QToolButton::clicked, this, &TfrmAdBlocker::btnShowAdListClick);
    connect(btnUpdateWithFile, &QToolButton::clicked, this, &TfrmAdBlocker::btnUpdateWithFileClick);
    connect(btnAddWL, &QToolButton::clicked, this, &TfrmAdBlocker::btnAddWLClick);
    connect(btnRemoveWL, &QToolButton::clicked, this, &TfrmAdBlocker::btnRemoveWLClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmAdBlocker::btnCloseClick);
    connect(btnFilterLists, &QToolButton::clicked, this, &TfrmAdBlocker::btnFilterListsClick);
}

QList<QWidget *> TfrmAdBlocker::adBlockControls() const
{
    // The switch and its frame, the find box and button, Close and Filter Lists are left out, so
    // they stay usable while the ad-blocker is off. grpURLs is included, and Add and Close read
    // its enabled state as "the ad-blocker is on".
    return {lstURLs,  btnAdd,    btnRemove, btnUpdate,   btnUpdateWithFile, btnSave,
            btnShowAdList, grpURLs, lstWLURLs, btnAddWL, btnRemoveWL,      grpWLURLs};
}

void TfrmAdBlocker::enableAdBlockControls(bool enabled)
{
    for (QWidget *w : adBlockControls())
        w->setEnabled(enabled);
}

void TfrmAdBlocker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // skipping them keeps the position and the unsaved edits that FormShow would otherwise reload.
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    FormShow();
}

void TfrmAdBlocker::keyPressEvent(QKeyEvent *event)
{
    // Escape would hide the window without the copy-back of Close.
    if (event->key() == Qt::Key_Escape) {
        // Accepting Escape stops QDialog from rejecting, so Close is the only way out.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmAdBlocker::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts on release and still passes the event on, so the find box behaves as usual apart from
    // starting the search.
    if (watched == edtFind && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            btnFindClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAdBlocker::FormShow()
{
    // The switch is read from the main window, not the checkbox, and both boxes are refilled from
    // its lists, discarding unsaved edits; a list the main window does not have leaves its box
    // empty.
    const bool on = frmParent && frmParent->FAdBlocker;
    chkEnableAdBlocker->setChecked(on);
    enableAdBlockControls(on);

    lstURLs->clear();
    if (frmParent && frmParent->adBlockLists.blockList())
        lstURLs->setEntries(*frmParent->adBlockLists.blockList());
    lstWLURLs->clear();
    if (frmParent && frmParent->adBlockLists.whitelist())
        lstWLURLs->setEntries(*frmParent->adBlockLists.whitelist());
}

void TfrmAdBlocker::chkEnableAdBlockerClick()
{
    if (!frmParent)
        return;
    // The new value is the inverse of the main window's flag, not the box's tick, so the window
    // follows the real state even if the tick was out of step.
    const SwitchChange change =
        setSwitch(*frmParent, settingsFilePath(), Switch::AdBlocker, !frmParent->FAdBlocker);
    const bool on = frmParent->FAdBlocker;
    // Only the active tab's ad-block button is updated: "0" while on, empty while off.
    if (TBrowserTab *tab = activeTab(); tab && tab->FAdBlockerBtn)
        tab->FAdBlockerBtn->setText(on ? QStringLiteral("0") : QString());

    // A refused write is reported, but the switch has happened in memory, so
    // the window goes on to match it: controls that disagreed with the
    // ad-blocker would make Close drop or keep edits against the user's view.
    if (change.error)
        showMessage(change.error->message(), MessageKind::Error, this);
    enableAdBlockControls(on);
    // Turning off ends here without a message; the boxes keep their contents but are no longer
    // copied back.
    if (!on)
        return;
    showMessage(QStringLiteral("Ad-Blocker will activate on New Tab."), MessageKind::Information,
                this);
    if (change.otherSwitchedOff)
        showMessage(QStringLiteral("Image Blocker will be disabled."), MessageKind::Information,
                    this);
}

// Replaces only the main window's in-memory list; no file is written here.
void TfrmAdBlocker::resetAdBlockList()
{
    if (frmParent)
        frmParent->adBlockLists.setBlockList(lstURLs->entries());
}

void TfrmAdBlocker::resetAdBlockWhitelist()
{
    if (frmParent)
        frmParent->adBlockLists.setWhitelist(lstWLURLs->entries());
}

// The in-memory list is set before the file is written, so a refused write leaves the main window
// using the new entries while the file keeps the old ones.
bool TfrmAdBlocker::copyBack(TBlockListBox *list, bool blockList)
{
    QString path;
    if (blockList) {
        resetAdBlockList();
        path = AdBlockLists::blockListPath();
    } else {
        resetAdBlockWhitelist();
        path = AdBlockLists::whitelistPath();
    }
    QString error;
    if (writeListFile(path, list->entries(), &error))
        return true;
    showMessage(error, MessageKind::Error, this);
    return false;
}

void TfrmAdBlocker::btnAddClick()
{
    // The add window runs modally and puts its entry into lstURLs through targetList; without an
    // add window the copy-back below still runs.
    if (frmAddURL)
        KeepAlive::exec(frmAddURL);
    // Whether or not an entry came back: the list box is the truth from here.
    if (grpURLs->isEnabled())
        copyBack(lstURLs, true);
}

void TfrmAdBlocker::btnAddWLClick()
{
    if (frmAddWLURL)
        KeepAlive::exec(frmAddWLURL);
    if (grpURLs->isEnabled())
        copyBack(lstWLURLs, false);
}

void TfrmAdBlocker::removeSelected(TBlockListBox *list, const QString &question)
{
    // Asks only when something is selected, then removes the first selected row; the main window
    // and the file change at a later copy-back.
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    if (!confirm(question, this))
        return;
    delete list->takeItem(list->row(selected.first()));
}

void TfrmAdBlocker::btnRemoveClick()
{
    removeSelected(lstURLs, QStringLiteral("Remove selected url?"));
}

void TfrmAdBlocker::btnRemoveWLClick()
{
    removeSelected(lstWLURLs, QStringLiteral("Remove selected Whitelist url?"));
}

void TfrmAdBlocker::btnFindClick()
{
    const QString text = edtFind->text();
    if (text.isEmpty())
        return;
    // Selecting row 0 first leaves the top row current when nothing matches. The search is
    // case-sensitive and stops at the first hit: with rows "ads.example" and "Ads.example", the
    // text "Ads" selects row 1.
    if (lstURLs->count() > 0)
        lstURLs->setCurrentRow(0);
    for (int i = 0; i < lstURLs->count(); ++i) {
        if (lstURLs->item(i)->text().contains(text, Qt::CaseSensitive)) {
            lstURLs->setCurrentRow(i);
            break;
        }
    }
    if (QListWidgetItem *current = lstURLs->currentItem())
        lstURLs->scrollToItem(current);
}

void TfrmAdBlocker::btnUpdateClick()
{
    // Queued events are handled before the download's wait begins.
    dispatchPendingMessages();
    updateUrlList();
}

void TfrmAdBlocker::updateUrlList()
{
    const int before = lstURLs->count();

    TWVBrowser *browser = activeBrowser();
    // The window can be deleted while the download is awaited; the QPointer then reads null and
    // the method stops without touching members.
    QPointer<TfrmAdBlocker> self(this);
    const WaitedHttpAnswer answer =
        waitedHttpGet(*m_http, QUrl(MakerSite::onlineBlockList()), browser ? browser->UserAgent() : QString(),
                      kMaxListFileBytes, updateTransferTimeoutMs);
    if (!self)
        return;
    // A list is a few megabytes: a server that sends far more is cut off
    // before it fills the memory.
    if (answer.tooLarge) {
        // The cap is shown in whole megabytes, rounded down: a cap of 5,767,168 bytes shows as 5.
        showMessage(QStringLiteral("The list is larger than %1 MB.")
                        .arg(kMaxListFileBytes / (1024 * 1024)),
                    MessageKind::Error, this);
        return;
    }
    // No answer, or a 200 that stopped short, gets the message naming the maker's page; any other
    // status ends silently.
    if (!answer.answered || (answer.status == 200 && !answer.complete)) {
        showMessage(UPDATE_FAILED, MessageKind::Information, this);
        return;
    }
    if (answer.status != 200)
        return;

    QStringList entries;
    QString error;
    // A body that fails to parse leaves the box as it was.
    if (!parseListData(answer.body, entries, error)) {
        showMessage(error, MessageKind::Error, this);
        return;
    }
    lstURLs->setEntries(entries);
    // The count is the change in rows: 1,200 before and 1,350 after gives "150 Ad-Block URL
    // lines..."; a shorter new list gives a negative number.
    showMessage(QString::number(lstURLs->count() - before) + UPDATE_DONE,
                MessageKind::Information, this);
}

QString TfrmAdBlocker::downloadFolder() const
{
    TWVBrowser *browser = activeBrowser();
    // Empty when no browser is ready; the open dialog then gets no starting folder, and Save
    // proposes the bare file name.
    return browser ? browser->DefaultDownloadFolderPath() : QString();
}

void TfrmAdBlocker::btnUpdateWithFileClick()
{
    dispatchPendingMessages();
    const QString fileName = prompter().openFileName(this, OPEN_TITLE, downloadFolder(), OPEN_FILTER);
    if (fileName.isEmpty())
        return;
    ListFileRead read = readListFile(fileName);
    // Each outcome ends the method: a loaded file fills the block-list box, a missing one is named
    // with native separators, and any other failure shows the reader's own error.
    switch (read.status) {
    case ListFileRead::Status::Loaded:
        lstURLs->setEntries(read.entries);
        return;
    case ListFileRead::Status::Missing:
        showMessage(QStringLiteral("Cannot read file \"%1\". The file does not exist.")
                        .arg(QDir::toNativeSeparators(fileName)),
                    MessageKind::Error, this);
        return;
    case ListFileRead::Status::Failed:
        showMessage(read.error, MessageKind::Error, this);
        return;
    }
}

void TfrmAdBlocker::btnSaveClick()
{
    dispatchPendingMessages();
    const QString folder = downloadFolder();
    const QString proposed = folder.isEmpty() ? EXPORT_NAME : QDir(folder).filePath(EXPORT_NAME);
    // The prompt is told not to ask about overwriting an existing file.
    const QString fileName = prompter().saveFileName(this, SAVE_TITLE, proposed, SAVE_FILTER,
                                                         OverwritePrompt::DontAsk);
    if (fileName.isEmpty())
        return;
    QString error;
    // Exports the box as it stands, including edits not yet copied back; the main window is not
    // changed.
    if (!writeListFile(fileName, lstURLs->entries(), &error))
        showMessage(error, MessageKind::Error, this);
}

void TfrmAdBlocker::btnShowAdListClick()
{
    if (!frmParent)
        return;
    // The flag is set before the dark-mode and panel calls, and the active tab's list is emptied
    // first.
    frmParent->showPanelAdUrls = true;
    if (TBrowserTab *tab = activeTab(); tab && tab->FAdListBox)
        tab->FAdListBox->clear();
    frmParent->setDarkMode();
    frmParent->showAdPanel();
    dispatchPendingMessages();
}

void TfrmAdBlocker::btnCloseClick()
{
    // While the ad-blocker is off, edits are not saved, and the next FormShow reloads the boxes
    // from the main window.
    if (grpURLs->isEnabled()) {
        // Both lists are tried; a list whose file was refused keeps the window
        // open so the user sees the failure and can close again.
        const bool blockListWritten = copyBack(lstURLs, true);
        const bool whitelistWritten = copyBack(lstWLURLs, false);
        if (!blockListWritten || !whitelistWritten)
            return;
    }
    // reject hides the window; the find text is cleared so the next opening starts without it.
    reject();
    edtFind->clear();
}

void TfrmAdBlocker::btnFilterListsClick()
{
    if (!frmParent)
        return;
    // A window made for an earlier main window points at that window's lists; the address
    // comparison catches this and a new window is made.
    if (m_filterLists && m_filterLists->lists() != &frmParent->filterLists) {
        delete m_filterLists; // made for a main window that has gone
        m_filterLists = nullptr;
    }
    if (!m_filterLists)
        m_filterLists = new TfrmFilterLists(&frmParent->filterLists, this);
    m_filterLists->show();
    m_filterLists->raise();
    m_filterLists->activateWindow();
}

void createAdBlockWindows()
{
    // Each window is made only while its global is null, so repeated calls add nothing.
    if (!frmAdBlocker)
        frmAdBlocker = new TfrmAdBlocker;
    // Owned by the settings window so the window system keeps them above it:
    // the whitelist window does not stay on top by itself and would otherwise
    // open behind the settings window it blocks.
    if (!frmAddURL)
        frmAddURL = new TfrmAddURL(frmAdBlocker);
    if (!frmAddWLURL)
        frmAddWLURL = new TfrmAddWLURL(frmAdBlocker);
}

void destroyAdBlockWindows()
{
    // Each destructor nulls its own global, so a second call deletes nothing; the add windows go
    // first, while their parent still exists.
    delete frmAddWLURL;
    delete frmAddURL;
    delete frmAdBlocker;
}
