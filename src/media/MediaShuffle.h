#pragma once

#include <QList>
#include <QStringList>

class QRandomGenerator;

// The media list's shuffle in its two steps. `randomizer` fills `values` with
// a random permutation of 0 .. maxValue by rejection: it draws uniformly from
// the whole range and keeps a draw only when it has not turned up before, so
// every permutation is equally likely. Lists are short, so the extra draws
// (about n times the n-th harmonic number) cost nothing that matters.
void randomizer(int maxValue, QList<int> &values, QRandomGenerator &random);

// The k-th entry of the result is nList[values[k]].
QStringList fillNewList(const QList<int> &values, const QStringList &nList);
