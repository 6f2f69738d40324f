#include "suggest/AddressSuggestions.h"
#include "suggest/InlineCompletion.h"
#include "suggest/SearchKeywords.h"
#include "suggest/TextMatch.h"

#include <QTest>

#include <algorithm>

namespace {

const QString PREFIX = QStringLiteral("https://search.example/#gsc.tab=0&gsc.sort=&gsc.q=");
// Entries are keyword=template pairs separated by ';'; the typed text after the keyword replaces
// %s once it has been encoded, as the "keyword, text encoded" row shows.
const QString KEYWORDS = QStringLiteral(
    "w=https://en.wikipedia.org/w/index.php?search=%s;d=https://duckduckgo.com/html/?q=%s");

using Ranges = QList<TextRange>;

// The two trailing fields are the tab id and the closed position, as the open-tab rows (7, giving
// tabId 7) and the closed-tab rows (3, giving closedPosition 3) show; a plain page has id 0 and
// position -1.
SuggestionCandidate page(const QString &url, const QString &title = QString())
{
    return {url, title, 0, -1};
}

// Sources answering from fixed lists; the history filters by the word as a
// store would, so the core's own check of the other words is exercised.
struct FixedSources
{
    QList<SuggestionCandidate> history, bookmarks, openTabs, closedTabs;
    // This is mutable so the lambdas built by the const sources() can record each query. They
    // capture this, so the FixedSources must outlive every AddressSuggestions made from it.
    mutable QStringList historyWords;

    SuggestionSources sources() const
    {
        SuggestionSources s;
        // The history answers as a store would: it splits on single spaces, keeps candidates whose
        // url or title holds every word regardless of case, and stops at limit. A doubled space
        // would give an empty word, which every text contains.
        s.history = [this](const QString &words, int limit) {
            historyWords << words;
            QList<SuggestionCandidate> found;
            for (const SuggestionCandidate &c : history) {
                const QStringList asked = words.split(QLatin1Char(' '));
                const bool holdsAll = std::all_of(asked.cbegin(), asked.cend(), [&](const QString &word) {
                    return c.url.contains(word, Qt::CaseInsensitive) || c.title.contains(word, Qt::CaseInsensitive);
                });
                if (holdsAll && found.size() < limit)
                    found << c;
            }
            return found;
        };
        // The bookmarks ignore the query and return the whole list, so AddressSuggestions must
        // filter them itself; "no match" at z.example is dropped in the source-order test.
        s.bookmarks = [this](const QString &) { return bookmarks; };
        s.openTabs = [this] { return openTabs; };
        s.closedTabs = [this] { return closedTabs; };
        return s;
    }
};

// Rows are kept in order, so comparing the lists checks the ranking as well as which addresses
// appear.
QStringList urlsOf(const Suggestions &s)
{
    QStringList urls;
    for (const SuggestionRow &row : s.rows)
        urls << row.url;
    return urls;
}

} // namespace

class TestAddressSuggestions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row is checked against one title and address pair, given as a comment in the data;
    // each typed word must occur somewhere in either text, regardless of case.
    void wordsMatchAnywhereInTitleOrAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        // title "Rust Programming Language", url https://www.rust-lang.org/learn
        QTest::newRow("start of host") << "rust" << true;
        QTest::newRow("middle of a word, other case") << "GRAMM" << true;
        QTest::newRow("one word in the title, one in the address") << "language learn" << true;
        QTest::newRow("words in any order") << "learn rust" << true;
        QTest::newRow("one word missing") << "rust python" << false;
        // White space alone gives no words at all, and the result is no match rather than a match
        // on everything.
        QTest::newRow("white space only") << "  \t" << false;
        QTest::newRow("path") << "/learn" << true;
    }
    void wordsMatchAnywhereInTitleOrAddress()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(TextMatch(typed).matches(QStringLiteral("Rust Programming Language"),
                                          QStringLiteral("https://www.rust-lang.org/learn")),
                 matches);
    }

    // A TextRange is {start, length}. Overlapping or touching hits merge, so "bana nana" in
    // "Banana" covers 0 to 4 and 2 to 6 and becomes {0, 6}.
    void matchedPartsAreJoinedRanges_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("every occurrence") << "a" << "Banana" << Ranges{{1, 1}, {3, 1}, {5, 1}};
        QTest::newRow("overlapping words joined") << "bana nana" << "Banana" << Ranges{{0, 6}};
        QTest::newRow("touching words joined") << "ba na" << "Banana x" << Ranges{{0, 6}};
        QTest::newRow("case ignored") << "GIT" << "github" << Ranges{{0, 3}};
        QTest::newRow("none") << "zz" << "github" << Ranges{};
        // Occurrences of one word may overlap: "aa" is found at 0 and 1 in "aaa", and the two join
        // into {0, 3}.
        QTest::newRow("repeated letters") << "aa" << "aaa" << Ranges{{0, 3}};
    }
    void matchedPartsAreJoinedRanges()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(Ranges, ranges);
        QCOMPARE(TextMatch(typed).ranges(text), ranges);
    }

    // The text column is what the field shows and opens is what Enter loads. Inside the host the
    // completion stops at the host plus '/'; past the host it runs to the full address.
    void inlineCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opens");
        const QString gh = QStringLiteral("https://github.com/tarvolo/issues");
        QTest::newRow("host part") << "git" << gh << "github.com/" << "https://github.com/";
        // The letters shown keep their typed case ("GiThub.com/"), while the address opened keeps
        // the stored case.
        QTest::newRow("typed letters keep their case") << "GiT" << gh << "GiThub.com/" << "https://github.com/";
        QTest::newRow("whole host typed") << "github.com" << gh << "github.com/" << "https://github.com/";
        QTest::newRow("beyond the host") << "github.com/t" << gh << "github.com/tarvolo/issues" << gh;
        QTest::newRow("www left out") << "exa" << "http://www.example.org/a"
                                      << "example.org/" << "http://www.example.org/";
        QTest::newRow("www typed") << "www.ex" << "http://www.example.org/a"
                                   << "www.example.org/" << "http://www.example.org/";
        QTest::newRow("scheme typed") << "https://gi" << gh << "https://github.com/" << "https://github.com/";
        // When the stored address has no path, no '/' is added, so the shown text and the address
        // opened both end at the port.
        QTest::newRow("host without slash") << "loc" << "http://localhost:8080"
                                            << "localhost:8080" << "http://localhost:8080";
        // An empty text means no completion is expected. "hub" occurs inside the host but not at
        // its start, and the whole address typed leaves nothing to add.
        QTest::newRow("not a prefix") << "hub" << gh << "" << "";
        QTest::newRow("the whole address typed") << "github.com/tarvolo/issues" << gh << "" << "";
    }
    void inlineCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QFETCH(QString, text);
        QFETCH(QString, opens);
        const auto completion = completeAddress(typed, url);
        QCOMPARE(completion.has_value(), !text.isEmpty());
        if (completion) {
            QCOMPARE(completion->text, text);
            QCOMPARE(completion->url, opens);
        }
    }

    // The previous column holds the field before this edit. A completion is expected only when the
    // text grew beyond it and reads as an address, not as a search or a keyword.
    void completionOnlyWhileTypingAnAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("completion");
        QTest::newRow("typing") << "gi" << "g" << "github.com/";
        QTest::newRow("pasted") << "gith" << "" << "github.com/";
        QTest::newRow("backspace") << "gi" << "git" << "";
        // When the typed text equals the previous text, the user deleted the offered completion,
        // and it is not offered again.
        QTest::newRow("completion deleted") << "git" << "git" << "";
        QTest::newRow("search with a space") << "git hub" << "git hu" << "";
        // "w" is a keyword in KEYWORDS, so even though the w3.org page in the history starts with
        // "w", no completion is offered.
        QTest::newRow("keyword alone") << "w" << "" << "";
        QTest::newRow("keyword with text") << "w git" << "w gi" << "";
    }
    void completionOnlyWhileTypingAnAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, previous);
        QFETCH(QString, completion);
        FixedSources fixed;
        // The history holds a w3.org page and a page titled "w git hub", so the keyword rows would
        // complete if keywords were not checked first.
        fixed.history = {page("https://github.com/", "GitHub"), page("https://www.w3.org/", "W3C"),
                         page("https://hubgit.example/", "w git hub")};
        const AddressSuggestions suggestions(fixed.sources(), PREFIX, SearchKeywords::parse(KEYWORDS));
        QCOMPARE(suggestions.suggest(typed, previous).completionText, completion);
    }

    // Sources are merged in order: history, bookmarks, open tabs, closed tabs, then the search row
    // last. An address already listed is not added again, so b's bookmark and c's closed tab
    // vanish.
    void rowsComeInSourceOrderOncePerAddress()
    {
        FixedSources fixed;
        fixed.history = {page("https://a.example/tea", "Tea A"), page("https://b.example/tea", "Tea B")};
        fixed.bookmarks = {page("https://b.example/tea", "Bookmarked B"), page("https://c.example/tea", "Tea C"),
                           page("https://z.example/", "no match")};
        fixed.openTabs = {{QStringLiteral("https://a.example/tea"), QStringLiteral("Tab A"), 7, -1},
                          {QStringLiteral("https://d.example/tea"), QStringLiteral("Tea D"), 9, -1}};
        fixed.closedTabs = {{QStringLiteral("https://e.example/tea"), QStringLiteral("Tea E"), 0, 3},
                            {QStringLiteral("https://c.example/tea"), QStringLiteral("Tea C"), 0, 4}};
        const AddressSuggestions suggestions(fixed.sources(), PREFIX, SearchKeywords());
        const Suggestions s = suggestions.suggest(QStringLiteral("tea"), QString());
        // z.example is missing because its title and address lack "tea", which shows that
        // unfiltered sources are checked against the typed words.
        QCOMPARE(urlsOf(s), (QStringList{"https://a.example/tea", "https://b.example/tea", "https://c.example/tea",
                                         "https://d.example/tea", "https://e.example/tea", PREFIX + "tea"}));
        // An address open in a tab switches to it, keeping its place and its history.
        QCOMPARE(s.rows[0].kind, SuggestionKind::OpenTab);
        QCOMPARE(s.rows[0].tabId, 7u);
        QVERIFY(s.rows[0].inHistory);
        QCOMPARE(s.rows[0].title, QStringLiteral("Tea A"));
        QCOMPARE(s.rows[1].kind, SuggestionKind::History);
        QCOMPARE(s.rows[2].kind, SuggestionKind::Bookmark);
        QVERIFY(!s.rows[2].inHistory);
        QCOMPARE(s.rows[4].kind, SuggestionKind::ClosedTab);
        QCOMPARE(s.rows[4].closedPosition, 3);
        QCOMPARE(s.rows[5].kind, SuggestionKind::Search);
        QCOMPARE(s.rows[0].urlMatches, (Ranges{{18, 3}}));
        QCOMPARE(s.rows[0].titleMatches, (Ranges{{0, 3}}));
    }

    // Pages found by words read on them need not match by title or address;
    // they follow the history's own rows, each address once.
    void pagesFoundByTheirTextFollowTheHistorysRows()
    {
        FixedSources fixed;
        fixed.history = {page("https://a.example/tea", "Tea leaf A")};
        fixed.bookmarks = {page("https://mark.example/tea", "Tea leaf bookmark"),
                           page("https://read.example/", "Tea leaf, read and bookmarked")};
        QString asked;
        SuggestionSources sources = fixed.sources();
        // The page-text source returns candidates that need not match the typed words;
        // "other.example" holds neither "tea" nor "leaf" and is still listed.
        sources.pageTexts = [&](const QString &text, int limit) {
            asked = text;
            // Q_ASSERT only checks in debug builds; in release builds a non-positive limit would
            // pass unnoticed here.
            Q_ASSERT(limit > 0);
            return QList<SuggestionCandidate>{page("https://a.example/tea", "Tea A"),
                                              page("https://read.example/", "Read page"),
                                              page("https://other.example/", "Nothing in common")};
        };
        const Suggestions s = AddressSuggestions(sources, PREFIX, SearchKeywords()).suggest("tea  leaf", "");
        QCOMPARE(asked, QStringLiteral("tea  leaf")); // as typed: the last word may be half typed
        // Page-text results come right after the history's own rows and before the bookmarks.
        // read.example is listed there although its bookmark title also matched.
        QCOMPARE(urlsOf(s), (QStringList{"https://a.example/tea", "https://read.example/", "https://other.example/",
                                         "https://mark.example/tea", PREFIX + "tea  leaf"}));
        // a.example already matched through the history by its title, so its row keeps the history
        // title and is not marked as found in page text.
        QVERIFY(!s.rows[0].foundInPageText); // its title matched first
        QCOMPARE(s.rows[0].title, QStringLiteral("Tea leaf A"));
        QVERIFY(s.rows[1].foundInPageText);
        QVERIFY(s.rows[1].inHistory);
        // A page found by its text is shown as a history row with the title from the page-text
        // candidate, not the one from the bookmark.
        QCOMPARE(s.rows[1].kind, SuggestionKind::History);
        QCOMPARE(s.rows[1].title, QStringLiteral("Read page"));
        QVERIFY(s.rows[2].titleMatches.isEmpty());
    }

    // Twenty pages match both words and one matches only "cooking". The history is asked once,
    // with the words joined by one space and "cooking" placed first.
    void theStoreIsAskedForEveryWordAndRowsAreCapped()
    {
        FixedSources fixed;
        for (int i = 0; i < 20; ++i)
            fixed.history << page(QStringLiteral("https://site%1.example/cooking").arg(i), "Recipes");
        fixed.history << page(QStringLiteral("https://cooking.example/"), "Other");
        const AddressSuggestions suggestions(fixed.sources(), PREFIX, SearchKeywords());
        const Suggestions s = suggestions.suggest(QStringLiteral("rec  cooking"), QString());
        QCOMPARE(fixed.historyWords, QStringList{"cooking rec"});
        // This holds only while MAX_ROWS is below the 20 matching pages; the capped rows are
        // followed by the search row.
        QCOMPARE(s.rows.size(), AddressSuggestions::MAX_ROWS + 1);
        QCOMPARE(s.rows.back().kind, SuggestionKind::Search);
    }

    void privateTabsHaveNoHistoryOrClosedTabs()
    {
        // The history, page-text and closed-tab sources are left unset, so suggest must skip the
        // missing callables instead of calling them.
        SuggestionSources sources; // as a private tab makes them: bookmarks and open tabs only
        sources.bookmarks = [](const QString &) { return QList<SuggestionCandidate>{page("https://mark.example/")}; };
        const Suggestions s = AddressSuggestions(sources, PREFIX, SearchKeywords()).suggest("mark", "");
        QCOMPARE(urlsOf(s), (QStringList{"https://mark.example/", PREFIX + "mark"}));
        // The inline completion can come from a bookmark when there is no history.
        QCOMPARE(s.completionText, QStringLiteral("mark.example/"));
    }

    void aPagesLongTitleAndAddressAreCutForTheList()
    {
        // The title and the path each have 100000 characters, far more than any shown length, so
        // both must be cut.
        const QString title = QString(100000, QLatin1Char('a'));
        const QString url = QStringLiteral("https://long.example/") + QString(100000, QLatin1Char('a'));
        FixedSources fixed;
        fixed.history = {page(url, title)};
        const Suggestions s = AddressSuggestions(fixed.sources(), PREFIX, SearchKeywords()).suggest("a", "");
        const SuggestionRow &row = s.rows.first();
        QCOMPARE(row.url, url); // opened whole
        // Only the shown copy is cut; match ranges are clipped to it, so the last address range
        // ends exactly at SHOWN_LENGTH.
        QCOMPARE(row.title.size(), AddressSuggestions::SHOWN_LENGTH);
        QCOMPARE(row.titleMatches, (Ranges{{0, AddressSuggestions::SHOWN_LENGTH}}));
        QCOMPARE(row.urlMatches.last().start + row.urlMatches.last().length, AddressSuggestions::SHOWN_LENGTH);
    }

    void emptyTextGivesNothing()
    {
        FixedSources fixed;
        fixed.history = {page("https://a.example/")};
        // A single space gives no rows at all, not even a search row, and the history is not
        // asked.
        const Suggestions s = AddressSuggestions(fixed.sources(), PREFIX, SearchKeywords()).suggest(" ", "");
        QVERIFY(s.rows.isEmpty());
        QVERIFY(fixed.historyWords.isEmpty());
    }

    void typedTextOpensAnAddressAKeywordOrASearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        // An address typed as such produces an Address row whose url is the text itself and whose
        // title begins "Go to ".
        QTest::newRow("address") << "http://x.example/" << int(SuggestionKind::Address)
                                 << "http://x.example/" << "Go to http://x.example/";
        // A plain search appends the text to PREFIX unencoded; only keyword searches encode their
        // text.
        QTest::newRow("plain search") << "cats & dogs" << int(SuggestionKind::Search)
                                      << PREFIX + "cats & dogs" << "Search the web for \u201Ccats & dogs\u201D";
        // The text after the keyword is encoded as UTF-8 with '&' and '/' escaped too, and the
        // title names the template's host.
        QTest::newRow("keyword, text encoded")
            << "w caf\u00E9 & co/2" << int(SuggestionKind::Search)
            << "https://en.wikipedia.org/w/index.php?search=caf%C3%A9%20%26%20co%2F2"
            << "Search en.wikipedia.org for \u201Ccaf\u00E9 & co/2\u201D";
        // Keywords match regardless of case, so "D" picks the "d" entry.
        QTest::newRow("keyword in capitals") << "D tea" << int(SuggestionKind::Search)
                                             << "https://duckduckgo.com/html/?q=tea"
                                             << "Search duckduckgo.com for \u201Ctea\u201D";
        // A keyword with nothing after it is treated as a web search of the whole typed text,
        // trailing space included.
        QTest::newRow("keyword without text") << "w " << int(SuggestionKind::Search) << PREFIX + "w "
                                              << "Search the web for \u201Cw \u201D";
        QTest::newRow("unknown keyword") << "q tea" << int(SuggestionKind::Search) << PREFIX + "q tea"
                                         << "Search the web for \u201Cq tea\u201D";
    }
    void typedTextOpensAnAddressAKeywordOrASearch()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, url);
        QFETCH(QString, title);
        // The sources are empty, so the only row suggest can produce is the one typedTarget
        // describes; the test checks that both agree.
        const AddressSuggestions suggestions(SuggestionSources(), PREFIX, SearchKeywords::parse(KEYWORDS));
        QCOMPARE(int(suggestions.typedTarget(typed).kind), kind);
        QCOMPARE(suggestions.typedTarget(typed).url, url);
        const Suggestions s = suggestions.suggest(typed, QString());
        QCOMPARE(s.rows.size(), 1);
        QCOMPARE(s.rows[0].url, url);
        QCOMPARE(s.rows[0].title, title);
    }

    void keywordListSkipsUnusableEntries()
    {
        // Spaces around the keyword and the template are trimmed. An entry is dropped if it lacks
        // %s, has an empty or two-word keyword, repeats an earlier keyword in another case ("W"
        // after "w"), or has no '='.
        const SearchKeywords keywords = SearchKeywords::parse(QStringLiteral(
            " w = https://wiki.example/?q=%s ;noplaceholder=https://x.example/;=https://e.example/%s;"
            "two words=https://t.example/%s;W=https://dup.example/%s;junk;;d=https://d.example/%s"));
        QStringList parsed;
        for (const SearchKeyword &k : keywords.entries())
            parsed << k.keyword + "=" + k.urlTemplate;
        // Only "w" and "d" survive, in the order they were written.
        QCOMPARE(parsed, (QStringList{"w=https://wiki.example/?q=%s", "d=https://d.example/%s"}));
    }
};

QTEST_GUILESS_MAIN(TestAddressSuggestions)
#include "tst_addresssuggestions.moc"
