#include "media/MediaShuffle.h"

#include <QRandomGenerator>

void randomizer(int maxValue, QList<int> &values, QRandomGenerator &random)
{
    const int n = maxValue + 1;
    values.clear();
    if (n <= 0)
        return;
    values.reserve(n);
    while (values.size() < n) {
        const int r = int(random.bounded(n));
        if (!values.contains(r))
            values.append(r);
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
