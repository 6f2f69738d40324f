// Getting from what the user types or clicks to a page: the address box and
// its edit menu, the navigation buttons, and the view's navigation events.
#include "frame/TFrameChild.h"

#include "engine/PageTextReader.h"

#include "frame/FilterResultsPanel.h"
#include "suggest/AddressSuggestions.h"

#include "pagerules/MakerSite.h"
#include "app/TfrmParent.h"
#include "storage/HistoryStore.h"
#include "engine/RequestUrlText.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "engine/TWVWindowParent.h"
#include "pagerules/NavigationRules.h"
#include "look/AddressBox.h"
#include "look/CommandPictures.h"
#include "look/GradientButton.h"
#include "look/LoadingAnimation.h"
#include "look/RichMenuStyle.h"
#include "platform/EventLoop.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QUrl>

// Wires the engine's events to the frame's handlers, keeps m_pageAddress in step with the address
// box, and connects the address box and navigation buttons. It also creates both loading
// animations. It uses edtAddress, the buttons and the status pictures, so the tool bar must
// already exist.
void TFrameChild::connectNavigationEvents()
{
    connect(WVBrowser1, &TWVBrowser::NavigationStarting, this,
            &TFrameChild::WVBrowser1NavigationStarting);
    connect(WVBrowser1, &TWVBrowser::NavigationCompleted, this,
            &TFrameChild::WVBrowser1NavigationCompleted);
    connect(WVBrowser1, &TWVBrowser::SourceChanged, this, &TFrameChild::WVBrowser1SourceChanged);
    connect(WVBrowser1, &TWVBrowser::WebMessageReceived, this,
            &TFrameChild::WVBrowser1WebMessageReceived);
    connect(WVBrowser1, &TWVBrowser::DocumentTitleChanged, this,
            &TFrameChild::WVBrowser1DocumentTitleChanged);
    connect(WVBrowser1, &TWVBrowser::FaviconChanged, this, &TFrameChild::WVBrowser1FaviconChanged);
    connect(WVBrowser1, &TWVBrowser::GetFaviconCompleted, this,
            &TFrameChild::WVBrowser1GetFaviconCompleted);
    connect(WVBrowser1, &TWVBrowser::StatusTextChanged, this,
            &TFrameChild::WVBrowser1StatusBarTextChanged);

    // Every request of the page asks for its address; keeping the text here
    // spares the resource filter a trip through the line edit's internals.
    m_pageAddress = edtAddress->text();
    // The text is seeded just above, because textChanged reports only later changes.
    connect(edtAddress, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_pageAddress = text; });
    connect(edtAddress, &QLineEdit::returnPressed, this, &TFrameChild::go);
    buildSuggester();
    connect(edtAddress, &TAddressBox::entered, this, &TFrameChild::edtAddressEnter);
    connect(edtAddress, &TAddressBox::exited, this, &TFrameChild::edtAddressExit);

    connect(btnBack, &QToolButton::clicked, this, &TFrameChild::btnBackClick);
    connect(btnForward, &QToolButton::clicked, this, &TFrameChild::btnForwardClick);
    connect(btnRefresh, &QToolButton::clicked, this, &TFrameChild::btnRefreshClick);
    connect(btnHome, &QToolButton::clicked, this, &TFrameChild::btnHomeClick);
    connect(btnNewTab, &QToolButton::clicked, this, &TFrameChild::btnNewTabClick);

    // Both animations are kept, and each navigation start chooses one to run.
    m_loadingLight = new LoadingAnimation(imgAnimate, LoadingAnimation::Theme::Light);
    m_loadingDark = new LoadingAnimation(imgAnimateDark, LoadingAnimation::Theme::Dark);
    // The finished picture is drawn at the label's own 24x24 size.
    imgComplete->setPixmap(loadCompletePicture(imgComplete->size()));

    buildEditMenu();
}

void TFrameChild::buildEditMenu()
{
    popEdit = new QMenu(this);
    popEdit->setObjectName(QStringLiteral("popEdit"));
    // The image numbers index the menu picture list of the owner-drawn menus.
    auto item = [this](const char *name, const QString &caption, const QKeySequence &keys,
                       int image, void (TFrameChild::*onClick)()) {
        QAction *action = popEdit->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // These shortcuts are set with the default context, and the menu reaches the address box
        // through setPopupMenu at the end.
        action->setShortcut(keys);
        action->setProperty("imageIndex", image);
        connect(action, &QAction::triggered, this, onClick);
        return action;
    };
    Cut1 = item("Cut1", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), 32,
                &TFrameChild::Cut1Click);
    Copy1 = item("Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), 31,
                 &TFrameChild::Copy1Click);
    Paste1 = item("Paste1", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), 33,
                  &TFrameChild::Paste1Click);
    popEdit->addSeparator();
    PasteGo1 = item("PasteGo1", QStringLiteral("Paste && Go"),
                    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), 34, &TFrameChild::PasteGo1Click);
    popEdit->addSeparator();
    SelectAll1 = item("SelectAll1", QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                      35, &TFrameChild::SelectAll1Click);
    popEdit->addSeparator();
    ClearAll1 = item("ClearAll1", QStringLiteral("Clear All"), QKeySequence(), 25,
                     &TFrameChild::ClearAll1Click);
    ClearSelection1 = item("ClearSelection1", QStringLiteral("Clear Selection"), QKeySequence(), 29,
                           &TFrameChild::ClearSelection1Click);
    popEdit->addSeparator();
    AddtoWhitelist1 = item("AddtoWhitelist1", QStringLiteral("Add Domain to Whitelist"),
                           QKeySequence(), 58, &TFrameChild::AddtoWhitelist1Click);
    // Icons are applied once all items exist, from each action's imageIndex; an index outside the
    // list gives a null icon.
    const QList<QIcon> pictures = commandPictures();
    for (QAction *action : popEdit->actions())
        if (!action->isSeparator())
            action->setIcon(pictures.value(action->property("imageIndex").toInt()));
    applyRichMenuLook(popEdit, FRAME_MENU_METRICS);
    edtAddress->setPopupMenu(popEdit);
}

// ---- address box ------------------------------------------------------------

void TFrameChild::go()
{
    // An address as typed, "keyword text" to the keyword's engine, anything
    // else to the maker's search page.
    const QString address = currentSuggestions().typedTarget(edtAddress->text()).url;
    // The box then shows the resolved address rather than the text as typed.
    edtAddress->setText(address);
    // Marks the coming visit as typed, so recordVisit stores that kind. Every completion resets it
    // to Link.
    m_nextVisitKind = VisitKind::Typed;
    WVBrowser1->Navigate(address);
}

void TFrameChild::edtAddressEnter()
{
    // The box is upright while it is entered and italic once it is left.
    QFont f = edtAddress->font();
    f.setItalic(false);
    edtAddress->setFont(f);
}

void TFrameChild::edtAddressExit()
{
    QFont f = edtAddress->font();
    f.setItalic(true);
    edtAddress->setFont(f);
}

void TFrameChild::focusView()
{
    // Focus moves only when the window host accepts focus and the view widget exists.
    if (!WVWindowParent1->CanFocus())
        return;
    if (QWidget *view = WVBrowser1->viewWidget())
        view->setFocus();
}

void TFrameChild::Cut1Click()
{
    edtAddress->cut();
    // Focus goes to the view and then back to the box, with the cursor at the start. The box gets
    // focus only while visible and enabled.
    focusView();
    edtAddress->setCursorPosition(0);
    if (edtAddress->isVisible() && edtAddress->isEnabled())
        edtAddress->setFocus();
}

void TFrameChild::Copy1Click()
{
    edtAddress->copy();
    focusView();
    edtAddress->setCursorPosition(0);
}

void TFrameChild::Paste1Click()
{
    edtAddress->paste();
    focusView();
    edtAddress->setCursorPosition(0);
    focusView();
}

void TFrameChild::PasteGo1Click()
{
    // Clearing first makes the clipboard text replace the whole address instead of being inserted
    // into it.
    edtAddress->clear();
    if (edtAddress->isVisible() && edtAddress->isEnabled())
        edtAddress->setFocus();
    edtAddress->paste();
    // Pasted text goes to the view as it is: never turned into a search.
    const QString address = edtAddress->text();
    if (frmParent)
        frmParent->navigateURL = address;
    WVBrowser1->Navigate(address);
}

void TFrameChild::SelectAll1Click()
{
    edtAddress->selectAll();
}

void TFrameChild::ClearAll1Click()
{
    edtAddress->clear();
    edtAddress->setCursorPosition(0);
    if (edtAddress->isVisible() && edtAddress->isEnabled())
        edtAddress->setFocus();
}

void TFrameChild::ClearSelection1Click()
{
    // Without a selection the line edit's delete would take the next character.
    if (edtAddress->hasSelectedText())
        edtAddress->del();
}

// ---- tool-bar buttons -----------------------------------------------------------

void TFrameChild::btnBackClick()
{
    // dispatchPendingMessages may delete this frame, so the view is used only while the guard
    // holds; Forward, Refresh, Home and New Tab follow the same pattern.
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (self)
        WVBrowser1->GoBack();
}

void TFrameChild::btnForwardClick()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (self)
        WVBrowser1->GoForward();
}

void TFrameChild::btnRefreshClick()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    // These two run before either path below.
    setOffline();
    focusBrowser();
    // An initialized view reloads bypassing the cache, and the visit is counted as a reload.
    if (WVBrowser1->Initialized()) {
        m_nextVisitKind = VisitKind::Reload;
        WVBrowser1->RefreshIgnoreCache();
        return;
    }
    // No view to reload: navigate to what the address box holds instead.
    if (frmParent)
        frmParent->navigateURL = edtAddress->text();
    // m_nextVisitKind is left as it was here, which is Link after any completed load.
    WVBrowser1->Navigate(edtAddress->text());
}

void TFrameChild::btnHomeClick()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self || !frmParent)
        return;
    // The home page is stored in navigateURL and then loaded in this frame's view.
    frmParent->navigateURL = frmParent->getHomePage();
    WVBrowser1->Navigate(frmParent->navigateURL);
}

void TFrameChild::btnNewTabClick()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self || !frmParent)
        return;
    // NavigationRules picks the interlude page or the home page from showDummyPage and says
    // whether to clear the flag. showDialogOverInterlude sets the flag, so its call opens the
    // interlude page.
    const NavigationRules::NewTabTarget target = NavigationRules::newTabTarget(
        frmParent->showDummyPage, MakerSite::interludePage(), frmParent->getHomePage());
    frmParent->navigateURL = target.address;
    if (target.clearShowDummyPage)
        frmParent->showDummyPage = false;
    // The parent's context menu is disabled before the new frame is created.
    frmParent->isContextMenuEnabledParent = false;
    dispatchPendingMessages();
    // The parent window is checked again because the dispatch may have removed it.
    if (!frmParent)
        return;
    frmParent->createFrame();
    dispatchPendingMessages();
}

bool TFrameChild::isLoadingPictureRunning() const
{
    // True while either the light or the dark animation is running.
    return m_loadingLight->isRunning() || m_loadingDark->isRunning();
}

// ---- navigation events ------------------------------------------------------------

void TFrameChild::WVBrowser1NavigationStarting(const QUrl &navigationUrl)
{
    // The text read is the one of the page that loaded, never the next one's.
    if (m_pageTextReader)
        m_pageTextReader->cancel();
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    // The frame or the parent window may be gone after the dispatch; the handler then stops before
    // touching either.
    if (!self || !frmParent)
        return;
    const QString url = navigationUrl.toString();
    isContextMenuEnabled = false;
    WVBrowser1->CloseDefaultDownloadDialog();
    // The blocked-request counter starts again with every page.
    pnlAdList->restartCounter(frmParent->FAdBlocker);
    raiseFavicon(0);

    // In dark mode the dark animation runs, otherwise the light one. The other animation is
    // stopped and hidden, and the finished picture is hidden in both cases.
    if (NavigationRules::loadingPicture(frmParent->FDarkMode) == NavigationRules::LoadingPicture::Dark) {
        m_loadingLight->stop();
        imgAnimate->hide();
        m_loadingDark->start();
        imgAnimateDark->show();
    } else {
        m_loadingDark->stop();
        m_loadingLight->start();
        imgAnimate->show();
        imgAnimateDark->hide();
    }
    imgComplete->hide();
    dispatchPendingMessages();
    if (!self || !frmParent)
        return;

    changeVurdle();
    // navigateURL records the address now being loaded.
    frmParent->navigateURL = url;
    // Judged in the form the resource filter sees, so an entry refuses the
    // same address as a page and as a subresource.
    if (navigationBlockCheck(requestUrlText(navigationUrl)) || !self)
        return;
    dispatchPendingMessages();
}

void TFrameChild::WVBrowser1NavigationCompleted(bool success, const QUrl &)
{
    QPointer<TFrameChild> self(this);
    // Only a page whose visit is in the history has a place for its text.
    if (success && recordVisit())
        rememberPageTextSoon();
    // The reset comes after recording, so only the load after go() or a refresh is stored as Typed
    // or Reload.
    m_nextVisitKind = VisitKind::Link;
    // The first completion, whether it succeeds or fails, enables the new-tab button disabled in
    // buildToolbar.
    btnNewTab->setEnabled(true);
    isContextMenuEnabled = false;
    dispatchPendingMessages();
    if (!self)
        return;

    // Any exception from updating the pictures, the favicon or the focus is caught. The window
    // host is repainted instead, and the signal below still goes out.
    try {
        m_loadingLight->stop();
        m_loadingDark->stop();
        imgAnimate->hide();
        imgAnimateDark->hide();
        imgComplete->show();
        setFavicon();
        focusBrowser();
        dispatchPendingMessages();
        if (!self)
            return;
    } catch (...) {
        WVWindowParent1->update();
    }
    // A frame deleted during the dispatches has already returned, so only a live frame emits.
    Q_EMIT navigationEndHandled(success);
}

bool TFrameChild::recordVisit()
{
    // Private mode, a missing loader or a missing history store each mean nothing is recorded, and
    // false is returned.
    if (WVBrowser1->IsInPrivateModeEnabled || !GlobalWebView2Loader)
        return false;
    HistoryStore *history = GlobalWebView2Loader->history();
    if (!history)
        return false;
    // The address the view ended on, after any redirects.
    const QString source = WVBrowser1->Source();
    // The browser's own pages are not visits.
    if (QUrl(source).scheme().compare(QLatin1String("edge"), Qt::CaseInsensitive) == 0)
        return false;
    // The visit is stamped with the local time at which the completion is handled.
    if (history->record(source, WVBrowser1->DocumentTitle(), QDateTime::currentDateTime(), m_nextVisitKind))
        return true;
    // A failed write is logged with the store's error text and counts as not recorded, so no page
    // text is read for it.
    qWarning("%s", qPrintable(history->errorString()));
    return false;
}

void TFrameChild::WVBrowser1SourceChanged()
{
    changeVurdle();
}

void TFrameChild::WVBrowser1WebMessageReceived(const QString &json)
{
    // The JSON message received from the page is posted straight back to it unchanged.
    WVBrowser1->PostWebMessageAsJson(json);
}
