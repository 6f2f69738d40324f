#pragma once

#include "storage/VisitKind.h"

#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AddressSuggester;
class AddressSuggestions;
class FilterResultsPanel;
class FindBar;
class GradientButton;
class PageOutput;
class LoadingAnimation;
class QAction;
class QLabel;
class QMenu;
class QUrl;
struct SuggestionCandidate;
struct SuggestionRow;
struct WebResourceRequest;
struct TWVNewWindowRequest;
struct TWVAuthRequest;
struct TWVDownloadStarting;
class TWVCertificateError;
class TWVPendingPage;
class TTBasicUserAuthForm;
class QSplitter;
class QTimer;
class QWidget;
class TAddressBox;
class TWVBrowser;
class TWVWindowParent;

// Raised with the text for the tab caption and the index of the tab's image.
using TBrowserTitleEvent = std::function<void(QObject *sender, const QString &title)>;
using TBrowserFaviconEvent = std::function<void(QObject *sender, int index)>;

// A page's request for a new window, handed to the frame made to receive it.
struct NewWindowArgs
{
    QString uri;
    std::function<void(class QWebEnginePage *target)> complete; // hands the new view over
    std::shared_ptr<TWVPendingPage> page; // the page already bound to the request, if any
};

// The whole content of one tab: tool bar, address box, engine view and the
// side panel of let-through requests. Its handlers are split by concern over
// several source files; the panel (FilterResultsPanel), page output
// (PageOutput) and the find bar (FindBar) are parts of their own.
//
// The public side is what the tab sheet, the main window and the tests reach:
// the controls and the commands by the names the menus and keys give them.
class TFrameChild : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameChild(QWidget *owner = nullptr);
    ~TFrameChild() override;

    // Controls, named as the tab sheet and the main window reach them.
    QWidget *Panel1 = nullptr;  // tool bar
    QWidget *Panel2 = nullptr;  // right button group
    QWidget *Panel3 = nullptr;  // left button group
    TAddressBox *edtAddress = nullptr;
    QSplitter *Splitter1 = nullptr;
    TWVWindowParent *WVWindowParent1 = nullptr;
    TWVBrowser *WVBrowser1 = nullptr;
    FilterResultsPanel *pnlAdList = nullptr; // the let-through requests, with the counter

    GradientButton *btnDDWindows = nullptr;
    GradientButton *btnRequestNewWindow = nullptr;
    GradientButton *btnNewTab = nullptr;
    GradientButton *btnBack = nullptr;
    GradientButton *btnForward = nullptr;
    GradientButton *btnRefresh = nullptr;
    GradientButton *btnHome = nullptr;
    GradientButton *btnAdBlocker = nullptr;
    GradientButton *btnScreenshot = nullptr;
    GradientButton *btnMediaPlayer = nullptr;
    GradientButton *btnTools = nullptr;
    GradientButton *btnSettings = nullptr;
    GradientButton *btnCloseAll = nullptr;
    GradientButton *btnDDClose = nullptr;

    QLabel *imgAnimate = nullptr;
    QLabel *imgAnimateDark = nullptr;
    QLabel *imgComplete = nullptr;

    // The address box's edit menu.
    QMenu *popEdit = nullptr;
    QAction *Cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *PasteGo1 = nullptr;
    QAction *SelectAll1 = nullptr;
    QAction *ClearAll1 = nullptr;
    QAction *ClearSelection1 = nullptr;
    QAction *AddtoWhitelist1 = nullptr;

    // Command menus of the tool bar.
    QMenu *popTools = nullptr;
    QMenu *popSettings = nullptr;
    QMenu *popClose = nullptr;
    QMenu *popNew = nullptr;
    QMenu *Zoom1 = nullptr;
    QMenu *VisualSetting1 = nullptr;
    QList<QIcon> ImageList2; // the menus' pictures, by index
    QAction *commandAction(const QString &name) const;
    QPoint commandMenuPoint(QMenu *menu) const;

    // Own state.
    QString Homepage() const { return FHomepage; }
    void setHomepage(const QString &address) { FHomepage = address; }
    TBrowserTitleEvent OnBrowserTitleChange;
    TBrowserFaviconEvent OnBrowserFaviconChange;
    bool fullScreenMode = false;
    bool f10FullScreenMode = false;
    bool isContextMenuEnabled = false;
    bool openedForNewWindow() const { return m_openedForNewWindow; }
    QPointer<TTBasicUserAuthForm> FUserAuthFrm; // the open authentication prompt

    // Life of the frame and its view.
    void CreateAllHandles();
    void CreateBrowser();
    void SetArgs(std::unique_ptr<NewWindowArgs> args);
    bool GetInitialized() const;
    void NotifyParentWindowPositionChanged();
    void focusBrowser();
    // A bar placed between the tool bar and the page (taken over).
    void showBarAbovePage(QWidget *bar);

    // Ad-blocking: the resource filter and the navigation check feed the panel.
    // Runs when a navigation starts; true when the navigation-start handler ends here.
    bool navigationBlockCheck(const QString &url);
    void WVBrowser1WebResourceRequested(WebResourceRequest &request);
    void btnAdBlockerClick();
    void btnHideClick();
    void AddtoWhitelist1Click();
    void BlockImages1Click();

    // Commands.
    void go();
    bool isLoadingPictureRunning() const;
    void OpenFile1Click();
    void OmbrixMediaplayer1Click();
    void DeveloperTools1Click();
    void BrowserTaskManager1Click();
    void Settings1Click();
    void DeleteAllCookies1Click();
    void ClearBrowsingHistory1Click();
    void Extensions1Click();
    void History1Click();
    void CloseWindow1Click();
    void CloseAllWindows1Click();
    void Parcelo1Click();
    void openWebApp(int index);
    void btnRequestNewWindowClick();
    void NewTarvolo1Click();
    void NewWindow1Click();

    // Snapshots, printing and saving pages (the frame's PageOutput).
    void btnScreenshotClick();
    void Print1Click();
    void PrinttoPDF1Click();
    void SaveToFile1Click();
    QFile *snapshotFile() const;

    // View modes.
    void setFullScreenMode();
    void BigScreen1Click();
    void MenuToolbar1Click();
    void ToolbarHints1Click();

    // The address box's suggestions as the user types (FrameSuggestions).
    AddressSuggester *suggester() const { return m_suggester; }

    // Find in page: a bar along the bottom of the frame, made on first use;
    // it keeps its text while the tab lives.
    FindBar *findBar() const;
    void showFindBar();
    void applyFindBarLook(bool dark);

Q_SIGNALS:
    // After the set-up has run (used by tests and the benchmark).
    void setupFinished();
    // After the navigation-end steps have run (used by tests and the benchmark).
    void navigationEndHandled(bool success);
    // After a key event of the view has been handled (used by tests).
    void acceleratorKeyHandled();
    // After a page's content has been written (or not) by Save To File (used by tests).
    void saveFileFinished(bool written);

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    // Set-up (FrameLayout, FrameSetup).
    void buildToolbar();
    void buildBody();
    QList<GradientButton *> toolbarButtons() const;
    void connectBrowserEvents();
    void WVBrowser1AfterCreated();
    void WVBrowser1InitializationError(const QString &message);
    void WVBrowser1GotFocus();
    void WVWindowParent1Resize();
    bool hasPendingNewWindow() const { return FArgs != nullptr; }
    bool handOverPendingNewWindow();
    void setOffline();
    void applyToolbarHints(bool on);

    // Ad-blocking (FrameResourceFilter).
    void setAdBlockButton();
    void addResourceFilters();

    // Navigation and the address bar (FrameNavigation).
    void connectNavigationEvents();
    void buildEditMenu();
    void focusView();
    void setAddressBar();
    void btnBackClick();
    void btnForwardClick();
    void btnRefreshClick();
    void btnHomeClick();
    void btnNewTabClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void PasteGo1Click();
    void SelectAll1Click();
    void ClearAll1Click();
    void ClearSelection1Click();
    void edtAddressEnter();
    void edtAddressExit();
    void WVBrowser1NavigationStarting(const QUrl &url);
    void WVBrowser1NavigationCompleted(bool success, const QUrl &url);
    void WVBrowser1SourceChanged();
    void WVBrowser1WebMessageReceived(const QString &json);
    bool recordVisit();

    // The page's text, read for the history when the user asked for it
    // (FramePageText).
    void rememberPageTextSoon();
    bool mayReadPageText() const;
    class PageTextReader *m_pageTextReader = nullptr;

    // Suggestions in the address box (FrameSuggestions).
    void buildSuggester();
    AddressSuggestions currentSuggestions() const;
    QList<SuggestionCandidate> openTabCandidates() const;
    void openSuggestion(const SuggestionRow &row, bool newTab);
    bool switchToTab(quint32 tabId);
    bool reopenClosedTab(const QString &url, int position);
    void forgetHistoryAddress(const QString &url);
    AddressSuggester *m_suggester = nullptr;

    // Tab caption and picture, and what the address box shows (FrameTitles).
    void changeVurdle();
    void setFavicon();
    void WVBrowser1DocumentTitleChanged(const QString &title);
    void WVBrowser1FaviconChanged();
    void WVBrowser1GetFaviconCompleted(bool ok, const QByteArray &png);
    void WVBrowser1StatusBarTextChanged(const QString &text);
    void raiseTitle(const QString &caption);
    void raiseFavicon(int index);

    // Command menus and the commands that only they reach (FrameMenus, FrameClearing).
    void buildCommandMenus();
    void popupCommandMenu(QMenu *menu);
    void popSettingsPopup();
    void openInNewTab(const QString &address);
    void OmbrixWebApps1Click();
    void ClearCache1Click();
    void ClearDomainData1Click();
    void About1Click();
    void InternalFlags1Click();
    void PasswordManager1Click();
    void AccessNASDevice1Click();
    void InternetRouter1Click();
    void WindowsTaskManager1Click();
    void OpenNetworkConnections1Click();
    void Exit1Click();
    void DownloadSettings1Click();
    // Shows a modal dialog while an interlude tab stands behind it; the tab
    // goes 50 ms after the dialog when `runDialog` returns true.
    void showDialogOverInterlude(const std::function<bool()> &runDialog);
    void Timer2Timer();
    void WVBrowser1DOMContentLoaded();
    QTimer *Timer2 = nullptr; // removes the interlude tab after a dialog
    bool m_toolWindowsRaised = false; // by the current load

    // Page output and keys (FrameOutput, FrameKeyboard, FrameKeyCommands).
    void connectOutputAndKeyEvents();
    void WVBrowser1AcceleratorKeyPressed(int key, Qt::KeyboardModifiers modifiers, bool released,
                                         bool repeat, bool characterKey, bool f10Down,
                                         bool f11Down);
    PageOutput *m_output = nullptr;

    // View modes and zoom (FrameViewModes).
    void F11FullScreenMode();
    void setF10FullScreenMode();
    void HideToolbar1Click();
    void setToolbarHints(bool on);
    void ViewLinkStatusbar1Click();
    void DarkMode1Click();
    void PrivateMode1Click();
    void NormalZoom1Click();
    void IncrementZoom1Click();
    void DecrementZoom1Click();
    void WVBrowser1ContainsFullScreenElementChanged();
    void leaveWindowMode(bool f10Pair);

    // Find in page (FrameFind).
    FindBar *ensureFindBar();
    void searchPage(bool backward);
    void findAgain(bool backward); // F3 / Shift+F3
    void closeFindBar();
    QPointer<FindBar> m_findBar;

    // Pop-ups, new windows, downloads and prompts (FramePopups, FrameDownloads, FramePrompts).
    void connectPopupEvents();
    void connectDownloadEvents();
    void connectPromptEvents();
    void WVBrowser1NewWindowRequested(TWVNewWindowRequest &args);
    void WVBrowser1ExecuteScriptCompleted();
    void WVBrowser1WindowCloseRequested();
    void WVBrowser1DownloadStarting(TWVDownloadStarting &args);
    void WVBrowser1BasicAuthenticationRequested(TWVAuthRequest &args);
    void WVBrowser1ServerCertificateErrorDetected(std::shared_ptr<TWVCertificateError> error);
    void WVBrowser1ContextMenuRequested();
    // Closes this frame's tab a moment later, unless it is the last one then.
    void closeOwnTab();

    LoadingAnimation *m_loadingLight = nullptr;
    LoadingAnimation *m_loadingDark = nullptr;

    QString FHomepage;
    QString m_pageAddress; // the address box's text
    // How the navigation under way began, for the history's ranking: typed
    // into the address box, a reload, or (by default) anything else.
    VisitKind m_nextVisitKind = VisitKind::Link;
    std::unique_ptr<NewWindowArgs> FArgs;
    bool m_openedForNewWindow = false;
};
