#include "look/OwnerDrawRows.h"

#include "look/DrawGradient.h"
#include "look/IconPainting.h"
#include "look/MediaRowIcon.h"
#include "look/OwnerDrawPalette.h"
#include "look/PathEllipsis.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

using namespace OwnerDrawPalette;

namespace {

constexpr qreal CORNER_RADIUS = 2.5; // quarter ellipses of 5 by 5 pixels
constexpr int MEDIA_PICTURE_SIZE = 22;

// A rectangle from left/top to an exclusive right/bottom.
QRect span(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// The selection of a row: clipped to a rounded `clip`, the list gradient over
// the row and a rounded outline, drawn inside the clip, over `outline`.
void selectionHighlight(QPainter &canvas, const QRect &row, const QRect &clip, const QRect &outline)
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    path.addRoundedRect(clip, CORNER_RADIUS, CORNER_RADIUS);
    canvas.setClipPath(path, Qt::IntersectClip);
    DrawGradient(canvas, row, false, LIST_RAMP);
    canvas.setPen(LIST_SELECTION_OUTLINE_COLOR);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(outline.adjusted(0, 0, -1, -1), CORNER_RADIUS, CORNER_RADIUS);
    canvas.restore();
}

void drawRowText(QPainter &canvas, const OwnerDrawRow &row, const QRect &box, const QColor &colour,
                 bool shortenAsPath)
{
    canvas.save();
    canvas.setFont(row.font);
    canvas.setPen(colour);
    const QString text = shortenAsPath ? pathEllipsis(row.text, QFontMetrics(row.font), box.width()) : row.text;
    canvas.setClipRect(box, Qt::IntersectClip);
    canvas.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    canvas.restore();
}

// The ad-block and extension lists' rows.
void drawEntryRow(QPainter &canvas, const OwnerDrawRow &row)
{
    const QRect &r = row.rect;
    const int R = r.left() + r.width();
    const int B = r.top() + r.height();
    if (row.selected)
        selectionHighlight(canvas, r, r, span(r.left(), r.top(), R - 1, B - 1));
    else
        canvas.fillRect(r, row.background);
    drawRowText(canvas, row, span(r.left() + 4, r.top() + 1, R, B), RICHMENU_FONT_COLOR, true);
}

} // namespace

void lstMediaDrawItem(QPainter &canvas, const OwnerDrawRow &row, const QIcon &picture)
{
    const QRect &r = row.rect;
    const int R = r.left() + r.width();
    const int B = r.top() + r.height();
    if (row.selected)
        selectionHighlight(canvas, r, span(r.left() + 1, r.top(), R, B), span(r.left() - 1, r.top() - 1, R, B));
    else
        canvas.fillRect(r, row.background);
    // The pictures are transparent where they are blank, so the gradient shows through.
    paintIcon(canvas, picture, QRect(r.left() + 7, r.top() + 4, MEDIA_PICTURE_SIZE, MEDIA_PICTURE_SIZE));
    drawRowText(canvas, row, span(r.left() + 40, r.top() + 4, R, B),
                row.selected ? RICHMENU_FONT_COLOR : row.textColour, true);
}

void lstURLsDrawItem(QPainter &canvas, const OwnerDrawRow &row)
{
    drawEntryRow(canvas, row);
}

void lstExtensionsDrawItem(QPainter &canvas, const OwnerDrawRow &row)
{
    drawEntryRow(canvas, row);
}

void lstAdUrlsDrawItem(QPainter &canvas, const OwnerDrawRow &row)
{
    const QRect &r = row.rect;
    const int R = r.left() + r.width();
    const int B = r.top() + r.height();
    if (row.selected)
        selectionHighlight(canvas, r, span(r.left(), r.top(), R + 1, B + 1), r);
    else
        canvas.fillRect(r, row.background);
    drawRowText(canvas, row, span(r.left() + 3, r.top() + 2, R, B), RICHMENU_FONT_COLOR, false);
}

TOwnerDrawRowDelegate::TOwnerDrawRowDelegate(Kind kind, int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
    , m_rowHeight(rowHeight)
{
}

void TOwnerDrawRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    OwnerDrawRow row;
    row.rect = option.rect;
    row.selected = option.state & QStyle::State_Selected;
    row.text = index.data(Qt::DisplayRole).toString();
    row.font = option.font;
    row.background = option.palette.color(QPalette::Base);
    row.textColour = option.palette.color(QPalette::Text);
    switch (m_kind) {
    case Kind::Media:
        lstMediaDrawItem(*painter, row, m_pictures.value(mediaIconIndex(row.text)));
        break;
    case Kind::Entries:
        lstURLsDrawItem(*painter, row);
        break;
    case Kind::AdUrls:
        lstAdUrlsDrawItem(*painter, row);
        break;
    }
}

QSize TOwnerDrawRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Rows are as wide as the list: long texts are shortened, never scrolled.
    return {1, m_rowHeight};
}

TOwnerDrawRowDelegate *installOwnerDrawRows(QListWidget *list, TOwnerDrawRowDelegate::Kind kind, int rowHeight)
{
    auto *delegate = new TOwnerDrawRowDelegate(kind, rowHeight, list);
    list->setItemDelegate(delegate);
    list->setUniformItemSizes(true);
    return delegate;
}
