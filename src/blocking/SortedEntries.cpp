#include "blocking/SortedEntries.h"

#include "blocking/UnitUpperCase.h"

#include <algorithm>

namespace {

using Key = SortedEntries::Key;

uint64_t packHead(const char16_t *units, qsizetype length)
{
    // Missing units count as 0, which keeps the packed order consistent with
    // the lexicographic one: a shorter string sorts before its extensions.
    uint64_t head = 0;
    for (int i = 0; i < 4; ++i)
        head = (head << 16) | (i < length ? units[i] : 0);
    return head;
}

SortedEntries upperCaseNonEmpty(const QStringList &entries)
{
    const char16_t *upper = unitUpperCaseTable();
    SortedEntries result;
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
int unitAt(const SortedEntries &entries, const Key &key, qsizetype depth)
{
    return depth < key.length ? entries.text[size_t(key.offset + depth)] : -1;
}

void insertionSortFrom(const SortedEntries &entries, Key *first, Key *last,
                       qsizetype depth)
{
    auto tail = [&](const Key &key) { return entries.view(key).substr(size_t(depth)); };
    for (Key *i = first + 1; i < last; ++i) {
        for (Key *j = i; j > first && tail(*j) < tail(*(j - 1)); --j)
            std::swap(*j, *(j - 1));
    }
}

// Sorts keys that agree on their first `depth` units, one unit position at a
// time (three-way radix quicksort), so long shared prefixes, common in block
// lists, are read once per level rather than once per comparison.
void sortFrom(const SortedEntries &entries, Key *first, Key *last, qsizetype depth)
{
    struct Range
    {
        Key *first;
        Key *last;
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
            Key *less = low;
            Key *greater = high;
            for (Key *i = low; i < greater;) {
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

void sortByText(SortedEntries &entries)
{
    std::vector<Key> &keys = entries.keys;
    std::sort(keys.begin(), keys.end(),
              [](const Key &a, const Key &b) { return a.head < b.head; });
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

} // namespace

SortedEntries sortUpperCased(const QStringList &entries)
{
    SortedEntries sorted = upperCaseNonEmpty(entries);
    sortByText(sorted);
    return sorted;
}

std::vector<Key> withoutExtensions(const SortedEntries &sorted)
{
    std::vector<Key> kept;
    for (const Key &key : sorted.keys) {
        if (!kept.empty() && sorted.view(key).starts_with(sorted.view(kept.back())))
            continue;
        kept.push_back(key);
    }
    return kept;
}

