#include "blocking/FlattenedList.h"

#include <QSet>

FlattenedListCheck checkFlattenedList(const QStringList &entries, const QStringList &flattened)
{
    FlattenedListCheck check;
    if (entries.size() < kMinFlattenedEntries || flattened.isEmpty())
        return check;
    const QSet<QString> known(flattened.begin(), flattened.end());
    for (const QString &entry : entries) {
        if (known.contains(entry))
            ++check.flattenedEntries;
        else
            check.ownEntries << entry;
    }
    // Debian's lists change between releases, so an older flattening matches
    // this one only in large part.
    check.recognised = check.flattenedEntries >= kMinFlattenedEntries
                       && check.flattenedEntries * 2 > entries.size();
    if (!check.recognised)
        check.ownEntries.clear();
    return check;
}
