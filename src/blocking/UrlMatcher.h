#pragma once

#include "platform/HugePageAllocator.h"

#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

// Answers "does the URL contain any of the entries?" with the case rule of
// UnitUpperCase.h, in time that depends on the URL and not on the number of
// entries, so a list of a hundred thousand fragments can be asked about every
// request of every tab.
//
// Every entry is anchored on its first kAnchorLength upper-cased units (a
// shorter entry on its whole text). One pass gives every position of the URL
// a rolling hash; the anchor starting at each position is tested in a small
// bitmap. Those tests do not depend on one another, so the processor overlaps
// their memory accesses: a request that arrives after the engine's own work
// has pushed the tables out of the caches waits for a few round trips to
// memory, not for one per character as a walk through an automaton does.
//
// Where an anchor is present, the lengths of the entries that share it pick
// the hashes of the URL's text from that position to look up among the whole
// entries; a hit is confirmed by comparing the text, so hash collisions cost
// time, never a wrong answer. Entries longer than kHashedLength are found by
// a binary search among the entries that share their anchor.
//
// Empty entries match nothing. The matcher keeps an implicitly shared copy of
// the entries (no second copy of the text) to confirm hits.
class UrlMatcher
{
public:
    UrlMatcher() = default; // matches nothing
    explicit UrlMatcher(const QStringList &entries);

    bool matches(QStringView url) const;

    // Bytes held by the matcher's own structures (not the shared entries).
    std::size_t memoryBytes() const;

    // The key the tables derive slots and fingerprints from, for a piece of
    // upper-cased text (tests use it to build colliding anchors).
    static uint64_t tableKey(QStringView upperCased);

    static constexpr int kAnchorLength = 8;
    // One bit of an anchor's length set per length from kAnchorLength up;
    // the last bit stands for every longer entry.
    static constexpr int kHashedLength = kAnchorLength + 62;

    // Open-addressing tables keyed by 32-bit fingerprints (0 marks an
    // empty slot). A whole entry's slot holds its index in the list.
    struct Slot
    {
        uint32_t fingerprint;
        uint32_t value;
    };
    // An anchor's slot holds its group and, so that most lookups read
    // nothing else, the lengths of the group's entries: bit n for an entry
    // of kAnchorLength + n units. The top bit sends the lookup to the
    // group's sorted entries instead: the group has an entry longer than
    // kHashedLength, or anchors whose fingerprints collide share the slot.
    struct AnchorSlot
    {
        uint32_t fingerprint;
        uint32_t group;
        uint64_t lengths;
    };

    // A bitmap that answers "maybe" or "certainly not" for a hash, with two
    // bits of one word per hash.
    struct HashFilter
    {
        std::vector<uint64_t, HugePageAllocator<uint64_t>> words;
        int shift = 64;

        void reset(std::size_t hashes);
        void add(uint64_t mixed);
        void prefetch(uint64_t mixed) const;
        bool mayHold(uint64_t mixed) const;
    };

private:
    // The entries that share one anchor, as a range of byAnchor_. Anchors
    // whose fingerprints collide in the table are chained through `next`.
    struct AnchorGroup
    {
        uint32_t begin;
        uint32_t end;
        uint32_t next;
    };

    const AnchorSlot *anchorSlot(uint64_t mixed) const;
    AnchorSlot &addAnchorGroup(uint64_t mixed, uint32_t group);
    bool anchoredEntryAt(const char16_t *text, const uint64_t *prefixHashes, qsizetype at,
                         qsizetype length, uint64_t mixedAnchor) const;
    bool wholeEntryOfLengthsAt(const char16_t *text, const uint64_t *prefixHashes, qsizetype at,
                               qsizetype length, uint64_t lengths, int shortest) const;
    bool wholeEntryAt(const char16_t *text, qsizetype at, qsizetype entryLength,
                      uint64_t mixed) const;
    bool sortedEntryStartsAt(const AnchorGroup &group, const char16_t *text,
                             qsizetype length) const;

    QStringList entries_;
    HashFilter anchors_;       // the anchors of entries of kAnchorLength or more
    std::vector<AnchorSlot, HugePageAllocator<AnchorSlot>> anchorSlots_;
    std::vector<AnchorGroup, HugePageAllocator<AnchorGroup>> groups_;
    std::vector<uint32_t> byAnchor_; // entry indices, sorted by upper-cased text
    HashFilter shortAnchors_;  // the first shortestShort_ units of shorter entries
    uint32_t shortLengths_ = 0; // bit n: an entry of n units, n < kAnchorLength
    int shortestShort_ = 0;
    std::vector<Slot, HugePageAllocator<Slot>> wholeSlots_; // whole entries up to kHashedLength -> entry index
};
