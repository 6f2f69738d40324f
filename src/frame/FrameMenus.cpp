// The frame's command menus (Tools, Settings, Close and New), where they open,
// the commands they hold that belong to no other concern, and the modal
// dialogs shown over a temporary interlude tab.
#include "frame/TFrameChild.h"

#include "pagerules/MakerSite.h"
#include "app/MainWindowClosedTabs.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "app/ToolWindows.h"
#include "pagerules/WebApps.h"
#include "engine/DevToolsWindow.h"
#include "engine/TWVBrowser.h"
#include "engine/TaskManagerWindow.h"
#include "frame/BookmarkCommands.h"
#include "look/CommandPictures.h"
#include "look/GradientButton.h"
#include "look/RichMenuStyle.h"
#include "platform/DesktopTools.h"
#include "platform/EventLoop.h"
#include "platform/ExecutableDir.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <utility>

namespace {

using Handler = void (TFrameChild::*)();

// One row of a menu table; a row without a name is a separator.
struct MenuRow
{
    // The object name commandAction and popSettingsPopup look the action up by; a null name marks
    // a separator.
    const char *name;
    const char *caption;
    // Key text in QKeySequence's portable form, or null for no shortcut.
    const char *shortcut;
    // Index into the picture list from commandPictures; a negative value means no icon.
    int image;
    // The member run on trigger. A null handler leaves the action unconnected for the caller to
    // connect, as the ReopenClosedTab1 and web-app rows are.
    Handler handler;
    bool checkable = false;
};

// Only the null name matters; addRow never reads the other fields of a separator.
const MenuRow SEPARATOR{nullptr, nullptr, nullptr, -1, nullptr};

// Returns null for a separator, so a caller that connects the result must pass only named rows.
QAction *addRow(QMenu *menu, const MenuRow &row, TFrameChild *frame, const QList<QIcon> &pictures)
{
    if (!row.name) {
        menu->addSeparator();
        return nullptr;
    }
    QAction *action = menu->addAction(QString::fromUtf8(row.caption));
    action->setObjectName(QLatin1String(row.name));
    if (row.shortcut) {
        // Shown in the menu only: the frame's own key handling acts on the keys.
        action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        // With a widget context, the shortcut fires only while the action's widget has focus, so
        // the keys appear as labels in the menu.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    if (row.image >= 0) {
        // QList::value gives a null icon for an index outside the list instead of failing.
        action->setIcon(pictures.value(row.image));
        action->setProperty("imageIndex", row.image);
    }
    action->setCheckable(row.checkable);
    if (row.handler)
        QObject::connect(action, &QAction::triggered, frame, row.handler);
    return action;
}

QMenu *newMenu(const char *name, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

void TFrameChild::buildCommandMenus()
{
    // The list is kept in ImageList2 and used through pics for every menu built here.
    ImageList2 = commandPictures();
    const QList<QIcon> &pics = ImageList2;

    popTools = newMenu("popTools", this);
    for (const MenuRow &row : {
             MenuRow{"OpenFile1", "Open File...", "Ctrl+O", 3, &TFrameChild::OpenFile1Click},
             MenuRow{"SaveToFile1", "Save To File...", "Ctrl+S", 5, &TFrameChild::SaveToFile1Click},
             SEPARATOR,
             MenuRow{"Print1", "Print...", "Ctrl+P", 4, &TFrameChild::Print1Click},
             MenuRow{"PrinttoPDF1", "Print to PDF...", "Ctrl+Alt+P", 8, &TFrameChild::PrinttoPDF1Click},
             SEPARATOR,
         })
        addRow(popTools, row, this, pics);
    // Submenus are made with addMenu and get their own object name and picture index on their menu
    // action. commandAction also searches their action lists.
    Zoom1 = popTools->addMenu(pics.value(10), QStringLiteral("Zoom"));
    Zoom1->menuAction()->setObjectName(QStringLiteral("Zoom1"));
    Zoom1->menuAction()->setProperty("imageIndex", 10);
    for (const MenuRow &row : {
             // The key text is written into the caption, with no key sequence, so these rows show
             // the keys but register none.
             MenuRow{"ResetZoom1", "Reset Zoom     Ctrl + 0", nullptr, 13, &TFrameChild::NormalZoom1Click},
             SEPARATOR,
             MenuRow{"IncrementZoom1", "Increment Zoom     Ctrl + +", nullptr, 11,
                     &TFrameChild::IncrementZoom1Click},
             MenuRow{"DecrementZoom1", "Decrement Zoom    Ctrl + -", nullptr, 12,
                     &TFrameChild::DecrementZoom1Click},
         })
        addRow(Zoom1, row, this, pics);
    popTools->addSeparator();
    // The bookmark entries come from BookmarkCommands and sit between the zoom submenu and the
    // rows below.
    BookmarkCommands::makeBookmarksMenu(this, popTools);
    for (const MenuRow &row : {
             SEPARATOR,
             MenuRow{"OmbrixWebApps1", "Ombrix Web Apps", nullptr, 27, &TFrameChild::OmbrixWebApps1Click},
             MenuRow{"OmbrixMediaplayer1", "Ombrix Media-Player...", nullptr, 48,
                     &TFrameChild::OmbrixMediaplayer1Click},
             MenuRow{"DeveloperTools1", "Open Developer Tools...", nullptr, 9,
                     &TFrameChild::DeveloperTools1Click},
             MenuRow{"BrowserTaskManager1", "Tarvolo Task Manager...", nullptr, 14,
                     &TFrameChild::BrowserTaskManager1Click},
         })
        addRow(popTools, row, this, pics);

    popSettings = newMenu("popSettings", this);
    for (const MenuRow &row : {
             MenuRow{"DeleteAllCookies1", "Delete All Cookies", nullptr, 19, &TFrameChild::DeleteAllCookies1Click},
             MenuRow{"ClearDomainData1", "Clear Domain Data...", nullptr, 15, &TFrameChild::ClearDomainData1Click},
             MenuRow{"ClearCache1", "Clear Selected Data...", nullptr, 25, &TFrameChild::ClearCache1Click},
             MenuRow{"ClearBrowsingHistory1", "Clear All Surfing Data", nullptr, 49,
                     &TFrameChild::ClearBrowsingHistory1Click},
             SEPARATOR,
         })
        addRow(popSettings, row, this, pics);
    VisualSetting1 = popSettings->addMenu(pics.value(41), QStringLiteral("Custom Visual Settings"));
    VisualSetting1->menuAction()->setObjectName(QStringLiteral("VisualSetting1"));
    VisualSetting1->menuAction()->setProperty("imageIndex", 41);
    for (const MenuRow &row : {
             // Checkable rows, whose check marks popSettingsPopup sets from the parent window each
             // time the Settings menu opens.
             MenuRow{"DarkMode1", "Dark Mode", "Ctrl+D", 43, &TFrameChild::DarkMode1Click, true},
             MenuRow{"BlockImages1", "Block Images", nullptr, 30, &TFrameChild::BlockImages1Click, true},
             MenuRow{"PrivateMode1", "Private Mode", "Ctrl+M", 26, &TFrameChild::PrivateMode1Click, true},
             SEPARATOR,
             MenuRow{"BigScreen1", "Go Big Screen", "Ctrl+Alt+B", 28, &TFrameChild::BigScreen1Click, true},
             MenuRow{"MenuToolbar1", "Main Menu", nullptr, 29, &TFrameChild::MenuToolbar1Click, true},
             MenuRow{"HideToolbar1", "Hide Toolbar", "Ctrl+Alt+T", 46, &TFrameChild::HideToolbar1Click, true},
             MenuRow{"ToolbarHints1", "Toolbar Hints", nullptr, 40, &TFrameChild::ToolbarHints1Click, true},
             MenuRow{"ViewLinkStatusbar1", "View Link Statusbar", nullptr, 42,
                     &TFrameChild::ViewLinkStatusbar1Click, true},
         })
        addRow(VisualSetting1, row, this, pics);
    for (const MenuRow &row : {
             SEPARATOR,
             MenuRow{"Settings1", "Settings...", nullptr, 21, &TFrameChild::Settings1Click},
             SEPARATOR,
             MenuRow{"InternalFlags1", "Internal Flags...", nullptr, 67, &TFrameChild::InternalFlags1Click},
             MenuRow{"PasswordManager1", "Password Manager...", nullptr, 68,
                     &TFrameChild::PasswordManager1Click},
             SEPARATOR,
             MenuRow{"History1", "Open History Page...", "Ctrl+H", 22, &TFrameChild::History1Click},
             MenuRow{"DownloadSettings1", "Open Downloads Page...", "Ctrl+J", 20,
                     &TFrameChild::DownloadSettings1Click},
             SEPARATOR,
             MenuRow{"Extensions1", "Extension Manager...", nullptr, 66, &TFrameChild::Extensions1Click},
             SEPARATOR,
             MenuRow{"About1", "About Tarvolo Browser...", nullptr, 17, &TFrameChild::About1Click},
         })
        addRow(popSettings, row, this, pics);
    // Connected to aboutToShow, so the marks are refreshed on every opening rather than once.
    connect(popSettings, &QMenu::aboutToShow, this, &TFrameChild::popSettingsPopup);

    popClose = newMenu("popClose", this);
    for (const MenuRow &row : {
             MenuRow{"CloseWindow1", "Close Active Tab", "Ctrl+W", 7, &TFrameChild::CloseWindow1Click},
             MenuRow{"ReopenClosedTab1", "Reopen Closed Tab", "Ctrl+Shift+T", 73, nullptr},
             MenuRow{"CloseAllWindows1", "Refresh and Restart Tarvolo", nullptr, 36,
                     &TFrameChild::CloseAllWindows1Click},
             SEPARATOR,
             MenuRow{"AccessNASDevice1", "Access NAS Device", nullptr, 65, &TFrameChild::AccessNASDevice1Click},
             MenuRow{"InternetRouter1", "Access Internet Router", nullptr, 62,
                     &TFrameChild::InternetRouter1Click},
             MenuRow{"WindowsTaskManager1", "Windows Task Manager...", nullptr, 64,
                     &TFrameChild::WindowsTaskManager1Click},
             MenuRow{"OpenNetworkConnections1", "Open Network Connections...", nullptr, 63,
                     &TFrameChild::OpenNetworkConnections1Click},
             SEPARATOR,
             MenuRow{"Exit1", "Exit Tarvolo Browser", nullptr, 0, &TFrameChild::Exit1Click},
         })
        addRow(popClose, row, this, pics);
    // The ReopenClosedTab1 row was built without a handler, so it is connected here after
    // findChild locates it by the name addRow gave it. frmParent is read when the action fires,
    // not when it is connected.
    connect(popClose->findChild<QAction *>(QStringLiteral("ReopenClosedTab1")), &QAction::triggered, this, [] {
        MainWindowClosedTabs::reopen(frmParent);
    });
    // The entry is enabled only if a parent window exists and has at least one closed tab, checked
    // anew each time the menu opens.
    connect(popClose, &QMenu::aboutToShow, this, [this] {
        if (QAction *reopen = popClose->findChild<QAction *>(QStringLiteral("ReopenClosedTab1")))
            reopen->setEnabled(frmParent && !MainWindowClosedTabs::closedTabsOf(frmParent).isEmpty());
    });

    popNew = newMenu("popNew", this);
    for (const MenuRow &row : {
             MenuRow{"NewWindow1", "New Window...", "Ctrl+N", 44, &TFrameChild::NewWindow1Click},
             MenuRow{"NewTarvolo1", "New Tarvolo...", "Ctrl+Alt+N", 45, &TFrameChild::NewTarvolo1Click},
             SEPARATOR,
             MenuRow{"Parcelo1", "Parcelo", nullptr, 60, &TFrameChild::Parcelo1Click},
         })
        addRow(popNew, row, this, pics);
    // NewWindow1 is built and connected but hidden, so it can still be found by name while it
    // never shows in the menu.
    popNew->findChild<QAction *>(QStringLiteral("NewWindow1"))->setVisible(false);
    // Web-app entries follow the fixed rows in WEB_APPS order. A separator goes before the entry
    // at WEB_APPS_FIRST_GROUP; if that were 3, it would fall between entries 2 and 3.
    for (int i = 0; i < int(WEB_APPS.size()); ++i) {
        if (i == WEB_APPS_FIRST_GROUP)
            popNew->addSeparator();
        const WebApp &app = WEB_APPS[size_t(i)];
        // Each entry takes its name, caption and picture from the table and has no handler. It is
        // connected just below to openWebApp with its index captured by value.
        QAction *action = addRow(popNew, MenuRow{app.name, app.caption, nullptr, app.image, nullptr}, this, pics);
        connect(action, &QAction::triggered, this, [this, i] { openWebApp(i); });
    }

    for (QMenu *menu : {popTools, popSettings, popClose, popNew})
        applyRichMenuLook(menu, FRAME_MENU_METRICS);

    connect(btnTools, &QToolButton::clicked, this, [this] { popupCommandMenu(popTools); });
    connect(btnSettings, &QToolButton::clicked, this, [this] { popupCommandMenu(popSettings); });
    connect(btnDDClose, &QToolButton::clicked, this, [this] { popupCommandMenu(popClose); });
    connect(btnDDWindows, &QToolButton::clicked, this, [this] { popupCommandMenu(popNew); });
    connect(btnMediaPlayer, &QToolButton::clicked, this, &TFrameChild::OmbrixMediaplayer1Click);
    // Pending messages are dispatched first, and the frame may be deleted meanwhile, so the tab is
    // closed only if the guard still holds.
    connect(btnCloseAll, &QToolButton::clicked, this, [this] {
        QPointer<TFrameChild> self(this);
        dispatchPendingMessages();
        if (self)
            CloseWindow1Click();
    });

    // Timer2Timer stops the timer on its first timeout, so each start yields one run 50 ms later.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(50);
    connect(Timer2, &QTimer::timeout, this, &TFrameChild::Timer2Timer);
    // Tool windows come to the front once per load, when its document is
    // parsed; a load that fails (or whose page never says so) raises them
    // when it ends.
    // The page's word may come late, after its load has ended and raised the
    // windows already: only a load still running takes it.
    connect(WVBrowser1, &TWVBrowser::DOMContentLoaded, this, [this] {
        // When no navigation is running, the late word is ignored, because the load has already
        // ended.
        if (WVBrowser1->IsNavigating())
            WVBrowser1DOMContentLoaded();
    });
    // The call must come before the flag is cleared. Clearing it first would let this call set it
    // again, and the next load's DOMContentLoaded would then be skipped.
    connect(WVBrowser1, &TWVBrowser::NavigationCompleted, this, [this] {
        WVBrowser1DOMContentLoaded();
        m_toolWindowsRaised = false;
    });
}

// The four top-level menus are searched by object name with findChild, then the two submenus'
// action lists. Returns null when no action has that name.
QAction *TFrameChild::commandAction(const QString &name) const
{
    for (QMenu *menu : {popTools, popSettings, popClose, popNew})
        if (QAction *action = menu->findChild<QAction *>(name))
            return action;
    for (QMenu *menu : {Zoom1, VisualSetting1})
        for (QAction *action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

QPoint TFrameChild::commandMenuPoint(QMenu *menu) const
{
    // Each menu opens at its button's position in its group, shifted left and
    // down, taken as a point of the button (or its neighbour) itself.
    if (menu == popTools)
        return btnTools->mapToGlobal(QPoint(btnTools->x() - 150, btnTools->y() + btnCloseAll->height()));
    // popTools and popSettings open 150 pixels left of their buttons, and popClose 250.
    if (menu == popSettings)
        return btnSettings->mapToGlobal(
            QPoint(btnSettings->x() - 150, btnSettings->y() + btnSettings->height()));
    if (menu == popClose)
        return btnCloseAll->mapToGlobal(
            QPoint(btnCloseAll->x() - 250, btnCloseAll->y() + btnCloseAll->height()));
    // Any menu other than the three above opens under btnRequestNewWindow at a fixed x of -25.
    return btnRequestNewWindow->mapToGlobal(
        QPoint(-25, btnRequestNewWindow->y() + btnCloseAll->height()));
}

void TFrameChild::popupCommandMenu(QMenu *menu)
{
    // popup shows the menu and returns at once without waiting for a choice.
    menu->popup(commandMenuPoint(menu));
}

void TFrameChild::popSettingsPopup()
{
    // With no parent window, the marks keep whatever state they last had.
    if (!frmParent)
        return;
    const std::pair<const char *, bool> marks[] = {
        {"BlockImages1", frmParent->FBlockImages},   {"MenuToolbar1", frmParent->FMenuToolbar},
        {"BigScreen1", frmParent->FGoBigScreen},     {"PrivateMode1", frmParent->FPrivateMode},
        {"ToolbarHints1", frmParent->FToolbarHints}, {"ViewLinkStatusbar1", frmParent->FBrowserStatusBar},
        {"DarkMode1", frmParent->FDarkMode},         {"HideToolbar1", frmParent->FHideToolbar},
    };
    // These actions live in VisualSetting1 and are found through commandAction; a name that is not
    // found is skipped.
    for (const auto &[name, on] : marks)
        if (QAction *action = commandAction(QLatin1String(name)))
            action->setChecked(on);
}

// ---- commands -----------------------------------------------------------------

void TFrameChild::openInNewTab(const QString &address)
{
    if (!frmParent)
        return;
    // navigateURL is set before createFrame, the same pairing the other new-tab commands here use.
    frmParent->navigateURL = address;
    frmParent->createFrame();
}

void TFrameChild::OpenFile1Click()
{
    if (frmParent)
        frmParent->OpenFile1Click();
}

void TFrameChild::OmbrixWebApps1Click()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (self)
        openInNewTab(webAppsOverview());
}

void TFrameChild::openWebApp(int index)
{
    // A missing parent or an index outside WEB_APPS is ignored. The app opens in this frame's
    // view, not a new tab, and navigateURL is kept in step.
    if (!frmParent || index < 0 || index >= int(WEB_APPS.size()))
        return;
    frmParent->navigateURL = webAppAddress(WEB_APPS[size_t(index)]);
    WVBrowser1->Navigate(frmParent->navigateURL);
}

void TFrameChild::OmbrixMediaplayer1Click()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    // Returns if the frame was deleted during the dispatch or if no media-player function is
    // registered.
    if (!self || !toolWindows().showMediaPlayer)
        return;
    // The dialog's result decides whether the interlude tab is removed afterwards.
    showDialogOverInterlude([] { return toolWindows().showMediaPlayer(); });
}

void TFrameChild::Settings1Click()
{
    if (!toolWindows().showSettings)
        return;
    // The settings dialog always leads to removing the interlude tab once it returns.
    showDialogOverInterlude([] {
        toolWindows().showSettings();
        return true;
    });
}

void TFrameChild::ClearCache1Click()
{
    if (!toolWindows().showClearData)
        return;
    showDialogOverInterlude([] {
        toolWindows().showClearData();
        return true;
    });
}

void TFrameChild::Extensions1Click()
{
    if (!toolWindows().showExtensionManager)
        return;
    // The interlude tab is removed only when the extension manager returns MODAL_RESULT_CLOSE; any
    // other result leaves it open.
    showDialogOverInterlude([] { return toolWindows().showExtensionManager() == MODAL_RESULT_CLOSE; });
}

void TFrameChild::About1Click()
{
    if (frmParent)
        frmParent->AboutTarvoloBrowser1Click();
}

void TFrameChild::DeveloperTools1Click()
{
    openDevToolsWindow(WVBrowser1);
}

void TFrameChild::BrowserTaskManager1Click()
{
    // A function is passed instead of a list, so the browsers are gathered whenever
    // showTaskManager calls it. Tabs that are null or have no browser are skipped.
    showTaskManager([] {
        QList<TWVBrowser *> browsers;
        if (frmParent)
            for (int i = 0; i < frmParent->tabCount(); ++i)
                if (TBrowserTab *tab = frmParent->tabAt(i); tab && tab->FBrowser)
                    browsers << tab->FBrowser;
        return browsers;
    });
}

void TFrameChild::InternalFlags1Click()
{
    openInNewTab(QStringLiteral("about://flags/"));
}

void TFrameChild::PasswordManager1Click()
{
    openInNewTab(QStringLiteral("edge://wallet/passwords"));
}

void TFrameChild::History1Click()
{
    // In private mode a message takes the place of the history tab.
    if (frmParent && frmParent->FPrivateMode) {
        showMessage(QStringLiteral("There Is No History In Private Mode."), MessageKind::Information, this);
        return;
    }
    openInNewTab(QStringLiteral("edge://history/all"));
}

void TFrameChild::CloseWindow1Click()
{
    // Closes the parent window's active tab, found by activeIndex rather than by this frame.
    if (frmParent)
        frmParent->closeTab(frmParent->activeIndex());
}

void TFrameChild::CloseAllWindows1Click()
{
    // The guard is on the parent window, since each dispatch may delete it. After closeAllTabs
    // only the local guard is used, never a member of this frame.
    QPointer<TfrmParent> parent(frmParent);
    dispatchPendingMessages();
    if (!parent)
        return;
    parent->closeAllTabs();
    // The restart flag is set after the tabs are closed and before the window is closed.
    parent->refreshRestart = true;
    dispatchPendingMessages();
    if (!parent)
        return;
    parent->close();
    dispatchPendingMessages();
}

void TFrameChild::AccessNASDevice1Click()
{
    if (frmParent)
        openInNewTab(frmParent->FNASDeviceAddress);
}

void TFrameChild::InternetRouter1Click()
{
    if (frmParent)
        openInNewTab(frmParent->FInternetRouterAddress);
}

void TFrameChild::WindowsTaskManager1Click()
{
    // Pending events are dispatched before and after starting the first installed program from the
    // candidate list.
    dispatchPendingMessages();
    startFirstInstalled(systemMonitorCandidates());
    dispatchPendingMessages();
}

void TFrameChild::OpenNetworkConnections1Click()
{
    dispatchPendingMessages();
    startFirstInstalled(networkSettingsCandidates());
    dispatchPendingMessages();
}

void TFrameChild::Exit1Click()
{
    QPointer<TfrmParent> parent(frmParent);
    dispatchPendingMessages();
    if (parent)
        parent->close();
}

void TFrameChild::Parcelo1Click()
{
    // Nothing happens unless a file of that name beside the executable exists and is executable.
    const QFileInfo companion(pathBesideExecutable(QStringLiteral("Parcelo")));
    if (companion.isFile() && companion.isExecutable())
        launchDetached(companion.absoluteFilePath());
}

// ---- dialogs over an interlude tab ----------------------------------------------------

void TFrameChild::showDialogOverInterlude(const std::function<bool()> &runDialog)
{
    // Saves the active tab index, asks for the interlude page, and opens it through
    // btnNewTabClick. It then runs the dialog and, if the dialog says so, removes the interlude
    // through Timer2.
    if (!frmParent)
        return;
    QPointer<TFrameChild> self(this);
    // Timer2Timer returns to this index after freeing the interlude.
    frmParent->resetTabIndex = frmParent->activeIndex();
    frmParent->showDummyPage = true;
    btnNewTabClick(); // opens the interlude page while the dialog is up
    // btnNewTabClick dispatches events that may delete this frame or the parent window, so both
    // are checked before the dialog runs.
    if (!self || !frmParent)
        return;
    const bool removeInterlude = runDialog();
    // A false result leaves the interlude tab open.
    if (self && removeInterlude)
        Timer2->start();
}

void TFrameChild::Timer2Timer()
{
    // Stopping first makes each start of Timer2 run this body once.
    Timer2->stop();
    if (!frmParent)
        return;
    QTabWidget *strip = frmParent->tbcChildrenTabs;
    // The tab strip is hidden while the tab is freed and the saved tab activated, then shown
    // again.
    strip->hide();
    // Frees whichever tab is active when the timer fires, taking it to be the interlude.
    frmParent->freeTabAt(frmParent->activeIndex()); // the interlude tab
    frmParent->navigateURL = frmParent->getHomePage();
    frmParent->activateTab(frmParent->resetTabIndex);
    strip->show();
}

void TFrameChild::WVBrowser1DOMContentLoaded()
{
    // std::exchange returns the old value and sets the flag, so only the first call of a load
    // raises the tool window. Later calls return at once until NavigationCompleted clears the
    // flag.
    if (std::exchange(m_toolWindowsRaised, true))
        return;
    // When dialogToRaise returns null, nothing is raised.
    if (QWidget *dialog = dialogToRaise(toolWindows())) {
        dialog->raise();
        dialog->activateWindow();
    }
}
