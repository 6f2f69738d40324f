/*
 * An "Extension Manager" dialog over the extension store of the global WebView2 loader. store() is
 * looked up again on every use, because the loader may be absent. createExtensionManagerWindow
 * makes the single instance once and registers in toolWindows a function that refreshes the list,
 * centres the dialog on the main window and runs it through KeepAlive::exec.
 * destroyExtensionManagerWindow deletes the dialog and clears that function, and the destructor
 * nulls the global pointer. Add installs the folder of a picked manifest, Remove removes the first
 * installed extension carrying the selected name, and Extension Library sends the active tab to
 * the maker's extensions page.
 */
#include "dialogs/TfrmExtensionManager.h"

#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "app/ToolWindows.h"
#include "engine/ExtensionStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "look/OwnerDrawRows.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"
#include "platform/KeepAlive.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>

// The one instance; it is created by createExtensionManagerWindow and nulled by the destructor.
TfrmExtensionManager *frmExtensionManager = nullptr;

namespace {

// Sized in pixels rather than points, the same units as the geometry given to the controls.
QFont makeFont(const QString &family, int pixels, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Null when there is no global loader; each caller checks the result before using it.
ExtensionStore *store()
{
    return GlobalWebView2Loader ? GlobalWebView2Loader->extensions() : nullptr;
}

} // namespace

TfrmExtensionManager::TfrmExtensionManager(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExtensionManager"));
    setWindowTitle(QStringLiteral("Extension Manager"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(450, 465);
    buildControls();
}

TfrmExtensionManager::~TfrmExtensionManager()
{
    if (frmExtensionManager == this)
        frmExtensionManager = nullptr;
}

void TfrmExtensionManager::buildControls()
{
    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());
    // The group box, list and buttons are children of the panel, and the panel's transparency for
    // mouse events would also cover its children, so that transparency is switched off here.
    CyPanel1->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    CyPanel1->setDragsWindow(false); // the extension manager stays where it opens

    grpExtensions = new QGroupBox(QStringLiteral("Installed Extensions"), CyPanel1);
    grpExtensions->setObjectName(QStringLiteral("grpExtensions"));
    grpExtensions->setFont(makeFont(QStringLiteral("Calibri"), 16, true));
    grpExtensions->setGeometry(16, 8, 417, 393);

    lstExtensions = new QListWidget(CyPanel1);
    lstExtensions->setObjectName(QStringLiteral("lstExtensions"));
    lstExtensions->setFont(makeFont(QStringLiteral("Calibri"), 16));
    installOwnerDrawRows(lstExtensions, TOwnerDrawRowDelegate::Kind::Entries, 24);
    lstExtensions->setGeometry(32, 35, 385, 302);

    // Every button is a child of the panel, with a white-to-grey gradient and a 16-pixel Calibri
    // Light caption.
    const auto button = [this](const char *name, const QString &caption, const QRect &at) {
        auto *b = new GradientButton(CyPanel1);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setGradient(Qt::white, QColor(0xC0, 0xC0, 0xC0));
        b->setFont(makeFont(QStringLiteral("Calibri Light"), 16));
        b->setGeometry(at);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("Add"), {32, 351, 75, 34});
    btnRemove = button("btnRemove", QStringLiteral("Remove"), {310, 351, 107, 34});
    btnExtensionStore = button("btnExtensionStore", QStringLiteral("Extension Library"), {16, 415, 161, 34});
    btnClose = button("btnClose", QStringLiteral("Close"), {358, 415, 75, 34});
    connect(btnAdd, &QToolButton::clicked, this, &TfrmExtensionManager::btnAddClick);
    connect(btnRemove, &QToolButton::clicked, this, &TfrmExtensionManager::btnRemoveClick);
    connect(btnExtensionStore, &QToolButton::clicked, this, &TfrmExtensionManager::btnExtensionStoreClick);
    // Close ends the dialog with MODAL_RESULT_CLOSE rather than with accept or reject.
    connect(btnClose, &QToolButton::clicked, this, [this] { done(MODAL_RESULT_CLOSE); });
}

void TfrmExtensionManager::refreshList()
{
    // Cleared first, so a missing store leaves the list empty rather than stale.
    lstExtensions->clear();
    if (!store())
        return;
    QStringList names;
    for (const ExtensionStore::Installed &extension : store()->extensions())
        names << extension.manifest.name;
    // Case is ignored, so "apple" comes before "Banana". A stable sort keeps names that differ
    // only in case, such as "Tab" and "tab", in installation order.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    lstExtensions->addItems(names);
}

void TfrmExtensionManager::btnAddClick()
{
    const QString manifest = prompter().openFileName(this, QStringLiteral("Select Extension to Install"),
                                                     QString(), QStringLiteral("Manifest files (*.json)"));
    // An empty name means the picker was cancelled.
    if (manifest.isEmpty())
        return;
    if (!store()) {
        showMessage(QStringLiteral("Extensions are not available in this browser session."), MessageKind::Error, this);
        return;
    }
    // The whole folder is the extension, whichever of its files was picked.
    const ExtensionStore::InstallResult result = store()->install(QFileInfo(manifest).absolutePath());
    // A negative code is a failure, and result.error carries the reason; zero or above counts as
    // installed.
    if (result.code < 0) {
        showMessage(QStringLiteral("The extension could not be installed: %1").arg(result.error),
                    MessageKind::Error, this);
        return;
    }
    showMessage(result.name + QStringLiteral(" installed successfully."), MessageKind::Information, this);
    dispatchPendingMessages();
    refreshList();
}

void TfrmExtensionManager::btnRemoveClick()
{
    QListWidgetItem *selected = lstExtensions->currentItem();
    // A current item can exist without being selected; both are needed before anything is removed.
    if (!selected || !selected->isSelected())
        return;
    const QString name = selected->text();
    if (!confirm(QStringLiteral("Remove ") + name + QStringLiteral(" Extension?"), this))
        return;
    // Without a store nothing is removed, but the list is still rebuilt, which leaves it empty.
    if (store()) {
        // The first of that exact name, in the order of installation.
        for (const ExtensionStore::Installed &extension : store()->extensions()) {
            if (extension.manifest.name == name) {
                // Only one extension is removed, even when several share the name shown in the
                // list.
                store()->remove(extension.folder);
                break;
            }
        }
    }
    refreshList();
}

void TfrmExtensionManager::btnExtensionStoreClick()
{
    if (frmParent) {
        // The address is stored on the main window even when no active tab or browser exists to
        // navigate.
        frmParent->navigateURL = MakerSite::extensionsPage();
        if (TBrowserTab *tab = frmParent->activeTab(); tab && tab->FBrowser)
            tab->FBrowser->Navigate(frmParent->navigateURL);
    }
    // Closes the manager as rejected, so the page opens in the browser instead.
    reject();
}

void createExtensionManagerWindow(QWidget *parent)
{
    // Later calls reuse the existing dialog and ignore `parent`, but they register the show
    // function again.
    if (!frmExtensionManager)
        frmExtensionManager = new TfrmExtensionManager(parent);
    toolWindows().showExtensionManager = [] {
        // Returns 0 when the manager has been destroyed since the function was registered.
        if (!frmExtensionManager)
            return 0;
        frmExtensionManager->refreshList();
        if (frmParent)
            frmExtensionManager->move(frmParent->geometry().center() - frmExtensionManager->rect().center());
        return KeepAlive::exec(frmExtensionManager);
    };
}

void destroyExtensionManagerWindow()
{
    // The destructor sets frmExtensionManager to null. The show function is cleared so it no
    // longer refers to a window that has been destroyed.
    delete frmExtensionManager;
    toolWindows().showExtensionManager = nullptr;
}
