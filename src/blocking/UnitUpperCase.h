#pragma once

#include <QString>
#include <QStringView>

// Block-list fragments are compared without regard to case by upper-casing
// both sides one UTF-16 code unit at a time with the simple Unicode mapping:
// no normalisation, no length change (so "ß" stays "ß"), and the halves of a
// surrogate pair are left alone. The plain scan and the prepared matcher both
// use this one mapping, so their answers cannot drift apart.

// A table of 65536 entries: the upper-case unit for every UTF-16 unit.
const char16_t *unitUpperCaseTable();

inline char16_t upperCaseUnit(char16_t unit)
{
    return unitUpperCaseTable()[unit];
}

QString upperCaseUnits(QStringView text);
