#pragma once

#include <QStringList>
#include <QStringView>

// The straightforward scan: upper-case the URL and every entry, then look
// for each entry in turn. Its cost grows with the list, so the browser does
// not use it while browsing; it is the yardstick the prepared matcher is
// checked and measured against. An absent list (nullptr) matches nothing.
bool plainScanMatches(const QStringList *entries, QStringView url);
