#include "media/MediaListBox.h"

#include "look/ImageListIcons.h"
#include "look/OwnerDrawRows.h"

#include <QDropEvent>
#include <algorithm>

MediaListBox::MediaListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    ImageList1 = ImageListIcons::icons(ImageListIcons::List::MediaList);
    installOwnerDrawRows(this, TOwnerDrawRowDelegate::Kind::Media, ITEM_HEIGHT)->setPictures(ImageList1);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

QStringList MediaListBox::entries() const
{
    QStringList out;
    out.reserve(count());
    for (int row = 0; row < count(); ++row)
        out.append(item(row)->text());
    return out;
}

void MediaListBox::setEntries(const QStringList &entries)
{
    setUpdatesEnabled(false);
    clear();
    addItems(entries);
    setUpdatesEnabled(true);
}

QList<int> MediaListBox::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MediaListBox::startDrag(Qt::DropActions)
{
    // Offered as a copy only: a move would make the view delete the dragged
    // rows after the drop has already rearranged them.
    QListWidget::startDrag(Qt::CopyAction);
}

void MediaListBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MediaListBox::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MediaListBox::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    const int target = indexAt(event->position().toPoint()).row();
    if (onDrop)
        onDrop(target);
}
