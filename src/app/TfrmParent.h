#pragma once

#include "settings/SettingsRecord.h"
#include "app/TabStrip.h"
#include "blocking/AdBlockLists.h"
#include "blocking/FilterLists.h"
#include "blocking/ResourceFilter.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class GradientButton;
class QMenu;
class QTimer;
class SessionKeeper;
class TBrowserTab;
class TFrameChild;
struct NewWindowArgs;

// The main window: a tab strip filling the window, the state through which
// frames and tool windows coordinate, the settings record and the block lists.
class TfrmParent : public QMainWindow, public TSettingsRecord
{
    Q_OBJECT
public:
    explicit TfrmParent(QWidget *parent = nullptr);
    ~TfrmParent() override;

    // Main-window state.
    qint32 FLastTabID = 0;
    bool isRemovingExtension = false;
    qint32 lastActiveTabIndex = 0;
    qint32 resetTabIndex = 0;
    qint32 downloadCount = 0;
    QString navigateURL;
    bool newWindowRequested = false;
    bool refreshRestart = false;
    bool showDummyPage = false;
    bool startup = true;
    bool isDownloading = false;
    bool appExit = false;
    bool tabExit = false;
    bool showPanelAdUrls = false;
    bool isContextMenuEnabledParent = false;

    // The block list and the whitelist (adBlockList, adBlockWhitelist).
    AdBlockLists adBlockLists;
    void getAdBlockList();
    void getAdBlockWhitelist();
    bool ShouldBlockUrl(const QString &url) const;
    bool urlInWhitelist(const QString &url) const;
    // What the resource filter of every tab and pop-up reads now.
    ResourceFilterState resourceFilterState() const;
    // The subscribed filter lists, asked after the user's own lists.
    FilterLists filterLists;
    // A block list from an earlier version that holds EasyList and
    // EasyPrivacy flattened: the user is asked, once, whether it makes way
    // for the subscriptions. True when the move was made.
    bool offerFilterListMove();

    // The process arguments the first tab's address comes from (without the program).
    QStringList commandLineArguments;

    // Controls.
    QTabWidget *tbcChildrenTabs = nullptr;
    TTabStrip *tabStrip = nullptr;
    QList<QIcon> ImageList1;
    QList<QIcon> ImageList2; // the pictures of the menu bar and the tab-strip menu
    GradientButton *btnTabClose = nullptr;
    GradientButton *btnHome = nullptr;
    QTimer *tmrMouseDown = nullptr;
    static qint32 oldPos;
    QMenu *popToolbar = nullptr;
    QAction *ShowToolbar1 = nullptr;

    // Tabs.
    int tabCount() const;
    TBrowserTab *tabAt(int index) const;
    TBrowserTab *activeTab() const;
    int activeIndex() const;
    void activateTab(int index); // by program: no tab-change event

    void createFrame();
    // Opens a tab at navigateURL, or at `address` when one is given: the
    // events newTab lets run first may start navigations in other tabs,
    // and each of those sets navigateURL.
    void newTab(const std::optional<QString> &address = std::nullopt);
    void CreateNewTab(std::unique_ptr<NewWindowArgs> aArgs);
    // Another start of the browser on this data folder handed over its
    // address (empty: the home page): it opens in a new tab, after the first
    // tab when that is still to come, and the window comes to the front.
    void openFromAnotherStart(const QString &address);
    quint32 GetNextTabID();
    void closeTab(qint32 tabCloseIndex);
    void closeAllTabs();
    // Frees the tab at that index at once, without the closing steps.
    void freeTabAt(int index);
    void ShowTabCloseButtonOnHotTab();
    void focusTab(TBrowserTab *tab);

    // Commands shared with the frames and tool windows.
    QString getHomePage() const;
    void setDarkMode();

    // The window's side of the view modes, which any frame may start and end.
    enum class FullScreenKind { Page, F10 };
    void showMainMenu(bool on);
    // Without a border the window is a plain rectangle the browser fills itself.
    void setSizeableBorder(bool sizeable);
    // Saves the placement for `kind`, drops the border and paints the window black.
    void beginFullScreenPlacement(FullScreenKind kind);
    // The whole of the monitor the window is on (or mostly on).
    void fillNearestMonitor();
    // Back to the placement saved when `kind` last began.
    void restorePlacement(FullScreenKind kind);
    void newWindow();
    void LoadFromFileAsFileURI(const QString &fileName);
    void showAdPanel();
    void showAdBlockerDialog();

    // Menu handlers.
    void FileNewItemClick();
    void FileExitItemClick();
    void CloseAllWindows1Click();
    void AboutTarvoloBrowser1Click();
    void FlipWindow1Click();
    void StepToNextWindow1Click();
    void Refresh1Click();
    void NewWindow1Click();
    void OpenFile1Click();
    void popToolbarPopup();
    void ShowToolbar1Click();

    void WVInitializedMsg();
    bool firstTabRequested() const { return m_firstTabRequested; }
    // The record of the open tabs kept for the next start after a crash.
    SessionKeeper *session() const { return m_session; }
    // An engine pop-up gets what a tab gets: the request filter, the
    // authentication and certificate prompts, and the download handling.
    void adoptPopup(class TPopupWindow *popup);

Q_SIGNALS:
    void tabOpened(TBrowserTab *tab);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct WindowPlacement
    {
        Qt::WindowStates state = Qt::WindowNoState;
        QRect bounds;
    };
    WindowPlacement m_pageFullScreenPlacement;
    WindowPlacement m_f10Placement;
    void buildTabStrip();
    void buildFloatingButtons();
    void buildMenus();
    void readIniFile();
    void attachMainMenu(bool attach);
    TBrowserTab *addTabSheet();
    void placeTab(TBrowserTab *tab, int index, bool activate);
    void tbcChildrenTabsChanging();
    void tbcChildrenTabsChange(int index);
    void tbcChildrenTabsMouseDown(const QPoint &pos);
    void tbcChildrenTabsDragDrop(const QPoint &pos);
    void tmrMouseDownTimer();
    void btnTabCloseClick();
    void btnHomeClick();
    void runCloseStep();
    void requestFirstTab();
    void applyColour(QWidget *widget, const QColor &colour);
    void setBackgroundColour(const QColor &colour);
    void loadBlockLists();
    void freeBlockList();
    void clearBrowsingDataOnClose(TBrowserTab *tab);
    void relaunchExecutable();

    bool m_firstTabRequested = false;
    bool m_closeStepDone = false;
    SessionKeeper *m_session = nullptr;
};

extern TfrmParent *frmParent;
