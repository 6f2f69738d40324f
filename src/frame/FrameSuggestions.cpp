// The address box's suggestions: where their rows come from (the history,
// the bookmarks, the window's open and closed tabs) and what opening a row
// does in this frame.
#include "frame/TFrameChild.h"

#include "app/MainWindowClosedTabs.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "storage/BookmarkStore.h"
#include "storage/HistoryStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/AddressSuggester.h"
#include "frame/HistoryLookup.h"
#include "look/AddressBox.h"
#include "pagerules/NavigationRules.h"
#include "suggest/AddressSuggestions.h"

#include <QFileInfo>

#include <algorithm>

namespace {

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
    hooks.answering = [] { return HistoryLookup::instance()->isSearching(); };
    m_suggester = new AddressSuggester(edtAddress, std::move(hooks));
    connect(HistoryLookup::instance(), &HistoryLookup::answered, m_suggester,
            &AddressSuggester::sourcesChanged);
}

AddressSuggestions TFrameChild::currentSuggestions() const
{
    SuggestionSources sources;
    HistoryStore *history = GlobalWebView2Loader ? GlobalWebView2Loader->history() : nullptr;
    BookmarkStore *bookmarks = GlobalWebView2Loader ? GlobalWebView2Loader->bookmarks() : nullptr;
    // A private tab shows nothing of what was done outside it, and its own
    // visits are nowhere to be found.
    const bool privateTab = WVBrowser1->IsInPrivateModeEnabled;
    if (history && history->isOpen() && !privateTab) {
        // Searched on the lookup's thread, in the same file.
        const QString folder = QFileInfo(history->filePath()).absolutePath();
        sources.history = [folder](const QString &word, int limit) {
            return HistoryLookup::instance()->answer(folder, word, limit).value_or(QList<SuggestionCandidate>());
        };
        // Turned off, the kept texts stay until the history is cleared, but
        // the box no longer lists pages by them.
        if (frmParent && frmParent->FRememberPageText)
            sources.pageTexts = [folder](const QString &text, int limit) {
                return HistoryLookup::instance()->pageTextAnswer(folder, text, limit).value_or(QList<SuggestionCandidate>());
            };
    }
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
    // The address and every visit of it.
    if (!history->removeAddress(url))
        qWarning("%s", qPrintable(history->errorString()));
    HistoryLookup::instance()->forget();
}
