#pragma once

#include <QList>

// Where the selected rows of the media list go when they are dropped on the
// list. The selected rows keep their order and stay together:
// - dropped on a row above all of them: directly before that row;
// - dropped on a row at or below all of them: directly after that row (a
//   selected target keeps the block ending where that row was, so a single
//   row dropped on itself stays put);
// - dropped on a row inside the span of the selection: directly after that
//   row when it is not selected, else where the rows before it end;
// - dropped where no row is (target -1 or past the end): at the end.
// No row is lost or duplicated.
struct MediaDrop
{
    QList<int> order;      // new row k shows old row order[k]
    int firstSelected = -1; // the moved block starts here
    int selectedCount = 0;
};

MediaDrop mediaDrop(int count, QList<int> selectedRows, int target);
