// The main window: creation, the tab strip and the opening and closing of tabs.
#include "app/TfrmParent.h"

#include "engine/PageHidingStyles.h"

#include "app/CommandLine.h"
#include "pagerules/HomePages.h"
#include "app/SessionKeeper.h"
#include "app/MainWindowClosedTabs.h"
#include "app/TBrowserTab.h"
#include "app/TabPlacement.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "engine/TWVWindowParent.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "look/TabPictures.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"
#include "platform/StartupTrace.h"
#include "platform/KeepAlive.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

TfrmParent *frmParent = nullptr;
qint32 TfrmParent::oldPos = 0;

namespace {

const QString MAIN_CAPTION = QStringLiteral("Tarvolo - Vantor Class | Created by Ombrix Office");
const QString NEW_TAB_CAPTION = QStringLiteral("Tarvolo");
const QColor GREY_FROM(0xC0, 0xC0, 0xC0);
const QColor GREY_TO(0x83, 0x83, 0x83);

} // namespace

TfrmParent::TfrmParent(QWidget *parent)
    : QMainWindow(parent)
{
    frmParent = this;
    TPopupWindow::setOpenedHandler([](TPopupWindow *popup) {
        if (frmParent)
            frmParent->adoptPopup(popup);
    });
    setObjectName(QStringLiteral("frmParent"));
    setWindowTitle(MAIN_CAPTION);
    resize(988, 542);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    ImageList1 = tabPictures();
    commandLineArguments = QCoreApplication::arguments().mid(1);

    buildTabStrip();
    buildFloatingButtons();
    buildMenus();

    // Creation step.
    dispatchPendingMessages();
    isRemovingExtension = refreshRestart = showDummyPage = isDownloading = false;
    FHideToolbar = appExit = tabExit = showPanelAdUrls = isContextMenuEnabledParent = false;
    lastActiveTabIndex = resetTabIndex = downloadCount = 0;
    startup = true;
    readIniFile();
    navigateURL = getHomePage();
    markStartup("settings read");
    loadBlockLists();
    markStartup("block lists loaded");
    dispatchPendingMessages();
    m_session = new SessionKeeper(this);
}

TfrmParent::~TfrmParent()
{
    // Only a crash or a kill leaves the record of the open tabs behind.
    if (m_session)
        m_session->finish();
    // Destroy step: relaunch when a restart was asked for.
    dispatchPendingMessages();
    if (refreshRestart)
        relaunchExecutable();
    dispatchPendingMessages();
    if (frmParent == this) {
        frmParent = nullptr;
        setPageHidingSource({});
    }
}

void TfrmParent::buildTabStrip()
{
    auto *pages = new TPageControl(this);
    tbcChildrenTabs = pages;
    tbcChildrenTabs->setObjectName(QStringLiteral("tbcChildrenTabs"));
    tabStrip = pages->strip();
    tbcChildrenTabs->setDocumentMode(true);
    tbcChildrenTabs->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(tbcChildrenTabs);
    setBackgroundColour(QColor(0xEE, 0xEE, 0xEE));

    tabStrip->installEventFilter(this);
    tabStrip->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabStrip, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        popToolbarPopup();
        popToolbar->popup(tabStrip->mapToGlobal(pos));
    });
    // Only the user's own selection runs the change steps; tabs activated by
    // the browser do not.
    connect(tabStrip, &TTabStrip::selectionChanging, this, &TfrmParent::tbcChildrenTabsChanging);
    connect(tabStrip, &TTabStrip::selectedByUser, this, &TfrmParent::tbcChildrenTabsChange);
    connect(tabStrip, &TTabStrip::leftButtonDown, this, &TfrmParent::tbcChildrenTabsMouseDown);
    connect(tabStrip, &TTabStrip::dragDropped, this, &TfrmParent::tbcChildrenTabsDragDrop);
    // Whichever way a tab comes to the front, a page there that does not
    // answer offers to be stopped.
    connect(tbcChildrenTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (TBrowserTab *tab = tabAt(index); tab && tab->FBrowser)
            tab->FBrowser->UserCameToPage();
    });

    tmrMouseDown = new QTimer(this);
    tmrMouseDown->setInterval(300);
    tmrMouseDown->setSingleShot(true);
    connect(tmrMouseDown, &QTimer::timeout, this, &TfrmParent::tmrMouseDownTimer);
}

void TfrmParent::buildFloatingButtons()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(19);
    btnTabClose = new GradientButton(tabStrip);
    btnTabClose->setObjectName(QStringLiteral("btnTabClose"));
    btnTabClose->setFixedSize(30, 28);
    btnTabClose->setText(QStringLiteral("X"));
    btnTabClose->setFont(f);
    QPalette pal = btnTabClose->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    btnTabClose->setPalette(pal);
    btnTabClose->setGradient(GREY_FROM, GREY_TO);
    btnTabClose->setHotGradient(Qt::white, QColor(0xFF, 0x00, 0x00));
    btnTabClose->setProperty("tag", -1);
    btnTabClose->hide();
    connect(btnTabClose, &QToolButton::clicked, this, &TfrmParent::btnTabCloseClick);

    btnHome = new GradientButton(tabStrip);
    btnHome->setObjectName(QStringLiteral("btnHome"));
    btnHome->setFixedSize(30, 28);
    btnHome->setIcon(QIcon::fromTheme(QStringLiteral("go-home")));
    btnHome->setIconSize(QSize(20, 20));
    btnHome->setFont(f);
    btnHome->setPalette(pal);
    btnHome->setGradient(GREY_FROM, GREY_TO);
    btnHome->setHotGradient(Qt::white, QColor(0x00, 0x80, 0x00));
    btnHome->setProperty("tag", -1);
    btnHome->hide();
    connect(btnHome, &QToolButton::clicked, this, &TfrmParent::btnHomeClick);
}

void TfrmParent::readIniFile()
{
    readSettingsFile(*this, settingsFilePath());
    attachMainMenu(FMenuToolbar);
}

void TfrmParent::attachMainMenu(bool attach)
{
    menuBar()->setVisible(attach);
}

QString TfrmParent::getHomePage() const
{
    return homePageAddress(FDefaultHomePageIndex);
}

// ---- environment and first tab ----------------------------------------------

void TfrmParent::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstTabRequested || !GlobalWebView2Loader) {
        dispatchPendingMessages();
        return;
    }
    if (GlobalWebView2Loader->InitializationError()) {
        m_firstTabRequested = true; // the window stays open without a tab
        showMessage(GlobalWebView2Loader->ErrorMessage(), MessageKind::Plain, this);
    } else if (GlobalWebView2Loader->Initialized()) {
        dispatchPendingMessages();
        requestFirstTab();
        dispatchPendingMessages();
    }
}

void TfrmParent::WVInitializedMsg()
{
    // The environment became ready after the window was shown: the show step
    // opened nothing, so the first tab opens now.
    if (isVisible() && !m_firstTabRequested && GlobalWebView2Loader
        && GlobalWebView2Loader->Initialized())
        requestFirstTab();
}

void TfrmParent::requestFirstTab()
{
    m_firstTabRequested = true;
    createFrame();
}

// ---- tabs ------------------------------------------------------------------

int TfrmParent::tabCount() const
{
    return tbcChildrenTabs->count();
}

TBrowserTab *TfrmParent::tabAt(int index) const
{
    return qobject_cast<TBrowserTab *>(tbcChildrenTabs->widget(index));
}

TBrowserTab *TfrmParent::activeTab() const
{
    return qobject_cast<TBrowserTab *>(tbcChildrenTabs->currentWidget());
}

int TfrmParent::activeIndex() const
{
    return tbcChildrenTabs->currentIndex();
}

void TfrmParent::activateTab(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    tbcChildrenTabs->setCurrentIndex(index);
}

quint32 TfrmParent::GetNextTabID()
{
    return quint32(++FLastTabID);
}

void TfrmParent::createFrame()
{
    // The tab opens a little later on the main thread and reads navigateURL then.
    QPointer<TfrmParent> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && !self->appExit)
                self->newTab();
        },
        Qt::QueuedConnection);
}

TBrowserTab *TfrmParent::addTabSheet()
{
    auto *tab = new TBrowserTab(tbcChildrenTabs, GetNextTabID(), NEW_TAB_CAPTION);
    connect(tab, &TBrowserTab::captionChanged, this, [this](TBrowserTab *t) {
        const int i = tbcChildrenTabs->indexOf(t);
        if (i >= 0)
            tbcChildrenTabs->setTabText(i, t->caption());
    });
    connect(tab, &TBrowserTab::imageChanged, this, [this](TBrowserTab *t) {
        const int i = tbcChildrenTabs->indexOf(t);
        const int image = t->imageIndex();
        if (i >= 0)
            tbcChildrenTabs->setTabIcon(i, image >= 0 && image < ImageList1.size() ? ImageList1[image]
                                                                                  : QIcon());
    });
    tbcChildrenTabs->addTab(tab, NEW_TAB_CAPTION);
    return tab;
}

void TfrmParent::placeTab(TBrowserTab *tab, int index, bool activate)
{
    const int from = tbcChildrenTabs->indexOf(tab);
    if (from != index)
        tabStrip->moveTab(from, index);
    if (activate)
        tbcChildrenTabs->setCurrentIndex(index);
}

void TfrmParent::newTab(const std::optional<QString> &address)
{
    dispatchPendingMessages();
    if (address)
        navigateURL = *address;
    const int previousActive = activeIndex();
    TBrowserTab *tab = addTabSheet();
    tab->setImageIndex(0);
    const TabPlacement where =
        placeRequestedTab(startup, FNextToCurrentTabPage, previousActive, tabCount());
    placeTab(tab, where.index, where.activate);

    if (startup) {
        startup = false;
        tab->CreateBrowser(startAddressFromArguments(commandLineArguments));
    } else {
        tab->CreateBrowser(navigateURL);
    }
    Q_EMIT tabOpened(tab);
    dispatchPendingMessages();
    ShowTabCloseButtonOnHotTab();
}

void TfrmParent::CreateNewTab(std::unique_ptr<NewWindowArgs> aArgs)
{
    dispatchPendingMessages();
    const int previousActive = activeIndex();
    TBrowserTab *tab = addTabSheet();
    const TabPlacement where = placeNewWindowTab(isContextMenuEnabledParent, FNextToCurrentTabPage,
                                                 previousActive, tabCount());
    placeTab(tab, where.index, where.activate);
    isContextMenuEnabledParent = false;
    QPointer<TBrowserTab> guarded(tab);
    dispatchPendingMessages();
    if (!guarded)
        return;
    tab->CreateBrowser(std::move(aArgs));
    Q_EMIT tabOpened(tab);
}

void TfrmParent::closeTab(qint32 tabCloseIndex)
{
    dispatchPendingMessages();
    btnTabClose->setEnabled(false);
    tabExit = true;
    if (tabCloseIndex >= 0 && tabCloseIndex < tabCount()) {
        if (tabCount() == 1) {
            close();
        } else {
            const int a = activeIndex();
            if (QPointer<TBrowserTab> doomed = tabAt(tabCloseIndex)) {
                MainWindowClosedTabs::remember(this, doomed, tabCloseIndex);
                if (doomed->FBrowser)
                    doomed->FBrowser->PageClosing();
                dispatchPendingMessages();
                if (doomed)
                    freeTabAt(tbcChildrenTabs->indexOf(doomed));
            }
            dispatchPendingMessages();
            const int next = activeIndexAfterClose(tabCloseIndex, a, tabCount());
            if (next >= 0)
                activateTab(next);
            ShowTabCloseButtonOnHotTab();
            setDarkMode();
            showAdPanel();
            focusTab(activeTab());
        }
    } else {
        ShowTabCloseButtonOnHotTab();
        focusTab(activeTab());
    }
    btnTabClose->setEnabled(true);
    tabExit = false;
}

void TfrmParent::freeTabAt(int index)
{
    if (index < 0 || index >= tabCount())
        return;
    QWidget *tab = tbcChildrenTabs->widget(index);
    tbcChildrenTabs->removeTab(index);
    // A tab with a dialog or an engine call still open leaves the strip now
    // and is freed once they have returned.
    tab->hide();
    KeepAlive::release(tab, [tab] { delete tab; });
}

void TfrmParent::closeAllTabs()
{
    dispatchPendingMessages();
    for (int i = tabCount() - 1; i >= 1; --i) {
        dispatchPendingMessages();
        if (i >= tabCount())
            continue;
        freeTabAt(i);
        dispatchPendingMessages();
    }
    dispatchPendingMessages();
}

void TfrmParent::focusTab(TBrowserTab *tab)
{
    if (tab && tab->FBrowserFrame)
        tab->FBrowserFrame->focusBrowser();
}

// ---- tab-strip events ------------------------------------------------------

void TfrmParent::tbcChildrenTabsChanging()
{
    dispatchPendingMessages();
    lastActiveTabIndex = activeIndex();
    dispatchPendingMessages();
}

void TfrmParent::tbcChildrenTabsChange(int index)
{
    QPointer<TBrowserTab> tab = tabAt(index);
    dispatchPendingMessages();
    if (!tab)
        return;
    tmrMouseDown->start();
    if (tab->FBrowser && tab->FBrowser->IsDefaultDownloadDialogOpen())
        tab->FBrowser->CloseDefaultDownloadDialog();
    if (tab->FToolbar) {
        tab->FToolbar->setVisible(!FHideToolbar);
        if (!FHideToolbar)
            tab->FToolbar->update();
    }
    if (!FAdBlocker && tab->FAdBlockerBtn)
        tab->FAdBlockerBtn->setText(QString());
    dispatchPendingMessages();
    setDarkMode();
    showAdPanel();
    dispatchPendingMessages();
    if (!tab)
        return;
    if (!showPanelAdUrls && tab->FAdListBox)
        tab->FAdListBox->clear();
    dispatchPendingMessages();
    focusTab(tab);
    dispatchPendingMessages();
    tabStrip->cancelDrag();
    dispatchPendingMessages();
}

void TfrmParent::tbcChildrenTabsMouseDown(const QPoint &pos)
{
    dispatchPendingMessages();
    tabStrip->beginDrag(pos);
    dispatchPendingMessages();
}

void TfrmParent::tbcChildrenTabsDragDrop(const QPoint &pos)
{
    // The active tab moves to the place of the tab it is dropped on; a drop
    // beside every tab changes nothing.
    for (int i = 0; i < tabCount(); ++i) {
        if (!tabStrip->tabRect(i).contains(pos))
            continue;
        if (i != activeIndex())
            tabStrip->moveTab(activeIndex(), i);
        dispatchPendingMessages();
        return;
    }
}

void TfrmParent::tmrMouseDownTimer()
{
    // Started by a change of tab: a drag begun with the press that selected
    // the tab ends here, one begun on the tab that was already active lives on.
    tmrMouseDown->stop();
    dispatchPendingMessages();
    tabStrip->cancelDrag();
}

bool TfrmParent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabStrip) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            dispatchPendingMessages();
            navigateURL = getHomePage();
            isContextMenuEnabledParent = false;
            createFrame();
            dispatchPendingMessages();
            return true;
        case QEvent::Enter:
            ShowTabCloseButtonOnHotTab();
            break;
        case QEvent::MouseMove: {
            const int index = tabStrip->tabAt(tabStrip->mapFromGlobal(QCursor::pos()));
            if (index >= 0 && index != oldPos)
                ShowTabCloseButtonOnHotTab();
            oldPos = index;
            break;
        }
        case QEvent::Leave:
            if (QApplication::widgetAt(QCursor::pos()) != btnTabClose) {
                btnTabClose->hide();
                btnTabClose->setProperty("tag", -1);
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmParent::ShowTabCloseButtonOnHotTab()
{
    const QPoint pos = tabStrip->mapFromGlobal(QCursor::pos());
    const int index = tabStrip->tabAt(pos);
    if (index < 0) {
        btnTabClose->setProperty("tag", -1);
        btnHome->setProperty("tag", -1);
        btnTabClose->hide();
        btnHome->hide();
        return;
    }
    const QRect r = tabStrip->tabRect(index);
    const int h = r.height();
    if (FHideToolbar) {
        btnHome->move(r.left(), r.top() + h / 2 - btnHome->height() / 2);
        btnHome->setProperty("tag", index);
        btnHome->show();
        btnHome->raise();
    }
    btnTabClose->move(r.right() + 1 - btnTabClose->width(),
                      r.top() + h / 2 - btnTabClose->height() / 2);
    btnTabClose->setProperty("tag", index);
    btnTabClose->show();
    btnTabClose->raise();
}

void TfrmParent::btnTabCloseClick()
{
    closeTab(btnTabClose->property("tag").toInt());
}

void TfrmParent::btnHomeClick()
{
    QPointer<TBrowserTab> tab = tabAt(btnHome->property("tag").toInt());
    dispatchPendingMessages();
    navigateURL = getHomePage();
    if (tab && tab->FBrowser)
        tab->FBrowser->Navigate(navigateURL);
}

void TfrmParent::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    for (int i = 0; i < tabCount(); ++i)
        if (TBrowserTab *tab = tabAt(i))
            tab->NotifyParentWindowPositionChanged();
}

// ---- shut-down ---------------------------------------------------------------

void TfrmParent::closeEvent(QCloseEvent *event)
{
    if (KeepAlive::isHeld(this)) {
        // A page's dialog or an engine call is still open in a tab: they are
        // dismissed, and the window closes once they have returned.
        event->ignore();
        KeepAlive::release(this, [this] { close(); });
        return;
    }
    if (!m_closeStepDone) {
        m_closeStepDone = true;
        runCloseStep();
        if (m_session)
            m_session->finish();
    }
    event->accept();
    requestApplicationQuit();
}

void TfrmParent::runCloseStep()
{
    appExit = true;
    try {
        QPointer<TBrowserTab> tab = activeTab();
        if (tab && tab->FBrowser)
            tab->FBrowser->Stop();
        dispatchPendingMessages();
        if (FDeleteHistoryOnClose && tab && tab->FBrowser && !tab->FBrowser->IsNavigating()
            && !isDownloading)
            clearBrowsingDataOnClose(tab);
        freeBlockList();
    } catch (...) {
        // Nothing may keep the browser from ending.
    }
}
