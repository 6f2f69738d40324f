#include "blocking/PlainScan.h"

#include "blocking/UnitUpperCase.h"

bool plainScanMatches(const QStringList *entries, QStringView url)
{
    if (!entries)
        return false;
    for (const QString &entry : *entries) {
        const QString upperUrl = upperCaseUnits(url);
        const QString upperEntry = upperCaseUnits(entry);
        if (!upperEntry.isEmpty() && upperUrl.contains(upperEntry))
            return true;
    }
    return false;
}
