#pragma once

#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

class QListWidget;

// The rows of the browser's owner-drawn lists: a selected row gets a rounded
// highlight filled with the list gradient and a thin grey outline; each row
// shows its text on one line. Media rows add a picture chosen by the file
// extension in the entry.
struct OwnerDrawRow
{
    QRect rect;
    bool selected = false;
    QString text;
    QFont font;
    QColor background; // the list's own background
    QColor textColour; // the list's own text colour
};

// The media list's row (lstMedia), with `picture` at its left.
void lstMediaDrawItem(QPainter &canvas, const OwnerDrawRow &row, const QIcon &picture);
// The ad-block dialog's lists (lstURLs, lstWLURLs) and the extension list.
void lstURLsDrawItem(QPainter &canvas, const OwnerDrawRow &row);
void lstExtensionsDrawItem(QPainter &canvas, const OwnerDrawRow &row);
// The let-through requests of the frame's side panel (lstAdUrls).
void lstAdUrlsDrawItem(QPainter &canvas, const OwnerDrawRow &row);

// A list delegate that draws rows of one kind at a fixed height.
class TOwnerDrawRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Kind { Media, Entries, AdUrls };

    TOwnerDrawRowDelegate(Kind kind, int rowHeight, QObject *parent = nullptr);

    // The media list's pictures, indexed as mediaIconIndex() chooses.
    void setPictures(const QList<QIcon> &pictures) { m_pictures = pictures; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Kind m_kind;
    int m_rowHeight;
    QList<QIcon> m_pictures;
};

// Makes `list` draw its rows the owner-drawn way at `rowHeight` pixels.
TOwnerDrawRowDelegate *installOwnerDrawRows(QListWidget *list, TOwnerDrawRowDelegate::Kind kind, int rowHeight);
