// The main window's menus and the commands it shares with frames and tool windows.
#include "app/TfrmParent.h"

#include "app/CommandLine.h"
#include "pagerules/MakerSite.h"
#include "app/NewWindowScript.h"
#include "app/TBrowserTab.h"
#include "app/TabPlacement.h"
#include "dialogs/BrowserClearing.h"
#include "dialogs/TfrmAbout.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVWindowParent.h"
#include "pagerules/NavigationRules.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "look/CommandPictures.h"
#include "look/RichMenuStyle.h"
#include "platform/EventLoop.h"
#include "platform/ExecutableDir.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <stdexcept>

namespace {

const QString OPEN_FILE_FILTER = QStringLiteral(
    "All Files (*.*)|*.html;*.htm;*.txt;*.pdf;*.mhtml;*.png;*.jpg;*.gif;*.mp4;*.mkv;*.mp3;*.avi;*.webp;*.webm;*.ogg|HTML Files (*.html)|*.html|HTML Files (*.htm)|*.htm|Text Files (*.txt)|*.txt|PDF Files (*.pdf)|*.pdf|MHTML Files (*.mhtml)|*.mhtml|PNG Files (*.png)|*.png|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|MP4 Files (*.mp4)|*.mp4|MKV Files (*.mkv)|*.mkv|MP3 Files (*.mp3)|*.mp3|AVI Files (*.avi)|*.avi|WebP Files (*.webp)|*.webp|WebM Files (*.webm)|*.webm|OGG Files (*.ogg)|*.ogg");

const QColor DARK(0, 0, 0);
const QColor LIGHT_GREY(0xEE, 0xEE, 0xEE);
const QColor WHITE(0xFF, 0xFF, 0xFF);
const QColor MID_GREY(0x80, 0x80, 0x80);

} // namespace

// "Label|*.a;*.b|Label2|*.c" (the dialog filter notation the browser's filters
// are written in) to Qt's "Label (*.a *.b);;Label2 (*.c)".
QString qtFileDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const int paren = label.indexOf(QLatin1String(" ("));
        if (paren >= 0)
            label.truncate(paren);
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

void TfrmParent::buildMenus()
{
    QMenu *nwFile = menuBar()->addMenu(QStringLiteral("File         "));
    nwFile->setObjectName(QStringLiteral("nwFile"));
    nwFile->addAction(QStringLiteral("New Tab"), this, &TfrmParent::FileNewItemClick)
        ->setObjectName(QStringLiteral("FileNewItem"));
    nwFile->addSeparator();
    nwFile->addAction(QStringLiteral("Exit"), this, &TfrmParent::FileExitItemClick)
        ->setObjectName(QStringLiteral("FileExitItem"));

    QMenu *nwWindow = menuBar()->addMenu(QStringLiteral("Window     "));
    nwWindow->setObjectName(QStringLiteral("nwWindow"));
    nwWindow->addAction(QStringLiteral("Flip To Last Active Window"), this,
                        &TfrmParent::FlipWindow1Click)
        ->setObjectName(QStringLiteral("FlipWindow1"));
    nwWindow->addAction(QStringLiteral("Step To Next Window"), this,
                        &TfrmParent::StepToNextWindow1Click)
        ->setObjectName(QStringLiteral("StepToNextWindow1"));
    nwWindow->addSeparator();
    nwWindow->addAction(QStringLiteral("Refresh and Restart Tarvolo"), this,
                        &TfrmParent::CloseAllWindows1Click)
        ->setObjectName(QStringLiteral("CloseAllWindows1"));
    nwWindow->addSeparator();
    nwWindow->addAction(QStringLiteral("About Tarvolo Browser..."), this,
                        &TfrmParent::AboutTarvoloBrowser1Click)
        ->setObjectName(QStringLiteral("AboutTarvoloBrowser1"));

    popToolbar = new QMenu(this);
    popToolbar->setObjectName(QStringLiteral("popToolbar"));
    ShowToolbar1 = popToolbar->addAction(QStringLiteral("Hide Toolbar"), this,
                                         &TfrmParent::ShowToolbar1Click);
    ShowToolbar1->setObjectName(QStringLiteral("ShowToolbar1"));
    ShowToolbar1->setCheckable(true);
    popToolbar->addSeparator();
    popToolbar->addAction(QStringLiteral("Refresh"), this, &TfrmParent::Refresh1Click)
        ->setObjectName(QStringLiteral("Refresh1"));
    popToolbar->addAction(QStringLiteral("New Window"), this, &TfrmParent::NewWindow1Click)
        ->setObjectName(QStringLiteral("NewWindow1"));
    popToolbar->addSeparator();
    popToolbar->addAction(QStringLiteral("Open File..."), this, &TfrmParent::OpenFile1Click)
        ->setObjectName(QStringLiteral("OpenFile1"));

    ImageList2 = mainMenuPictures();
    const std::pair<const char *, int> images[] = {
        {"FileNewItem", 3},  {"FileExitItem", 4}, {"FlipWindow1", 28}, {"StepToNextWindow1", 29},
        {"CloseAllWindows1", 22}, {"AboutTarvoloBrowser1", 20}, {"ShowToolbar1", 30}, {"Refresh1", 31},
        {"NewWindow1", 33}, {"OpenFile1", 1},
    };
    for (QMenu *menu : {nwFile, nwWindow, popToolbar})
        for (QAction *action : menu->actions())
            for (const auto &[name, image] : images)
                if (action->objectName() == QLatin1String(name)) {
                    action->setIcon(ImageList2.value(image));
                    action->setProperty("imageIndex", image);
                }
    applyRichMenuLook(menuBar(), MAIN_WINDOW_MENU_METRICS);
    applyRichMenuLook(popToolbar, MAIN_WINDOW_MENU_METRICS);
}

void TfrmParent::FileNewItemClick()
{
    createFrame();
}

void TfrmParent::FileExitItemClick()
{
    close();
}

void TfrmParent::CloseAllWindows1Click()
{
    refreshRestart = true;
    close();
}

void TfrmParent::relaunchExecutable()
{
    launchDetached(executablePath(), {});
}

void TfrmParent::AboutTarvoloBrowser1Click()
{
    showAboutWindow();
}

void TfrmParent::FlipWindow1Click()
{
    if (lastActiveTabIndex < 0 || lastActiveTabIndex > tabCount() - 1)
        lastActiveTabIndex = 0;
    activateTab(lastActiveTabIndex);
}

void TfrmParent::openFromAnotherStart(const QString &address)
{
    if (appExit)
        return;
    if (startup) {
        QPointer<TfrmParent> self(this);
        connect(
            this, &TfrmParent::tabOpened, this,
            [self, address] {
                if (self)
                    self->openFromAnotherStart(address);
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    newTab(address.isEmpty() ? getHomePage() : address);
    // Out of the task bar with the size it had, maximised or not.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void TfrmParent::StepToNextWindow1Click()
{
    activateTab(nextTabIndex(activeIndex(), tabCount()));
}

void TfrmParent::newWindow()
{
    try {
        TBrowserTab *tab = activeTab();
        if (!tab || !tab->FEditAddress || !tab->FBrowser || !tab->FBrowser->Initialized())
            throw std::runtime_error("no active engine view");
        const QString script = newWindowScript(tab->FEditAddress->text());
        newWindowRequested = true;
        QPointer<TBrowserTab> guarded(tab);
        dispatchPendingMessages();
        if (!guarded || !guarded->FBrowser || !guarded->FBrowser->Initialized())
            throw std::runtime_error("the tab went away");
        guarded->FBrowser->ExecuteScript(script, qint64(winId()));
    } catch (...) {
        tbcChildrenTabs->hide();
        resetTabIndex = activeIndex();
        newWindowRequested = false;
        navigateURL = MakerSite::interludePage();
        createFrame();
        tbcChildrenTabs->show();
    }
}

void TfrmParent::NewWindow1Click()
{
    newWindow();
}

void TfrmParent::Refresh1Click()
{
    QPointer<TBrowserTab> tab = activeTab();
    dispatchPendingMessages();
    if (!tab || !tab->FBrowser)
        return;
    focusTab(tab);
    if (tab->FBrowser->Initialized()) {
        tab->FBrowser->RefreshIgnoreCache();
    } else if (tab->FEditAddress) {
        navigateURL = tab->FEditAddress->text();
        tab->FBrowser->Navigate(navigateURL);
    }
}

void TfrmParent::OpenFile1Click()
{
    const QString fileName = prompter().openFileName(this, QStringLiteral("Open File"), QString(),
                                                     qtFileDialogFilter(OPEN_FILE_FILTER));
    if (fileName.isEmpty())
        return;
    dispatchPendingMessages();
    LoadFromFileAsFileURI(fileName);
}

void TfrmParent::LoadFromFileAsFileURI(const QString &fileName)
{
    const std::optional<NavigationRules::LocalFileTarget> target =
        NavigationRules::localFileTarget(fileName);
    if (!target)
        return;
    // The box shows the path as typed; the engine gets it encoded, so a "#"
    // or "?" in a file name stays part of the name.
    navigateURL = target->boxText;
    if (TBrowserTab *tab = activeTab()) {
        if (tab->FEditAddress)
            tab->FEditAddress->setText(navigateURL);
        if (tab->FBrowser)
            tab->FBrowser->Navigate(target->url);
    }
    dispatchPendingMessages();
}

void TfrmParent::popToolbarPopup()
{
    ShowToolbar1->setChecked(FHideToolbar);
}

void TfrmParent::ShowToolbar1Click()
{
    TBrowserTab *tab = activeTab();
    FHideToolbar = !FHideToolbar;
    ShowToolbar1->setChecked(FHideToolbar);
    if (!tab)
        return;
    if (FHideToolbar) {
        if (tab->FToolbar)
            tab->FToolbar->hide();
    } else {
        ShowTabCloseButtonOnHotTab();
        if (tab->FToolbar)
            tab->FToolbar->show();
    }
    focusTab(tab);
}

void TfrmParent::applyColour(QWidget *widget, const QColor &colour)
{
    if (!widget)
        return;
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    widget->setPalette(pal);
}

void TfrmParent::setBackgroundColour(const QColor &colour)
{
    applyColour(this, colour);
    applyColour(tbcChildrenTabs, colour);
}

void TfrmParent::setDarkMode()
{
    TBrowserTab *tab = activeTab();
    if (!tab)
        return;
    // The pages' colour scheme follows FDarkMode from the next start (the
    // engine takes it as a start-up switch); the controls change at once.
    const bool dark = FDarkMode;
    setBackgroundColour(dark ? DARK : LIGHT_GREY);
    applyColour(tab->FEditAddress, dark ? DARK : WHITE);
    applyColour(tab->FToolbar, dark ? DARK : LIGHT_GREY);
    applyColour(tab->FAdBlockPanel, dark ? DARK : LIGHT_GREY);
    applyColour(tab->FNewWindowPanel, dark ? DARK : LIGHT_GREY);
    if (tab->FBrowserFrame)
        tab->FBrowserFrame->applyFindBarLook(dark);
    if (showPanelAdUrls) {
        applyColour(tab->FAdListBox, dark ? MID_GREY : WHITE);
        applyColour(tab->FAdPanelBtns, dark ? DARK : LIGHT_GREY);
    }
}

void TfrmParent::showAdPanel()
{
    TBrowserTab *tab = activeTab();
    if (!tab || !tab->FAdListPanel)
        return;
    tab->FAdListPanel->setVisible(showPanelAdUrls);
}


void TfrmParent::clearBrowsingDataOnClose(TBrowserTab *tab)
{
    clearHistoryOnClose(deleteHistoryChoicesOf(*this), tab);
}
