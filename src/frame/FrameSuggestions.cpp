// The address box's suggestions: where their rows come from (the history,
// the bookmarks, the window's open and closed tabs) and what opening a row
// does in this frame.
#include "frame/TFrameChild.h"

#include "app/MainWindowClosedTabs.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/BookmarkStore.h"
#include "engine/HistoryStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/AddressSuggester.h"
#include "look/AddressBox.h"
#include "pagerules/NavigationRules.h"
#include "suggest/AddressSuggestions.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

// How much one visit counts towards an address's rank, by its age: recent
// visits count most, as in the frecency of other browsers.
double visitWeight(const QDateTime &visited, const QDateTime &now)
{
    const qint64 days = visited.daysTo(now);
    if (days <= 4)
        return 100;
    if (days <= 14)
        return 70;
    if (days <= 31)
        return 50;
    if (days <= 90)
        return 30;
    return 10;
}

// The history's visits of the word, one row per address, best first.
// HistoryStore::suggest ranks in the store once it is there.
QList<SuggestionCandidate> historyCandidates(const HistoryStore &history, const QString &word, int limit)
{
    struct Address
    {
        SuggestionCandidate candidate;
        double score = 0;
    };
    const QDateTime now = QDateTime::currentDateTime();
    QHash<QString, qsizetype> byUrl;
    QList<Address> addresses;
    // Newest first, so an address keeps the title of its last visit.
    for (const HistoryEntry &visit : history.search(word)) {
        auto found = byUrl.constFind(visit.url);
        if (found == byUrl.cend()) {
            found = byUrl.insert(visit.url, addresses.size());
            addresses.append({{visit.url, visit.title, 0, -1}, 0});
        }
        addresses[*found].score += visitWeight(visit.visited, now);
    }
    std::stable_sort(addresses.begin(), addresses.end(),
                     [](const Address &a, const Address &b) { return a.score > b.score; });
    QList<SuggestionCandidate> best;
    for (const Address &address : std::as_const(addresses)) {
        if (best.size() >= limit)
            break;
        best.append(address.candidate);
    }
    return best;
}

QList<SuggestionCandidate> bookmarkCandidates(const BookmarkStore &bookmarks, const QString &word)
{
    QList<SuggestionCandidate> found;
    for (const Bookmark &bookmark : bookmarks.search(word))
        found.append({bookmark.url, bookmark.title, 0, -1});
    return found;
}

} // namespace

void TFrameChild::buildSuggester()
{
    AddressSuggester::Hooks hooks;
    hooks.suggestions = [this] { return currentSuggestions(); };
    hooks.open = [this](const SuggestionRow &row, bool newTab) { openSuggestion(row, newTab); };
    hooks.forgetHistory = [this](const QString &url) { forgetHistoryAddress(url); };
    m_suggester = new AddressSuggester(edtAddress, std::move(hooks));
}

AddressSuggestions TFrameChild::currentSuggestions() const
{
    SuggestionSources sources;
    HistoryStore *history = GlobalWebView2Loader ? GlobalWebView2Loader->history() : nullptr;
    BookmarkStore *bookmarks = GlobalWebView2Loader ? GlobalWebView2Loader->bookmarks() : nullptr;
    // A private tab shows nothing of what was done outside it, and its own
    // visits are nowhere to be found.
    const bool privateTab = WVBrowser1->IsInPrivateModeEnabled;
    if (history && history->isOpen() && !privateTab)
        sources.history = [history](const QString &word, int limit) {
            return historyCandidates(*history, word, limit);
        };
    if (bookmarks && bookmarks->isOpen())
        sources.bookmarks = [bookmarks](const QString &word) { return bookmarkCandidates(*bookmarks, word); };
    sources.openTabs = [this] { return openTabCandidates(); };
    if (frmParent && !privateTab)
        sources.closedTabs = [] {
            QList<SuggestionCandidate> closed;
            const QList<ClosedTab> &entries = MainWindowClosedTabs::closedTabsOf(frmParent).entries();
            for (int i = 0; i < entries.size(); ++i)
                closed.append({entries[i].url, entries[i].title, 0, i});
            return closed;
        };
    const QString keywords = frmParent ? frmParent->FSearchKeywords
                                       : QString(SettingsIni::DEFAULT_SEARCH_KEYWORDS);
    return AddressSuggestions(std::move(sources), NavigationRules::vurdleSearchPrefix(),
                              SearchKeywords::parse(keywords));
}

QList<SuggestionCandidate> TFrameChild::openTabCandidates() const
{
    QList<SuggestionCandidate> open;
    if (!frmParent)
        return open;
    for (int i = 0; i < frmParent->tabCount(); ++i) {
        const TBrowserTab *tab = frmParent->tabAt(i);
        if (!tab || tab->FBrowserFrame == this || !tab->FBrowser)
            continue;
        open.append({tab->FBrowser->Source(), tab->FBrowser->DocumentTitle(), tab->FTabID, -1});
    }
    return open;
}

void TFrameChild::openSuggestion(const SuggestionRow &row, bool newTab)
{
    // The box shows this tab's page again whatever the row opens elsewhere.
    changeVurdle();
    if (row.kind == SuggestionKind::OpenTab && switchToTab(row.tabId))
        return;
    if (row.kind == SuggestionKind::ClosedTab && reopenClosedTab(row.url, row.closedPosition))
        return;
    if (newTab) {
        openInNewTab(row.url);
        return;
    }
    edtAddress->setText(row.url);
    if (frmParent)
        frmParent->navigateURL = row.url;
    WVBrowser1->Navigate(row.url);
}

bool TFrameChild::switchToTab(quint32 tabId)
{
    if (!frmParent)
        return false;
    for (int i = 0; i < frmParent->tabCount(); ++i) {
        TBrowserTab *tab = frmParent->tabAt(i);
        if (tab && tab->FTabID == tabId) {
            frmParent->activateTab(i);
            frmParent->focusTab(tab);
            return true;
        }
    }
    return false;
}

bool TFrameChild::reopenClosedTab(const QString &url, int position)
{
    if (!frmParent)
        return false;
    // Another tab may have been closed since the list was made.
    const QList<ClosedTab> &entries = MainWindowClosedTabs::closedTabsOf(frmParent).entries();
    if (position < 0 || position >= entries.size() || entries[position].url != url) {
        const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const ClosedTab &tab) { return tab.url == url; });
        if (found == entries.cend())
            return false;
        position = int(found - entries.cbegin());
    }
    MainWindowClosedTabs::reopen(frmParent, position);
    return true;
}

void TFrameChild::forgetHistoryAddress(const QString &url)
{
    HistoryStore *history = GlobalWebView2Loader ? GlobalWebView2Loader->history() : nullptr;
    if (!history)
        return;
    // Every visit of the address; HistoryStore::removeAddress does it in one step once it is there.
    for (const HistoryEntry &visit : history->search(url))
        if (visit.url == url && !history->remove(visit.id))
            qWarning("%s", qPrintable(history->errorString()));
}
