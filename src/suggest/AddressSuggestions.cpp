/*
 * Builds the address box's list of suggestions from what the user typed. `suggest` splits the text
 * into words with `TextMatch`, and an empty result there ends the work at once. `matchingRows`
 * asks each source that is set, in a fixed order, and gathers their entries in a `RowList`, which
 * keeps one row per address. It then cuts the list to `MAX_ROWS` and marks the matched words.
 * `suggest` next tries to complete the typed text inline against the rows, best first. Last, it
 * appends the row that says what Enter does with the text.
 */
#include "suggest/AddressSuggestions.h"

#include "pagerules/NavigationRules.h"
#include "suggest/InlineCompletion.h"

#include <QHash>

#include <utility>

namespace {

// The rows gathered so far, one per address; a later source's entry for an
// address already listed only adds to that row.
class RowList
{
public:
    // Rows are told apart by the exact address string, letter case included. A repeated address
    // changes the earlier row through `merge`, and `foundInPageText` is set only by the first
    // source to list that address. A page-text row has kind History, so it also counts as
    // `inHistory`.
    void add(SuggestionKind kind, const SuggestionCandidate &candidate, bool foundInPageText = false)
    {
        const auto found = m_byUrl.constFind(candidate.url);
        if (found != m_byUrl.cend()) {
            merge(m_rows[*found], kind, candidate);
            return;
        }
        SuggestionRow row;
        row.foundInPageText = foundInPageText;
        row.kind = kind;
        row.url = candidate.url;
        row.title = candidate.title;
        row.inHistory = kind == SuggestionKind::History;
        row.tabId = candidate.tabId;
        row.closedPosition = candidate.closedPosition;
        // The index is taken before the append, so it is the new row's position in `m_rows`.
        m_byUrl.insert(row.url, m_rows.size());
        m_rows.append(row);
    }

    // Moves the rows out; `matchingRows` calls it once, after every source has added its entries.
    QList<SuggestionRow> take() { return std::move(m_rows); }

private:
    // An address open in a tab is offered as that tab rather than loaded
    // twice; the row keeps its place.
    static void merge(SuggestionRow &row, SuggestionKind kind, const SuggestionCandidate &candidate)
    {
        if (kind == SuggestionKind::OpenTab && row.kind != SuggestionKind::OpenTab) {
            row.kind = kind;
            row.tabId = candidate.tabId;
        }
        if (row.title.isEmpty())
            row.title = candidate.title;
    }

    QList<SuggestionRow> m_rows;
    QHash<QString, qsizetype> m_byUrl;
};

// Skips entries with an empty address and entries that lack any typed word in both title and
// address. The source's own order is kept, and so is its rank in the list.
void addMatching(RowList &rows, SuggestionKind kind, const QList<SuggestionCandidate> &candidates,
                 const TextMatch &match)
{
    for (const SuggestionCandidate &candidate : candidates)
        if (!candidate.url.isEmpty() && match.matches(candidate.title, candidate.url))
            rows.add(kind, candidate);
}

// Pages found by words read on them come after those the words name by
// title or address: they are the weaker guess.
void addFoundInText(RowList &rows, const QList<SuggestionCandidate> &candidates)
{
    // No word check happens here, because the source already searched the pages' text. A matching
    // title or address is not required.
    for (const SuggestionCandidate &candidate : candidates)
        if (!candidate.url.isEmpty())
            rows.add(SuggestionKind::History, candidate, true);
}

// The last row says what Enter does with the text.
SuggestionRow typedTargetRow(const TypedTarget &target)
{
    // Only the title is built; no match ranges are set, so nothing in this row is drawn in bold.
    SuggestionRow row;
    row.kind = target.kind;
    row.url = target.url;
    if (target.kind == SuggestionKind::Address)
        row.title = QStringLiteral("Go to %1").arg(target.text);
    else if (target.engine.isEmpty())
        row.title = QStringLiteral("Search the web for \u201C%1\u201D").arg(target.text);
    else
        row.title = QStringLiteral("Search %1 for \u201C%2\u201D").arg(target.engine, target.text);
    return row;
}

} // namespace

AddressSuggestions::AddressSuggestions(SuggestionSources sources, QString searchPrefix,
                                       SearchKeywords keywords)
    : m_sources(std::move(sources))
    , m_searchPrefix(std::move(searchPrefix))
    , m_keywords(std::move(keywords))
{
}

// The checks run in order. Text taken as an address is opened even if its first word is a keyword.
// A keyword standing alone has no `use`, so "w" by itself goes to the default search.
TypedTarget AddressSuggestions::typedTarget(const QString &typed) const
{
    if (NavigationRules::isTypedAddress(typed))
        return {SuggestionKind::Address, typed, QString(), typed};
    if (const auto use = m_keywords.use(typed))
        return {SuggestionKind::Search, SearchKeywords::searchAddress(*use->keyword, use->text),
                use->keyword->engineName(), use->text};
    return {SuggestionKind::Search, NavigationRules::go(typed, m_searchPrefix), QString(), typed};
}

QList<SuggestionRow> AddressSuggestions::matchingRows(const QString &typed, const TextMatch &match) const
{
    RowList rows;
    // `bookmarks` gets this longest word, and `addMatching` then drops the entries that miss the
    // other words.
    const QString word = match.longestWord();
    // The history holds every word itself: it finds the few rows shown
    // and reads no more of the file.
    const QString words = match.words().join(QLatin1Char(' '));
    // The source order sets the rank: history, page text, bookmarks, open tabs, then closed tabs.
    // An address found twice stays where its first source put it.
    if (m_sources.history)
        addMatching(rows, SuggestionKind::History, m_sources.history(words, HISTORY_LIMIT), match);
    if (m_sources.pageTexts)
        addFoundInText(rows, m_sources.pageTexts(typed, PAGE_TEXT_LIMIT));
    if (m_sources.bookmarks)
        addMatching(rows, SuggestionKind::Bookmark, m_sources.bookmarks(word), match);
    if (m_sources.openTabs)
        addMatching(rows, SuggestionKind::OpenTab, m_sources.openTabs(), match);
    if (m_sources.closedTabs)
        addMatching(rows, SuggestionKind::ClosedTab, m_sources.closedTabs(), match);
    QList<SuggestionRow> list = rows.take();
    // The cap counts rows after duplicates are joined, and the typed target's row is added later,
    // so it never counts against the cap.
    if (list.size() > MAX_ROWS)
        list.resize(MAX_ROWS);
    for (SuggestionRow &row : list) {
        // The title is cut before its ranges are found, so every range lies within the kept text.
        row.title.truncate(SHOWN_LENGTH);
        row.titleMatches = match.ranges(row.title);
        // The address itself stays whole, so the page opens at its full address; only the marking
        // is limited to its first `SHOWN_LENGTH` characters.
        row.urlMatches = match.ranges(row.url.left(SHOWN_LENGTH));
    }
    return list;
}

Suggestions AddressSuggestions::suggest(const QString &typed, const QString &previousTyped) const
{
    Suggestions result;
    const TextMatch match(typed);
    // Empty or white-space-only text gives an empty result, without even the typed target's row.
    if (match.isEmpty())
        return result;
    result.rows = matchingRows(typed, match);

    // `find` compares the whole typed text, so this holds only for a bare keyword such as "w"; "w
    // tea" is no keyword.
    const bool keywordAlone = m_keywords.find(typed) != nullptr;
    if (mayCompleteInline(typed, previousTyped, keywordAlone)) {
        for (const SuggestionRow &row : std::as_const(result.rows)) {
            if (const auto completion = completeAddress(typed, row.url)) {
                result.completionText = completion->text;
                result.completionUrl = completion->url;
                break;
            }
        }
    }

    // The typed target's row is added after the completion search, so it is never used for
    // completion and always comes last.
    result.rows.append(typedTargetRow(typedTarget(typed)));
    return result;
}
