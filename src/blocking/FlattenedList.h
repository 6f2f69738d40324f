#pragma once

#include <QStringList>

// Earlier versions of the browser put EasyList and EasyPrivacy into the
// user's block list, flattened into plain fragments. Such a list is
// recognised so that the user can be offered the move to the subscriptions,
// which read those lists with their real meaning.
struct FlattenedListCheck
{
    bool recognised = false;
    int flattenedEntries = 0; // entries that came from the flattening
    QStringList ownEntries;   // the others, in file order: what the user added
};

// `flattened` is the flattening of the lists as this build knows it. A list
// is recognised when at least `kMinFlattenedEntries` of its entries, and
// most of them, are flattened entries: a list of a few hundred entries the
// user gathered is never taken for one.
FlattenedListCheck checkFlattenedList(const QStringList &entries, const QStringList &flattened);

inline constexpr int kMinFlattenedEntries = 1000;
