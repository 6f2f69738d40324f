#pragma once

#include "suggest/SearchKeywords.h"
#include "suggest/TextMatch.h"

#include <QList>
#include <QString>

#include <functional>

// What a row of the address box's list stands for; each kind has its own
// picture and its own way of opening.
enum class SuggestionKind {
    History,   // navigates the tab there
    Bookmark,  // navigates the tab there
    OpenTab,   // "Switch to tab": activates that tab
    ClosedTab, // reopens the closed tab at its place
    Search,    // searches the web (or a keyword's engine) for the text
    Address,   // the typed address itself
};

// An entry a source offers; the identifiers say which tab it stands for.
struct SuggestionCandidate
{
    QString url;
    QString title;
    quint32 tabId = 0;        // open tabs
    int closedPosition = -1;  // closed tabs: 0 is the newest
};

// Where the rows come from. Each is a plain function, called while the list
// is made; a missing one offers nothing (private tabs have no history and
// no closed tabs). `history` gets the typed words, longest first, and
// returns the best addresses that hold them all; `bookmarks` gets the
// longest word and may return entries the other words do not match.
// `pageTexts` gets the typed text as it stands (its last word may be half
// typed) and returns the history's addresses whose remembered text holds
// its words, best first; those need not match by title or address.
struct SuggestionSources
{
    std::function<QList<SuggestionCandidate>(const QString &words, int limit)> history;
    std::function<QList<SuggestionCandidate>(const QString &text, int limit)> pageTexts;
    std::function<QList<SuggestionCandidate>(const QString &word)> bookmarks;
    std::function<QList<SuggestionCandidate>()> openTabs;
    std::function<QList<SuggestionCandidate>()> closedTabs;
};

struct SuggestionRow
{
    SuggestionKind kind = SuggestionKind::History;
    QString url;
    QString title;
    QList<TextRange> titleMatches;
    QList<TextRange> urlMatches;
    bool inHistory = false; // Shift+Delete can remove it from the history
    bool foundInPageText = false; // listed for words read on the page
    quint32 tabId = 0;
    int closedPosition = -1;
};

// What Enter does with the text in the box when no row is chosen.
struct TypedTarget
{
    SuggestionKind kind = SuggestionKind::Search; // Search or Address
    QString url;
    QString engine; // the keyword's engine; empty for the browser's own search
    QString text;   // what is searched for
};

struct Suggestions
{
    QList<SuggestionRow> rows; // best first, the typed target last
    // The box's text with the best address completed after what was typed,
    // and the address Enter opens then; both empty when nothing completes.
    QString completionText;
    QString completionUrl;
};

class AddressSuggestions
{
public:
    static constexpr int MAX_ROWS = 8; // without the typed target's row
    static constexpr int HISTORY_LIMIT = MAX_ROWS;
    static constexpr int PAGE_TEXT_LIMIT = MAX_ROWS;
    // Titles and addresses are a page's to choose: a row keeps this much of
    // its title and marks words in this much of each, which is more than
    // the list can show.
    static constexpr int SHOWN_LENGTH = 512;

    AddressSuggestions(SuggestionSources sources, QString searchPrefix, SearchKeywords keywords);

    // The rows for `typed`; `previousTyped` is what the user had typed
    // before this edit (completion is not offered while deleting). Empty
    // text gives no rows.
    Suggestions suggest(const QString &typed, const QString &previousTyped) const;

    // An address is opened as typed, "keyword text" goes to the keyword's
    // engine, anything else to the browser's search page.
    TypedTarget typedTarget(const QString &typed) const;

    const SearchKeywords &keywords() const { return m_keywords; }

private:
    QList<SuggestionRow> matchingRows(const QString &typed, const TextMatch &match) const;

    SuggestionSources m_sources;
    QString m_searchPrefix;
    SearchKeywords m_keywords;
};
