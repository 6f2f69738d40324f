#pragma once

#include <QList>
#include <QStringList>

class QRandomGenerator;

// The media list's shuffle in its two steps. `randomizer` fills `values` with
// a random permutation of 0 .. maxValue, every permutation equally likely, in
// one draw per entry: list files may hold hundreds of thousands of entries.
void randomizer(int maxValue, QList<int> &values, QRandomGenerator &random);

// The k-th entry of the result is nList[values[k]].
QStringList fillNewList(const QList<int> &values, const QStringList &nList);
