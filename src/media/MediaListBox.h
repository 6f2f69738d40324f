#pragma once

#include <QIcon>
#include <QListWidget>
#include <QStringList>
#include <functional>

// The media list: rows of 31 pixels, several rows selectable with Shift and
// Ctrl, and rows that can be dragged to another place in the same list. A
// drop moves nothing by itself; it reports the row under the pointer (-1 for
// none) to `onDrop`, which rearranges the rows.
class MediaListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int ITEM_HEIGHT = 31;

    explicit MediaListBox(QWidget *parent = nullptr);

    QStringList entries() const;
    void setEntries(const QStringList &entries);
    QList<int> selectedRows() const;

    std::function<void(int targetRow)> onDrop;

    // The file pictures of the rows, by mediaIconIndex(), 22 × 22.
    QList<QIcon> ImageList1;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
