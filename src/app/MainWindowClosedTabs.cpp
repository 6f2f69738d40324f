#include "app/MainWindowClosedTabs.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"

#include <QPointer>
#include <QTabWidget>

namespace MainWindowClosedTabs {

namespace {

// Lives as the window's child, so the list goes with the window.
class Keeper final : public QObject
{
public:
    using QObject::QObject;
    ClosedTabs tabs;
};

} // namespace

ClosedTabs &closedTabsOf(TfrmParent *window)
{
    // Keeper has no meta-object of its own, so findChild cannot tell it apart.
    for (QObject *child : window->children())
        if (auto *keeper = dynamic_cast<Keeper *>(child))
            return keeper->tabs;
    auto *keeper = new Keeper(window);
    // Reopening a tab would bring back an address the user cleared.
    if (GlobalWebView2Loader)
        QObject::connect(GlobalWebView2Loader, &TWVLoader::browsingHistoryCleared, keeper,
                         [keeper] { keeper->tabs.clear(); });
    return keeper->tabs;
}

void remember(TfrmParent *window, TBrowserTab *tab, int index)
{
    if (!window || !tab || !tab->FBrowser)
        return;
    closedTabsOf(window).remember({tab->FBrowser->Source(), tab->caption(), index},
                                  tab->FBrowser->IsInPrivateModeEnabled);
}

void reopen(TfrmParent *window, int position)
{
    if (!window || window->appExit)
        return;
    const std::optional<ClosedTab> closed = closedTabsOf(window).take(position);
    if (!closed)
        return;
    QPointer<TfrmParent> guarded(window);
    // newTab lets events run; the tab it opened is the one it announces.
    QPointer<TBrowserTab> opened;
    const QMetaObject::Connection watch =
        QObject::connect(window, &TfrmParent::tabOpened, window, [&opened](TBrowserTab *tab) { opened = tab; });
    window->newTab(closed->url);
    if (!guarded)
        return;
    QObject::disconnect(watch);
    if (!opened)
        return;
    const int from = window->tbcChildrenTabs->indexOf(opened);
    const int to = qBound(0, closed->index, window->tabCount() - 1);
    if (from >= 0 && from != to)
        window->tabStrip->moveTab(from, to);
    window->activateTab(window->tbcChildrenTabs->indexOf(opened));
    window->ShowTabCloseButtonOnHotTab();
    window->focusTab(opened);
}

} // namespace MainWindowClosedTabs
