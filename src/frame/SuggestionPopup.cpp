/*
 * Shows address suggestions as a floating list sized from its row count, keeps a current row that
 * keys move and the mouse follows, and paints each row by turning its kind and match ranges into a
 * SuggestionRowLook for drawSuggestionRow. Clicks come back as rowClicked with the row index.
 */
#include "frame/SuggestionPopup.h"

#include "look/OwnerDrawPalette.h"
#include "look/SuggestionRows.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int BORDER = 1;

SuggestionPicture pictureOf(SuggestionKind kind)
{
    switch (kind) {
    case SuggestionKind::History: return SuggestionPicture::History;
    case SuggestionKind::Bookmark: return SuggestionPicture::Bookmark;
    case SuggestionKind::OpenTab: return SuggestionPicture::SwitchToTab;
    case SuggestionKind::ClosedTab: return SuggestionPicture::ClosedTab;
    case SuggestionKind::Search: return SuggestionPicture::Search;
    case SuggestionKind::Address: return SuggestionPicture::Address;
    }
    return SuggestionPicture::History;
}

QList<BoldRange> boldOf(const QList<TextRange> &ranges)
{
    QList<BoldRange> bold;
    for (const TextRange &range : ranges)
        bold.append({range.start, range.length});
    return bold;
}

// Rows of these two kinds get no address text or address bold in paintEvent.
bool showsAddress(SuggestionKind kind)
{
    return kind != SuggestionKind::Search && kind != SuggestionKind::Address;
}

} // namespace

QString suggestionNote(const SuggestionRow &row)
{
    switch (row.kind) {
    case SuggestionKind::OpenTab: return QStringLiteral("Switch to tab");
    case SuggestionKind::ClosedTab: return QStringLiteral("Reopen closed tab");
    case SuggestionKind::Bookmark: return QStringLiteral("Bookmark");
    case SuggestionKind::History:
        // Nothing in the row shows why it is there otherwise.
        return row.foundInPageText ? QStringLiteral("Found in page text") : QString();
    default: return {};
    }
}

SuggestionPopup::SuggestionPopup(QWidget *host)
    : QFrame(host, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("SuggestionPopup"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Needed for mouseMoveEvent to arrive with no button held, so hovering moves the current row.
    setMouseTracking(true);
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(15);
    setFont(f);
}

void SuggestionPopup::showRows(const QList<SuggestionRow> &rows, QWidget *anchor)
{
    m_rows = rows;
    m_current = -1;
    placeUnder(anchor);
    update();
    show();
    raise();
}

void SuggestionPopup::placeUnder(QWidget *anchor)
{
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // One row height per row plus the top and bottom border: three rows give 3 ×
    // SUGGESTION_ROW_HEIGHT + 2.
    setGeometry(below.x(), below.y(), anchor->width(),
                int(m_rows.size()) * SUGGESTION_ROW_HEIGHT + 2 * BORDER);
}

void SuggestionPopup::setCurrentRow(int row)
{
    // Anything outside 0..rows-1 means no row; an unchanged row skips the repaint.
    const int next = (row >= 0 && row < m_rows.size()) ? row : -1;
    if (next == m_current)
        return;
    m_current = next;
    update();
}

void SuggestionPopup::moveCurrentRow(int steps)
{
    // "No row" sits between the last row and the first.
    const int places = int(m_rows.size()) + 1;
    if (places <= 1)
        return;
    // Adding places keeps the sum non-negative when steps is negative. With 3 rows (4 places):
    // from no row, 1 step gives position 1, row 0; from row 2, 1 step gives 0, no row; from no
    // row, -1 gives 3, row 2.
    const int position = (m_current + 1 + steps % places + places) % places;
    setCurrentRow(position - 1);
}

QRect SuggestionPopup::rowRect(int row) const
{
    return QRect(BORDER, BORDER + row * SUGGESTION_ROW_HEIGHT, width() - 2 * BORDER, SUGGESTION_ROW_HEIGHT);
}

int SuggestionPopup::rowAt(const QPoint &pos) const
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (rowRect(row).contains(pos))
            return row;
    return -1;
}

void SuggestionPopup::prepare()
{
    if (isVisible())
        return;
    // The real rows are kept aside and put back after the sample render, so a list shown later is
    // untouched.
    const QList<SuggestionRow> rows = m_rows;
    m_rows.clear();
    for (SuggestionKind kind : {SuggestionKind::History, SuggestionKind::Bookmark, SuggestionKind::OpenTab,
                                SuggestionKind::ClosedTab, SuggestionKind::Search, SuggestionKind::Address}) {
        SuggestionRow row;
        row.kind = kind;
        row.title = QStringLiteral("The quick brown fox jumps over the lazy dog - PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS");
        row.url = QStringLiteral("https://www.example.com/0123456789/jumps-over_the.lazy?dog=1&fox=2#q%20z");
        // Every glyph plain and bold.
        if (m_rows.size() % 2 == 0) {
            // Rows 0, 2 and 4 are bold over their whole title and address; rows 1, 3 and 5 stay
            // plain.
            row.titleMatches = {{0, row.title.size()}};
            row.urlMatches = {{0, row.url.size()}};
        }
        m_rows << row;
    }
    // Rendered at the popup's current size into an image that is then dropped; only what painting
    // loads matters.
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    render(&canvas);
    m_rows = rows;
}

void SuggestionPopup::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), OwnerDrawPalette::RICHMENU_ITEM_BACKGROUND_COLOR);
    for (int i = 0; i < m_rows.size(); ++i) {
        const SuggestionRow &row = m_rows[i];
        SuggestionRowLook look;
        look.rect = rowRect(i);
        look.selected = i == m_current;
        look.picture = pictureOf(row.kind);
        look.title = row.title;
        look.titleBold = boldOf(row.titleMatches);
        if (showsAddress(row.kind)) {
            look.address = row.url.left(AddressSuggestions::SHOWN_LENGTH);
            look.addressBold = boldOf(row.urlMatches);
        }
        look.note = suggestionNote(row);
        look.font = font();
        canvas.save();
        // The clip keeps a long title or address from drawing into the next row.
        canvas.setClipRect(look.rect);
        drawSuggestionRow(canvas, look);
        canvas.restore();
    }
    canvas.setPen(OwnerDrawPalette::RICHMENU_SEPARATOR_LINE_COLOR);
    // Shrunk by one pixel so the outline's right and bottom edges fall inside the widget.
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SuggestionPopup::mouseMoveEvent(QMouseEvent *event)
{
    setCurrentRow(rowAt(event->position().toPoint()));
}

void SuggestionPopup::mouseReleaseEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    if (row < 0)
        return;
    // A middle click always opens a new tab, a left click only with Ctrl held; other buttons emit
    // nothing.
    const bool newTab = event->button() == Qt::MiddleButton
                        || event->modifiers().testFlag(Qt::ControlModifier);
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)
        Q_EMIT rowClicked(row, newTab);
}
