#include "media/MediaReorder.h"

#include <algorithm>

MediaDrop mediaDrop(int count, QList<int> selectedRows, int target)
{
    std::sort(selectedRows.begin(), selectedRows.end());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    selectedRows.erase(std::remove_if(selectedRows.begin(), selectedRows.end(),
                                      [count](int row) { return row < 0 || row >= count; }),
                       selectedRows.end());

    MediaDrop drop;
    QList<int> rest;
    for (int row = 0; row < count; ++row)
        if (!std::binary_search(selectedRows.begin(), selectedRows.end(), row))
            rest.append(row);

    int insertAt = int(rest.size());
    if (!selectedRows.isEmpty() && target >= 0 && target < count) {
        const bool targetSelected =
            std::binary_search(selectedRows.begin(), selectedRows.end(), target);
        // Unselected rows before the target stay before the block.
        insertAt = int(std::count_if(rest.begin(), rest.end(), [target](int row) { return row < target; }));
        if (!targetSelected && selectedRows.first() < target)
            ++insertAt; // dragged downwards: after the target
    }

    drop.order = rest.mid(0, insertAt);
    drop.order += selectedRows;
    drop.order += rest.mid(insertAt);
    drop.firstSelected = selectedRows.isEmpty() ? -1 : insertAt;
    drop.selectedCount = int(selectedRows.size());
    return drop;
}
