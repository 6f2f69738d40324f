#pragma once

#include "frame/SaveDialog.h"

#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FindBar;
class GradientButton;
class LoadingAnimation;
class QAction;
class QLabel;
class QMenu;
class QUrl;
class QListWidget;
class QPushButton;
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
// several source files.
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
    QWidget *pnlAdList = nullptr;
    QWidget *Panel5 = nullptr;
    QListWidget *lstAdUrls = nullptr;
    QPushButton *btnClearList = nullptr;
    QPushButton *btnHide = nullptr;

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
    QList<GradientButton *> toolbarButtons() const;

    QLabel *imgAnimate = nullptr;
    QLabel *imgAnimateDark = nullptr;
    QLabel *imgComplete = nullptr;

    // Own state.
    QString Homepage() const { return FHomepage; }
    void setHomepage(const QString &address) { FHomepage = address; }
    TBrowserTitleEvent OnBrowserTitleChange;
    TBrowserFaviconEvent OnBrowserFaviconChange;
    bool fullScreenMode = false;
    bool f10FullScreenMode = false;
    bool isContextMenuEnabled = false;

    void CreateAllHandles();
    void CreateBrowser();
    void SetArgs(std::unique_ptr<NewWindowArgs> args);
    bool GetInitialized() const;
    bool hasPendingNewWindow() const { return FArgs != nullptr; }
    void NotifyParentWindowPositionChanged();

    void setAddressBar();
    void setOffline();
    void applyToolbarHints(bool on);
    void focusBrowser();

    // Ad-blocking (resource filter, counter, panel of let-through requests).
    void setAdBlockButton();
    void addResourceFilters();
    // Runs when a navigation starts; true when the navigation-start handler ends here.
    bool navigationBlockCheck(const QString &url);
    void WVBrowser1WebResourceRequested(WebResourceRequest &request);
    // Brings the counter and the panel up to date with the requests judged
    // since they were last shown.
    void showFilterResults();
    void btnAdBlockerClick();
    void btnHideClick();
    void btnClearListClick();
    void pnlAdListResize();
    void AddtoWhitelist1Click();
    void BlockImages1Click();

    // Navigation and the address bar.
    QMenu *popEdit = nullptr; // the address box's edit menu
    QAction *Cut1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Paste1 = nullptr;
    QAction *PasteGo1 = nullptr;
    QAction *SelectAll1 = nullptr;
    QAction *ClearAll1 = nullptr;
    QAction *ClearSelection1 = nullptr;
    QAction *AddtoWhitelist1 = nullptr;
    void go();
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
    bool isLoadingPictureRunning() const;

    // Tab caption and picture, and what the address box shows.
    void changeVurdle();
    void setFavicon();

    // Command menus of the tool bar and the commands that only they reach.
    QMenu *popTools = nullptr;
    QMenu *popSettings = nullptr;
    QMenu *popClose = nullptr;
    QMenu *popNew = nullptr;
    QMenu *Zoom1 = nullptr;
    QMenu *VisualSetting1 = nullptr;
    QList<QIcon> ImageList2;
    QTimer *Timer2 = nullptr; // removes the interlude tab after a dialog
    QAction *commandAction(const QString &name) const;
    QPoint commandMenuPoint(QMenu *menu) const;
    void popSettingsPopup();
    void OpenFile1Click();
    void OmbrixWebApps1Click();
    void OmbrixMediaplayer1Click();
    void DeveloperTools1Click();
    void BrowserTaskManager1Click();
    void Settings1Click();
    void ClearCache1Click();
    // Clearing browsing data (FrameClearing.cpp).
    void DeleteAllCookies1Click();
    void ClearDomainData1Click();
    void ClearBrowsingHistory1Click();
    void Extensions1Click();
    void About1Click();
    void InternalFlags1Click();
    void PasswordManager1Click();
    void History1Click();
    void CloseWindow1Click();
    void CloseAllWindows1Click();
    void AccessNASDevice1Click();
    void InternetRouter1Click();
    void WindowsTaskManager1Click();
    void OpenNetworkConnections1Click();
    void Exit1Click();
    void Parcelo1Click();
    void openWebApp(int index);
    // Shows a modal dialog while an interlude tab stands behind it; the tab
    // goes 50 ms after the dialog when `runDialog` returns true.
    void showDialogOverInterlude(const std::function<bool()> &runDialog);
    void Timer2Timer();

    // Snapshots, printing and saving pages.
    TSaveDialog SaveDialog1;
    QFile *snapshotFile() const { return FFileStream.get(); }
    void btnScreenshotClick();
    void Print1Click();
    void PrinttoPDF1Click();
    void SaveToFile1Click();
    void saveFile();
    // Writes the text line by line with CR LF ends, as UTF-8; a failed write
    // is shown to the user.
    void SaveAsTextFile(const QString &fileName, const QString &contents);

    // View modes and zoom.
    void setFullScreenMode();
    void F11FullScreenMode();
    void setF10FullScreenMode();
    void BigScreen1Click();
    void MenuToolbar1Click();
    void HideToolbar1Click();
    void ToolbarHints1Click();
    void setToolbarHints(bool on);
    void ViewLinkStatusbar1Click();
    void DarkMode1Click();
    void PrivateMode1Click();
    void NormalZoom1Click();
    void IncrementZoom1Click();
    void DecrementZoom1Click();

    // Find in page: a bar along the bottom of the frame, made on first use;
    // it keeps its text while the tab lives.
    FindBar *findBar() const;
    void showFindBar();
    void findAgain(bool backward); // F3 / Shift+F3
    void closeFindBar();
    void applyFindBarLook(bool dark);
    // A bar placed between the tool bar and the page (taken over).
    void showBarAbovePage(QWidget *bar);

    // Commands of pop-ups and downloads that the keys reach.
    void btnRequestNewWindowClick();
    void NewTarvolo1Click();
    void DownloadSettings1Click();
    // Pop-ups and new windows.
    void NewWindow1Click();
    bool openedForNewWindow() const { return m_openedForNewWindow; }
    void WVBrowser1NewWindowRequested(TWVNewWindowRequest &args);
    void WVBrowser1ExecuteScriptCompleted();
    void WVBrowser1WindowCloseRequested();

    // Downloads.
    void WVBrowser1DownloadStarting(TWVDownloadStarting &args);

    // Authentication and certificate prompts, and the context-menu note.
    QPointer<TTBasicUserAuthForm> FUserAuthFrm;
    void WVBrowser1BasicAuthenticationRequested(TWVAuthRequest &args);
    void WVBrowser1ServerCertificateErrorDetected(std::shared_ptr<TWVCertificateError> error);
    void WVBrowser1ContextMenuRequested();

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
    void buildToolbar();
    void buildCommandMenus();
    void popupCommandMenu(QMenu *menu);
    void openInNewTab(const QString &address);
    void WVBrowser1DOMContentLoaded();
    bool m_toolWindowsRaised = false; // by the current load
    void buildBody();
    void connectBrowserEvents();

    void WVBrowser1AfterCreated();
    void WVBrowser1InitializationError(const QString &message);
    void WVBrowser1GotFocus();
    void WVWindowParent1Resize();
    bool handOverPendingNewWindow();

    void connectNavigationEvents();
    void connectPopupEvents();
    void connectDownloadEvents();
    void connectPromptEvents();
    // Closes this frame's tab a moment later, unless it is the last one then.
    void closeOwnTab();
    void buildEditMenu();
    void focusView();
    void WVBrowser1NavigationStarting(const QUrl &url);
    void WVBrowser1NavigationCompleted(bool success, const QUrl &url);
    void WVBrowser1SourceChanged();
    void WVBrowser1WebMessageReceived(const QString &json);
    void WVBrowser1DocumentTitleChanged(const QString &title);
    void WVBrowser1FaviconChanged();
    void WVBrowser1GetFaviconCompleted(bool ok, const QByteArray &png);
    void WVBrowser1StatusBarTextChanged(const QString &text);
    void recordVisit();

    void connectOutputAndKeyEvents();
    void WVBrowser1CapturePreviewCompleted(qint64 captureId, bool success);
    void WVBrowser1PrintToPdfCompleted(bool success);
    void WVBrowser1RetrieveHTMLCompleted(bool success, const QString &html);
    void WVBrowser1RetrieveTextCompleted(bool success, const QString &text);
    void WVBrowser1RetrieveMHTMLCompleted(bool success, const QString &mhtml);
    void WVBrowser1ContainsFullScreenElementChanged();
    void WVBrowser1AcceleratorKeyPressed(int key, Qt::KeyboardModifiers modifiers, bool released,
                                         bool repeat, bool characterKey, bool f10Down,
                                         bool f11Down);
    void leaveWindowMode(bool f10Pair);
    void raiseTitle(const QString &caption);
    void raiseFavicon(int index);

    FindBar *ensureFindBar();
    void searchPage(bool backward);
    QPointer<FindBar> m_findBar;

    LoadingAnimation *m_loadingLight = nullptr;
    LoadingAnimation *m_loadingDark = nullptr;

    QString FHomepage;
    QString m_pageAddress; // the address box's text
    void scheduleFilterResults();
    QTimer *m_filterResultsTimer = nullptr;
    qint64 m_refusedNotShown = 0;
    QStringList m_passedNotShown;
    std::unique_ptr<NewWindowArgs> FArgs;
    std::unique_ptr<QFile> FFileStream;
    qint64 m_snapshotCapture = 0; // the capture writing into FFileStream
    bool m_openedForNewWindow = false;
};
