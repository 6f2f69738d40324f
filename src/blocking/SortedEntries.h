#pragma once

#include <QStringList>

#include <cstdint>
#include <string_view>
#include <vector>

// A list's non-empty entries upper-cased (UnitUpperCase.h) into one shared
// buffer and put in the order of their upper-cased text.
struct SortedEntries
{
    struct Key
    {
        uint64_t head; // the first four units, packed, so most comparisons stay here
        qsizetype offset;
        qsizetype length;
        uint32_t index; // into the original list
    };

    std::vector<char16_t> text;
    std::vector<Key> keys;

    std::u16string_view view(const Key &key) const
    {
        return {text.data() + key.offset, size_t(key.length)};
    }
};

SortedEntries sortUpperCased(const QStringList &entries);

// A URL that contains an entry which starts with another entry contains that
// other entry too, so the longer one never changes an answer. Dropping such
// entries (and duplicates) leaves a list in which no entry is a prefix of
// another.
std::vector<SortedEntries::Key> withoutExtensions(const SortedEntries &sorted);
