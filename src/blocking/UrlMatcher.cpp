#include "blocking/UrlMatcher.h"

#include "blocking/UnitUpperCase.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A link to a node (a child, a failure link, a root transition) carries two
// facts about the node it leads to, so the scan learns them without another
// memory access: an entry ends there (directly or as a suffix of the text
// read), and the node lies at kPrefixDepth.
constexpr uint32_t kMatchBit = 0x80000000u;
constexpr uint32_t kDeepBit = 0x40000000u;
constexpr uint32_t kNodeMask = 0x3fffffffu;
constexpr int kDepth = UrlMatcher::kPrefixDepth;

// Records hold 16-bit fields inside 32-bit words; memcpy keeps that legal.
uint16_t loadHalf(const uint32_t *record, size_t half)
{
    uint16_t value;
    std::memcpy(&value, reinterpret_cast<const char *>(record) + 2 * half, sizeof value);
    return value;
}

void storeHalf(uint32_t *record, size_t half, uint16_t value)
{
    std::memcpy(reinterpret_cast<char *>(record) + 2 * half, &value, sizeof value);
}

// Words of the count and labels, after the failure word.
uint32_t labelWords(uint32_t childCount)
{
    return (childCount + 2) / 2;
}

// A node at kPrefixDepth has no children: its count is 0 and its two last
// words delimit its long entries.
uint32_t recordWords(uint32_t childCount, bool deep)
{
    return deep ? 4 : 1 + labelWords(childCount) + childCount;
}

// An upper-cased entry inside one shared buffer. `head` packs its first four
// units so most comparisons while sorting never touch the buffer.
struct SortKey
{
    uint64_t head;
    qsizetype offset;
    qsizetype length;
    uint32_t index;
};

struct UpperCasedEntries
{
    std::vector<char16_t> text;
    std::vector<SortKey> keys; // non-empty entries only

    std::u16string_view view(const SortKey &key) const
    {
        return {text.data() + key.offset, size_t(key.length)};
    }
};

uint64_t packHead(const char16_t *units, qsizetype length)
{
    // Missing units count as 0, which keeps the packed order consistent with
    // the lexicographic one: a shorter string sorts before its extensions.
    uint64_t head = 0;
    for (int i = 0; i < 4; ++i)
        head = (head << 16) | (i < length ? units[i] : 0);
    return head;
}

UpperCasedEntries upperCaseNonEmpty(const QStringList &entries)
{
    const char16_t *upper = unitUpperCaseTable();
    UpperCasedEntries result;
    qsizetype total = 0;
    for (const QString &entry : entries)
        total += entry.size();
    result.text.reserve(size_t(total));
    result.keys.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        if (entry.isEmpty())
            continue;
        const qsizetype offset = qsizetype(result.text.size());
        for (QChar unit : entry)
            result.text.push_back(upper[unit.unicode()]);
        result.keys.push_back({packHead(result.text.data() + offset, entry.size()), offset,
                               entry.size(), uint32_t(i)});
    }
    return result;
}

// The unit at `depth`, or -1 past the end (a string sorts before its
// extensions).
int unitAt(const UpperCasedEntries &entries, const SortKey &key, qsizetype depth)
{
    return depth < key.length ? entries.text[size_t(key.offset + depth)] : -1;
}

void insertionSortFrom(const UpperCasedEntries &entries, SortKey *first, SortKey *last,
                       qsizetype depth)
{
    auto tail = [&](const SortKey &key) { return entries.view(key).substr(size_t(depth)); };
    for (SortKey *i = first + 1; i < last; ++i) {
        for (SortKey *j = i; j > first && tail(*j) < tail(*(j - 1)); --j)
            std::swap(*j, *(j - 1));
    }
}

// Sorts keys that agree on their first `depth` units, one unit position at a
// time (three-way radix quicksort), so long shared prefixes, common in block
// lists, are read once per level rather than once per comparison.
void sortFrom(const UpperCasedEntries &entries, SortKey *first, SortKey *last, qsizetype depth)
{
    struct Range
    {
        SortKey *first;
        SortKey *last;
        qsizetype depth;
    };
    std::vector<Range> pending{{first, last, depth}};
    while (!pending.empty()) {
        auto [low, high, at] = pending.back();
        pending.pop_back();
        while (high - low > 1) {
            if (high - low < 12) {
                insertionSortFrom(entries, low, high, at);
                break;
            }
            const int a = unitAt(entries, *low, at);
            const int b = unitAt(entries, low[(high - low) / 2], at);
            const int c = unitAt(entries, *(high - 1), at);
            const int pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
            SortKey *less = low;
            SortKey *greater = high;
            for (SortKey *i = low; i < greater;) {
                const int unit = unitAt(entries, *i, at);
                if (unit < pivot)
                    std::swap(*less++, *i++);
                else if (unit > pivot)
                    std::swap(*i, *--greater);
                else
                    ++i;
            }
            if (less - low > 1)
                pending.push_back({low, less, at});
            if (high - greater > 1)
                pending.push_back({greater, high, at});
            if (pivot < 0)
                break; // the middle holds equal strings
            low = less;
            high = greater;
            ++at;
        }
    }
}

void sortByText(UpperCasedEntries &entries)
{
    std::vector<SortKey> &keys = entries.keys;
    std::sort(keys.begin(), keys.end(),
              [](const SortKey &a, const SortKey &b) { return a.head < b.head; });
    // Keys with equal heads agree wherever both have one of their first four
    // units; a head cannot tell "A" from "A" followed by NUL, so the run is
    // sorted from its shortest key's length when that is less than four.
    for (auto run = keys.begin(); run != keys.end();) {
        qsizetype agreed = 4;
        auto end = run;
        for (; end != keys.end() && end->head == run->head; ++end)
            agreed = std::min(agreed, end->length);
        if (end - run > 1)
            sortFrom(entries, &*run, &*run + (end - run), agreed);
        run = end;
    }
}

// A URL that contains an entry which starts with another entry contains that
// other entry too, so the longer one never changes an answer. Dropping such
// entries (and duplicates) leaves a list in which no entry is a prefix of
// another, which the tail search relies on.
std::vector<SortKey> withoutExtensions(const UpperCasedEntries &sorted)
{
    std::vector<SortKey> kept;
    for (const SortKey &key : sorted.keys) {
        if (!kept.empty() && sorted.view(key).starts_with(sorted.view(kept.back())))
            continue;
        kept.push_back(key);
    }
    return kept;
}

// The trie of the entries' prefixes in the order the sorted entries create
// its nodes (depth first, siblings by unit).
struct DepthFirstTrie
{
    std::vector<uint32_t> parent{0};
    std::vector<char16_t> label{0};
    std::vector<uint8_t> depth{0};
    std::vector<uint8_t> terminal{0};
    std::vector<uint32_t> tailBegin;   // per node at kDepth, in creation order
    std::vector<uint32_t> longEntries; // entry indices, sorted

    uint32_t addNode(uint32_t parentNode, char16_t unit, int nodeDepth)
    {
        parent.push_back(parentNode);
        label.push_back(unit);
        depth.push_back(uint8_t(nodeDepth));
        terminal.push_back(0);
        return uint32_t(parent.size() - 1);
    }
};

DepthFirstTrie buildPrefixTrie(const UpperCasedEntries &upper, const std::vector<SortKey> &kept)
{
    DepthFirstTrie trie;
    std::array<uint32_t, kDepth + 1> path{};
    std::u16string_view previous;
    for (const SortKey &key : kept) {
        const std::u16string_view entry = upper.view(key);
        const int depth = int(std::min<qsizetype>(key.length, kDepth));
        int common = 0;
        while (common < depth && size_t(common) < previous.size()
               && previous[common] == entry[common])
            ++common;
        for (int d = common + 1; d <= depth; ++d) {
            path[d] = trie.addNode(path[d - 1], entry[d - 1], d);
            if (d == kDepth)
                trie.tailBegin.push_back(uint32_t(trie.longEntries.size()));
        }
        if (key.length <= kDepth)
            trie.terminal[path[depth]] = 1;
        else
            trie.longEntries.push_back(key.index);
        previous = entry.substr(0, size_t(depth));
    }
    trie.tailBegin.push_back(uint32_t(trie.longEntries.size()));
    return trie;
}

} // namespace

UrlMatcher::UrlMatcher(const QStringList &entries)
    : entries_(entries)
{
    UpperCasedEntries upper = upperCaseNonEmpty(entries);
    sortByText(upper);
    const std::vector<SortKey> kept = withoutExtensions(upper);
    DepthFirstTrie trie = buildPrefixTrie(upper, kept);
    upper = {};
    longEntries_ = std::move(trie.longEntries);

    // Children per node, in unit order (the depth-first creation order).
    const size_t nodeCount = trie.parent.size();
    std::vector<uint32_t> childBegin(nodeCount + 1, 0);
    for (size_t n = 1; n < nodeCount; ++n)
        ++childBegin[trie.parent[n] + 1];
    for (size_t n = 0; n < nodeCount; ++n)
        childBegin[n + 1] += childBegin[n];
    std::vector<uint32_t> children(nodeCount > 0 ? nodeCount - 1 : 0);
    {
        std::vector<uint32_t> next(childBegin.begin(), childBegin.end() - 1);
        for (size_t n = 1; n < nodeCount; ++n)
            children[next[trie.parent[n]]++] = uint32_t(n);
    }
    auto childCount = [&](size_t n) { return childBegin[n + 1] - childBegin[n]; };
    auto isDeep = [&](size_t n) { return trie.depth[n] == kDepth; };

    std::vector<uint32_t> offset(nodeCount);
    size_t totalWords = 0;
    for (size_t n = 0; n < nodeCount; ++n) {
        offset[n] = uint32_t(totalWords);
        totalWords += recordWords(childCount(n), isDeep(n));
    }
    // Beyond some 300 million nodes the links would not fit; a list that
    // large would not fit in memory as strings in the first place.
    Q_ASSERT(totalWords <= kNodeMask);

    // The records. A link's match flag is final here where an entry ends at
    // the node itself; `linkTo` remembers where each link sits to add the
    // flag for entries that end as a suffix once failure links are known.
    words_.assign(totalWords, 0);
    std::vector<uint32_t> linkTo(nodeCount, 0);
    size_t deepNodes = 0;
    for (size_t n = 0; n < nodeCount; ++n) {
        uint32_t *record = words_.data() + offset[n];
        if (isDeep(n)) {
            record[2] = trie.tailBegin[deepNodes];
            record[3] = trie.tailBegin[deepNodes + 1];
            ++deepNodes;
            continue;
        }
        // Children carry upper-cased units, which never include the
        // lower-case ASCII letters, so a node has fewer than 0xFFFF of them.
        const uint32_t count = childCount(n);
        Q_ASSERT(count < 0xFFFF);
        storeHalf(record, 2, uint16_t(count));
        const uint32_t firstLink = offset[n] + 1 + labelWords(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t child = children[childBegin[n] + i];
            storeHalf(record, 3 + i, trie.label[child]);
            words_[firstLink + i] = offset[child] | (isDeep(child) ? kDeepBit : 0)
                                    | (trie.terminal[child] ? kMatchBit : 0);
            linkTo[child] = firstLink + i;
        }
    }
    childBegin = {};
    children = {};
    // Final already: a node below the root fails back to the root, which
    // matches nothing.
    for (char16_t unit = 0; unit < 128; ++unit)
        rootAscii_[unit] = childOf(0, unit);

    // Failure links, shallower nodes first: a node's failure link and match
    // flag depend only on shallower nodes. Gathering what each node needs in
    // that order first keeps the pass below from sweeping the depth-first
    // arrays once per depth.
    struct Pending
    {
        uint32_t parentRecord;
        uint32_t record;
        uint32_t link;
        char16_t unit;
    };
    std::vector<Pending> byDepth(nodeCount);
    {
        std::array<uint32_t, kDepth + 2> next{};
        for (uint8_t d : trie.depth)
            ++next[d + 1];
        for (int d = 1; d <= kDepth + 1; ++d)
            next[d] += next[d - 1];
        for (size_t n = 1; n < nodeCount; ++n) {
            // The root's record is at 0, so parentRecord 0 means the root.
            byDepth[next[trie.depth[n]]++] = {offset[trie.parent[n]], offset[n], linkTo[n],
                                              trie.label[n]};
        }
    }
    trie = {};
    offset = {};
    linkTo = {};
    // The depth-first pass above left the root's slot (index 0) unused.
    constexpr size_t kLookAhead = 16;
    for (size_t i = 1; i < nodeCount; ++i) {
        // A node's parent lies close to the previous node's, but the parent's
        // failure link may lead anywhere; fetch ahead what a later node needs.
        if (i + kLookAhead < nodeCount && byDepth[i + kLookAhead].parentRecord != 0) {
            __builtin_prefetch(words_.data()
                               + (words_[byDepth[i + kLookAhead].parentRecord] & kNodeMask));
        }
        const Pending &node = byDepth[i];
        const uint32_t fail =
            node.parentRecord == 0 ? 0 : nextState(words_[node.parentRecord], node.unit);
        words_[node.record] = fail;
        if (fail & kMatchBit)
            words_[node.link] |= kMatchBit;
    }
}

uint32_t UrlMatcher::childOf(uint32_t node, char16_t unit) const
{
    const uint32_t *record = words_.data() + node;
    const uint32_t count = loadHalf(record, 2);
    const uint32_t *links = record + 1 + labelWords(count);
    if (count <= 8) {
        for (uint32_t i = 0; i < count; ++i) {
            if (loadHalf(record, 3 + i) == unit)
                return links[i];
        }
        return 0;
    }
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t middle = (low + high) / 2;
        const uint16_t label = loadHalf(record, 3 + middle);
        if (label == unit)
            return links[middle];
        if (label < unit)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}

uint32_t UrlMatcher::nextState(uint32_t state, char16_t unit) const
{
    for (;;) {
        const uint32_t node = state & kNodeMask;
        if (node == 0)
            return unit < 128 ? rootAscii_[unit] : childOf(0, unit);
        if (const uint32_t child = childOf(node, unit))
            return child;
        state = words_[node];
    }
}

// `text` starts where the deep node's prefix was found; it and every long
// entry of the node agree on their first kPrefixDepth units.
bool UrlMatcher::longEntryStartsAt(uint32_t deepNode, const char16_t *text,
                                   qsizetype length) const
{
    const char16_t *upper = unitUpperCaseTable();
    uint32_t low = words_[deepNode + 2];
    uint32_t high = words_[deepNode + 3];
    // The entries are sorted and none is a prefix of another, so the one
    // that may start the text is the last entry not greater than the text.
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const QString &entry = entries_.at(longEntries_[middle]);
        const auto *units = reinterpret_cast<const char16_t *>(entry.constData());
        const qsizetype size = entry.size();
        qsizetype i = kPrefixDepth;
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

bool UrlMatcher::matches(QStringView url) const
{
    if (words_.size() <= 2)
        return false;
    const char16_t *upper = unitUpperCaseTable();
    QVarLengthArray<char16_t, 512> text(url.size());
    const char16_t *in = url.utf16();
    for (qsizetype i = 0; i < url.size(); ++i)
        text[i] = upper[in[i]];

    uint32_t state = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        state = nextState(state, text[i]);
        if (state & kMatchBit)
            return true;
        const uint32_t node = state & kNodeMask;
        // The scan is bound by memory latency: start fetching the node the
        // next unit will fall back to while the node itself is searched.
        __builtin_prefetch(words_.data() + (words_[node] & kNodeMask));
        if (state & kDeepBit) {
            const qsizetype start = i + 1 - kPrefixDepth;
            if (longEntryStartsAt(node, text.data() + start, text.size() - start))
                return true;
        }
    }
    return false;
}

std::size_t UrlMatcher::memoryBytes() const
{
    return sizeof(*this) + words_.capacity() * sizeof(uint32_t)
           + longEntries_.capacity() * sizeof(uint32_t);
}
