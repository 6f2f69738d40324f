#include "dialogs/BlockListBox.h"

#include "look/OwnerDrawRows.h"

#include <algorithm>

TBlockListBox::TBlockListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Real lists run to hundreds of thousands of rows: equal heights let the
    // view skip measuring every one of them.
    setUniformItemSizes(true);
    installOwnerDrawRows(this, TOwnerDrawRowDelegate::Kind::Entries, ITEM_HEIGHT);
}

bool TBlockListBox::lessThan(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void TBlockListBox::setEntries(const QStringList &entries)
{
    QStringList sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), lessThan);
    clear();
    addItems(sorted);
}

int TBlockListBox::addEntry(const QString &entry)
{
    // After every row that does not sort behind the new one, so an entry
    // typed twice lands right below its twin.
    int lo = 0;
    int hi = count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (lessThan(entry, item(mid)->text()))
            hi = mid;
        else
            lo = mid + 1;
    }
    insertItem(lo, entry);
    return lo;
}

QStringList TBlockListBox::entries() const
{
    QStringList result;
    result.reserve(count());
    for (int i = 0; i < count(); ++i)
        result.append(item(i)->text());
    return result;
}
