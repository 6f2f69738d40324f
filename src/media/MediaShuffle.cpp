#include "media/MediaShuffle.h"

#include <QRandomGenerator>

void randomizer(int maxValue, QList<int> &values, QRandomGenerator &random)
{
    const int n = maxValue + 1;
    values.clear();
    if (n <= 0)
        return;
    // Fisher and Yates, inside out: entry i goes to a uniformly drawn place
    // among the first i + 1, and whatever stood there moves to the end.
    values.resize(n);
    for (int i = 0; i < n; ++i) {
        const int j = int(random.bounded(i + 1));
        values[i] = values[j];
        values[j] = i;
    }
}

QStringList fillNewList(const QList<int> &values, const QStringList &nList)
{
    QStringList shuffled;
    shuffled.reserve(values.size());
    for (int index : values)
        shuffled.append(nList.at(index));
    return shuffled;
}
