#include "blocking/UrlMatcher.h"

#include "blocking/SortedEntries.h"
#include "blocking/UnitUpperCase.h"

#include <QVarLengthArray>

#include <array>
#include <bit>
#include <string_view>

namespace {

constexpr int kAnchor = UrlMatcher::kAnchorLength;
constexpr uint64_t kLongerBit = uint64_t(1) << 63;
constexpr uint32_t kNoGroup = 0xffffffffu;

// A polynomial hash over the units (each plus one, so NUL counts), modulo
// 2^64. The hash of any piece of a text follows from the hashes of its
// prefixes: hash(at, n) = prefix[at + n] - prefix[at] * kBase^n.
constexpr uint64_t kBase = 0x9e3779b97f4a7c15ull;

constexpr std::array<uint64_t, UrlMatcher::kHashedLength + 1> kPowers = [] {
    std::array<uint64_t, UrlMatcher::kHashedLength + 1> powers{};
    powers[0] = 1;
    for (size_t n = 1; n < powers.size(); ++n)
        powers[n] = powers[n - 1] * kBase;
    return powers;
}();

uint64_t hashOf(std::u16string_view text)
{
    uint64_t hash = 0;
    for (char16_t unit : text)
        hash = hash * kBase + unit + 1;
    return hash;
}

uint64_t pieceHash(const uint64_t *prefixHashes, qsizetype at, int length)
{
    return prefixHashes[at + length] - prefixHashes[at] * kPowers[size_t(length)];
}

// Spreads every bit of the polynomial hash over the whole word: tables take
// their slot from the top bits, fingerprints from the low ones.
uint64_t mixHash(uint64_t hash)
{
    hash ^= hash >> 32;
    hash *= 0xd6e8feb86659fd93ull;
    hash ^= hash >> 32;
    return hash;
}

uint32_t fingerprintOf(uint64_t mixed)
{
    return uint32_t(mixed) | 1;
}

// Tables and filters have a power of two of at least 8 cells; a mixed hash's
// top bits pick the cell.
size_t cellsFor(size_t wanted)
{
    return std::bit_ceil(std::max<size_t>(wanted, 8));
}

int shiftFor(size_t cells)
{
    return 64 - std::countr_zero(cells);
}

template<typename Table>
size_t firstSlot(const Table &table, uint64_t mixed)
{
    return size_t(mixed >> shiftFor(table.size()));
}

// The first slot along `mixed`'s probe sequence that carries its
// fingerprint and that `accept` takes, or nullptr once an empty slot ends
// the sequence.
template<typename Table, typename Accept>
const typename Table::value_type *findSlot(const Table &table, uint64_t mixed, Accept accept)
{
    const uint32_t fingerprint = fingerprintOf(mixed);
    const size_t mask = table.size() - 1;
    for (size_t i = firstSlot(table, mixed);; i = (i + 1) & mask) {
        const auto &slot = table[i];
        if (slot.fingerprint == 0)
            return nullptr;
        if (slot.fingerprint == fingerprint && accept(slot))
            return &slot;
    }
}

template<typename Table>
void insertSlot(Table &table, uint64_t mixed, uint32_t value)
{
    const size_t mask = table.size() - 1;
    size_t i = firstSlot(table, mixed);
    while (table[i].fingerprint != 0)
        i = (i + 1) & mask;
    table[i] = {fingerprintOf(mixed), value};
}

// The bits a filter sets for a hash; its word comes from the top bits.
uint64_t filterBits(uint64_t mixed)
{
    return (uint64_t(1) << ((mixed >> 20) & 63)) | (uint64_t(1) << ((mixed >> 26) & 63));
}

bool equalsUpperCased(const QString &entry, const char16_t *text, qsizetype length)
{
    if (entry.size() != length)
        return false;
    const char16_t *upper = unitUpperCaseTable();
    const auto *units = reinterpret_cast<const char16_t *>(entry.constData());
    for (qsizetype i = 0; i < length; ++i) {
        if (upper[units[i]] != text[i])
            return false;
    }
    return true;
}

} // namespace

uint64_t UrlMatcher::tableKey(QStringView upperCased)
{
    return mixHash(hashOf({upperCased.utf16(), size_t(upperCased.size())}));
}

void UrlMatcher::HashFilter::reset(std::size_t hashes)
{
    // Sixteen bits per hash, two of them set: about one in a hundred absent
    // hashes passes.
    words.assign(cellsFor(hashes / 4), 0);
    shift = shiftFor(words.size());
}

void UrlMatcher::HashFilter::add(uint64_t mixed)
{
    words[size_t(mixed >> shift)] |= filterBits(mixed);
}

void UrlMatcher::HashFilter::prefetch(uint64_t mixed) const
{
    __builtin_prefetch(&words[size_t(mixed >> shift)]);
}

bool UrlMatcher::HashFilter::mayHold(uint64_t mixed) const
{
    const uint64_t bits = filterBits(mixed);
    return (words[size_t(mixed >> shift)] & bits) == bits;
}

UrlMatcher::UrlMatcher(const QStringList &entries)
    : entries_(entries)
{
    const SortedEntries sorted = sortUpperCased(entries);
    const std::vector<SortedEntries::Key> kept = withoutExtensions(sorted);

    size_t anchorCount = 0;
    size_t shortCount = 0;
    size_t wholeCount = 0;
    std::u16string_view previousAnchor;
    for (const SortedEntries::Key &key : kept) {
        if (key.length < kAnchor) {
            ++shortCount;
            shortLengths_ |= 1u << key.length;
        } else {
            const std::u16string_view anchor = sorted.view(key).substr(0, kAnchor);
            anchorCount += anchor != previousAnchor;
            previousAnchor = anchor;
        }
        wholeCount += key.length <= kHashedLength;
    }
    shortestShort_ = shortLengths_ ? std::countr_zero(shortLengths_) : 0;
    anchors_.reset(anchorCount);
    shortAnchors_.reset(shortCount);
    // Tables at most two thirds full keep the probe sequences short.
    anchorSlots_.assign(cellsFor(anchorCount * 3 / 2), AnchorSlot{0, 0, 0});
    wholeSlots_.assign(cellsFor(wholeCount * 3 / 2), Slot{0, 0});
    groups_.reserve(anchorCount);
    byAnchor_.reserve(kept.size() - shortCount);

    previousAnchor = {};
    AnchorSlot *slot = nullptr;
    for (const SortedEntries::Key &key : kept) {
        const std::u16string_view text = sorted.view(key);
        if (key.length <= kHashedLength)
            insertSlot(wholeSlots_, mixHash(hashOf(text)), key.index);
        if (key.length < kAnchor) {
            shortAnchors_.add(mixHash(hashOf(text.substr(0, size_t(shortestShort_)))));
            continue;
        }
        const std::u16string_view anchor = text.substr(0, kAnchor);
        if (anchor != previousAnchor) {
            const uint64_t mixed = mixHash(hashOf(anchor));
            anchors_.add(mixed);
            groups_.push_back({uint32_t(byAnchor_.size()), 0, kNoGroup});
            slot = &addAnchorGroup(mixed, uint32_t(groups_.size() - 1));
            previousAnchor = anchor;
        }
        slot->lengths |= key.length <= kHashedLength ? uint64_t(1) << (key.length - kAnchor) : kLongerBit;
        byAnchor_.push_back(key.index);
        groups_.back().end = uint32_t(byAnchor_.size());
    }
}

// A lookup takes the first slot with the anchor's fingerprint, so an anchor
// whose fingerprint is already there joins that slot's chain of groups, and
// the slot's lengths no longer describe one group.
UrlMatcher::AnchorSlot &UrlMatcher::addAnchorGroup(uint64_t mixed, uint32_t group)
{
    const uint32_t fingerprint = fingerprintOf(mixed);
    const size_t mask = anchorSlots_.size() - 1;
    for (size_t i = firstSlot(anchorSlots_, mixed);; i = (i + 1) & mask) {
        AnchorSlot &slot = anchorSlots_[i];
        if (slot.fingerprint == 0) {
            slot = {fingerprint, group, 0};
            return slot;
        }
        if (slot.fingerprint == fingerprint) {
            uint32_t last = slot.group;
            while (groups_[last].next != kNoGroup)
                last = groups_[last].next;
            groups_[last].next = group;
            slot.lengths |= kLongerBit;
            return slot;
        }
    }
}

const UrlMatcher::AnchorSlot *UrlMatcher::anchorSlot(uint64_t mixed) const
{
    return findSlot(anchorSlots_, mixed, [](const AnchorSlot &) { return true; });
}

bool UrlMatcher::matches(QStringView url) const
{
    if (groups_.empty() && shortLengths_ == 0)
        return false;
    const qsizetype length = url.size();
    const char16_t *upper = unitUpperCaseTable();
    const char16_t *in = url.utf16();
    QVarLengthArray<char16_t, 192> text(length);
    QVarLengthArray<uint64_t, 193> prefixHashes(length + 1);
    prefixHashes[0] = 0;
    for (qsizetype i = 0; i < length; ++i) {
        text[i] = upper[in[i]];
        prefixHashes[i + 1] = prefixHashes[i] * kBase + text[i] + 1;
    }
    if (!groups_.empty() && length >= kAnchor) {
        // All the filter's words are asked for before the first is needed,
        // so their trips to memory overlap.
        QVarLengthArray<uint64_t, 192> mixedAnchors(length - kAnchor + 1);
        for (qsizetype at = 0; at < mixedAnchors.size(); ++at) {
            mixedAnchors[at] = mixHash(pieceHash(prefixHashes.data(), at, kAnchor));
            anchors_.prefetch(mixedAnchors[at]);
        }
        for (qsizetype at = 0; at < mixedAnchors.size(); ++at) {
            if (anchors_.mayHold(mixedAnchors[at])
                && anchoredEntryAt(text.data(), prefixHashes.data(), at, length, mixedAnchors[at]))
                return true;
        }
    }
    if (shortLengths_ != 0) {
        for (qsizetype at = 0; at + shortestShort_ <= length; ++at) {
            const uint64_t mixed = mixHash(pieceHash(prefixHashes.data(), at, shortestShort_));
            if (shortAnchors_.mayHold(mixed)
                && wholeEntryOfLengthsAt(text.data(), prefixHashes.data(), at, length,
                                         shortLengths_, 0))
                return true;
        }
    }
    return false;
}

bool UrlMatcher::anchoredEntryAt(const char16_t *text, const uint64_t *prefixHashes, qsizetype at,
                                 qsizetype length, uint64_t mixedAnchor) const
{
    const AnchorSlot *slot = anchorSlot(mixedAnchor);
    if (!slot)
        return false;
    if (slot->lengths & kLongerBit) {
        for (uint32_t group = slot->group; group != kNoGroup; group = groups_[group].next) {
            if (sortedEntryStartsAt(groups_[group], text + at, length - at))
                return true;
        }
        return false;
    }
    return wholeEntryOfLengthsAt(text, prefixHashes, at, length, slot->lengths, kAnchor);
}

// Bit n of `lengths` asks for an entry of `shortest` + n units at `at`.
bool UrlMatcher::wholeEntryOfLengthsAt(const char16_t *text, const uint64_t *prefixHashes,
                                       qsizetype at, qsizetype length, uint64_t lengths,
                                       int shortest) const
{
    for (; lengths != 0; lengths &= lengths - 1) {
        const int entryLength = shortest + std::countr_zero(lengths);
        if (at + entryLength > length)
            break;
        if (wholeEntryAt(text, at, entryLength, mixHash(pieceHash(prefixHashes, at, entryLength))))
            return true;
    }
    return false;
}

bool UrlMatcher::wholeEntryAt(const char16_t *text, qsizetype at, qsizetype entryLength,
                              uint64_t mixed) const
{
    return findSlot(wholeSlots_, mixed, [&](const Slot &slot) {
               return equalsUpperCased(entries_.at(slot.value), text + at, entryLength);
           })
           != nullptr;
}

// The group's entries are sorted and none is a prefix of another, so the one
// that may start the text is the last entry not greater than the text.
bool UrlMatcher::sortedEntryStartsAt(const AnchorGroup &group, const char16_t *text,
                                     qsizetype length) const
{
    const char16_t *upper = unitUpperCaseTable();
    uint32_t low = group.begin;
    uint32_t high = group.end;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const QString &entry = entries_.at(byAnchor_[middle]);
        const auto *units = reinterpret_cast<const char16_t *>(entry.constData());
        const qsizetype size = entry.size();
        qsizetype i = 0;
        while (i < size && i < length && upper[units[i]] == text[i])
            ++i;
        if (i == size)
            return true;
        if (i == length || upper[units[i]] > text[i])
            high = middle;
        else
            low = middle + 1;
    }
    return false;
}

std::size_t UrlMatcher::memoryBytes() const
{
    return sizeof(*this) + anchors_.words.capacity() * sizeof(uint64_t)
           + anchorSlots_.capacity() * sizeof(AnchorSlot) + groups_.capacity() * sizeof(AnchorGroup)
           + byAnchor_.capacity() * sizeof(uint32_t)
           + shortAnchors_.words.capacity() * sizeof(uint64_t)
           + wholeSlots_.capacity() * sizeof(Slot);
}
