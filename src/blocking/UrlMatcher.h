#pragma once

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Answers "does the URL contain any of the entries?" with the case rule of
// UnitUpperCase.h, in time that depends on the URL and not on the number of
// entries, so a list of a hundred thousand fragments can be asked about every
// request of every tab.
//
// The first kPrefixDepth upper-cased units of every entry form an Aho-Corasick
// automaton; one pass over the URL finds every place where such a prefix
// occurs. Entries no longer than that are found by the automaton alone. The
// rest of a longer entry is checked only where its prefix occurs, by a binary
// search among the entries that share that prefix. Limiting the automaton's
// depth keeps its size near that of the list itself and bounds the work spent
// on a single very long entry.
//
// Empty entries match nothing. The matcher keeps an implicitly shared copy of
// the entries (no second copy of the text) to read the tails of long entries.
class UrlMatcher
{
public:
    UrlMatcher() = default; // matches nothing
    explicit UrlMatcher(const QStringList &entries);

    bool matches(QStringView url) const;

    // Bytes held by the matcher's own structures (not the shared entries).
    std::size_t memoryBytes() const;

    static constexpr int kPrefixDepth = 10;

private:
    uint32_t childOf(uint32_t node, char16_t unit) const;
    uint32_t nextState(uint32_t state, char16_t unit) const;
    bool longEntryStartsAt(uint32_t deepNode, const char16_t *text, qsizetype length) const;

    QStringList entries_;
    // The automaton's nodes as variable-sized records of 32-bit words, laid
    // out depth first so a node and the units of its children share a cache
    // line and a chain of single children lies in consecutive memory. A node
    // is named by the index of its first word; the root is 0.
    //   word 0: the failure link
    //   then 16-bit fields: the child count and the children's units in
    //           ascending order, padded to a word
    //   then one link per child
    // A node at kPrefixDepth has no children; its two words after the count
    // delimit its long entries in longEntries_.
    std::vector<uint32_t> words_;
    std::array<uint32_t, 128> rootAscii_{};
    // Indices into entries_ of the entries longer than kPrefixDepth, sorted
    // by upper-cased text; none of them starts with another entry.
    std::vector<uint32_t> longEntries_;
};
