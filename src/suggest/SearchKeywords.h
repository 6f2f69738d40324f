#pragma once

#include <QList>
#include <QString>

#include <optional>

// Short words typed before a search ("w tea", "d tea") that send the rest of
// the text to another search engine. The list lives in the settings as one
// string, "w=https://en.wikipedia.org/w/index.php?search=%s;d=...", where
// "%s" stands for the percent-encoded search text.
struct SearchKeyword
{
    QString keyword;
    QString urlTemplate;

    // The engine's host, which names it in the suggestion list.
    QString engineName() const;
};

class SearchKeywords
{
public:
    SearchKeywords() = default;
    // Entries without "=", with an empty keyword, a keyword holding a space,
    // or an address without "%s" are left out; a later entry for the same
    // keyword (any letter case) is left out too.
    static SearchKeywords parse(const QString &setting);

    const QList<SearchKeyword> &entries() const { return m_entries; }
    // The keyword itself, without text after it; letter case ignored.
    const SearchKeyword *find(const QString &keyword) const;

    // The engine and the search text for "keyword text"; nothing when the
    // first word is no keyword or no text follows it.
    struct Use
    {
        const SearchKeyword *keyword = nullptr;
        QString text;
    };
    std::optional<Use> use(const QString &typed) const;

    // The engine's address for the text: "%s" replaced with the text, every
    // character outside the unreserved ones percent-encoded (as UTF-8).
    static QString searchAddress(const SearchKeyword &keyword, const QString &text);

private:
    QList<SearchKeyword> m_entries;
};
