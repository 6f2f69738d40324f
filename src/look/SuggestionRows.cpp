/*
 * Paints one suggestion row: a selection highlight or a plain background, a themed picture, a note
 * at the right edge, then a title and an address drawn run by run in plain and bold.
 * drawSuggestionRow lays the row out left to right after it keeps room for the note, and
 * drawTextWithBoldParts splits each text with runsOf and clips the runs to the columns left.
 */
#include "look/SuggestionRows.h"

#include "look/DrawGradient.h"
#include "look/IconPainting.h"
#include "look/OwnerDrawPalette.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

using namespace OwnerDrawPalette;

namespace {

constexpr qreal CORNER_RADIUS = 2.5;
constexpr int PICTURE_SIZE = 20;
constexpr int PADDING = 8;
const QColor ADDRESS_COLOUR(0x4A, 0x6E, 0x9A);
const QColor NOTE_COLOUR(0x64, 0x64, 0x64);
const QString SEPARATOR = QStringLiteral(" \u2013 ");

void drawSelection(QPainter &canvas, const QRect &r)
{
    canvas.save();
    QPainterPath path;
    // The clip is inset 1 px on each side, and the outline is pulled in further so that the 1-px
    // pen stays inside the row.
    path.addRoundedRect(r.adjusted(1, 0, -1, 0), CORNER_RADIUS, CORNER_RADIUS);
    canvas.setClipPath(path, Qt::IntersectClip);
    DrawGradient(canvas, r, false, LIST_RAMP);
    canvas.setPen(LIST_SELECTION_OUTLINE_COLOR);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(r.adjusted(1, 0, -2, -1), CORNER_RADIUS, CORNER_RADIUS);
    canvas.restore();
}

// The text cut into runs that alternate between plain and bold.
struct Run
{
    QString text;
    bool bold;
};

QList<Run> runsOf(const QString &text, const QList<BoldRange> &bold)
{
    QList<Run> runs;
    qsizetype at = 0;
    for (const BoldRange &range : bold) {
        // Ranges must come in ascending order. Each one is clamped to start no earlier than the
        // previous end and to end within the text, so any overlap or overrun is dropped. For
        // example, "github" with {0, 3} gives bold "git" and then plain "hub".
        const qsizetype start = qBound<qsizetype>(at, range.start, text.size());
        const qsizetype end = qBound<qsizetype>(start, range.start + range.length, text.size());
        if (start > at)
            runs.append({text.mid(at, start - at), false});
        if (end > start)
            runs.append({text.mid(start, end - start), true});
        at = end;
    }
    if (at < text.size())
        runs.append({text.mid(at), false});
    return runs;
}

} // namespace

QString suggestionIconName(SuggestionPicture picture)
{
    switch (picture) {
    case SuggestionPicture::History: return QStringLiteral("view-history");
    case SuggestionPicture::Bookmark: return QStringLiteral("bookmarks");
    case SuggestionPicture::SwitchToTab: return QStringLiteral("go-jump");
    case SuggestionPicture::ClosedTab: return QStringLiteral("edit-undo");
    case SuggestionPicture::Search: return QStringLiteral("edit-find");
    case SuggestionPicture::Address: return QStringLiteral("globe");
    }
    // Reached only for a value outside the listed kinds; the empty name gives no theme icon.
    return {};
}

QStringList suggestionIconNames()
{
    QStringList names;
    for (SuggestionPicture picture :
         {SuggestionPicture::History, SuggestionPicture::Bookmark, SuggestionPicture::SwitchToTab,
          SuggestionPicture::ClosedTab, SuggestionPicture::Search, SuggestionPicture::Address})
        names << suggestionIconName(picture);
    return names;
}

int drawTextWithBoldParts(QPainter &canvas, const QString &text, const QList<BoldRange> &bold,
                          const QFont &font, int left, int right, int baseline)
{
    QFont boldFont = font;
    boldFont.setBold(true);
    int x = left;
    canvas.save();
    // Only the columns matter; the row's own clip limits the height.
    constexpr int TALL = 1 << 20;
    canvas.setClipRect(QRect(left, -TALL, right - left, 2 * TALL), Qt::IntersectClip);
    for (const Run &run : runsOf(text, bold)) {
        // Runs after x reaches right are skipped, and a run that crosses right is cut off by the
        // clip.
        if (x >= right)
            break;
        const QFont &runFont = run.bold ? boldFont : font;
        canvas.setFont(runFont);
        canvas.drawText(QPoint(x, baseline), run.text);
        x += QFontMetrics(runFont).horizontalAdvance(run.text);
    }
    canvas.restore();
    // The result is capped at right, so a caller sees x >= right exactly when the text has filled
    // its room.
    return qMin(x, right);
}

void drawSuggestionRow(QPainter &canvas, const SuggestionRowLook &row)
{
    const QRect &r = row.rect;
    if (row.selected)
        drawSelection(canvas, r);
    else
        canvas.fillRect(r, RICHMENU_ITEM_BACKGROUND_COLOR);

    const QRect pictureBox(r.left() + PADDING, r.top() + (r.height() - PICTURE_SIZE) / 2, PICTURE_SIZE,
                           PICTURE_SIZE);
    paintIcon(canvas, QIcon::fromTheme(suggestionIconName(row.picture)), pictureBox);

    const QFontMetrics metrics(row.font);
    // Centres the text between ascent and descent. For a 32-px row with an ascent of 12 and a
    // descent of 3, the baseline is top + (32 + 12 − 3) / 2 = top + 20.
    const int baseline = r.top() + (r.height() + metrics.ascent() - metrics.descent()) / 2;
    int right = r.right() - PADDING;
    if (!row.note.isEmpty()) {
        const int noteWidth = metrics.horizontalAdvance(row.note);
        canvas.setFont(row.font);
        canvas.setPen(NOTE_COLOUR);
        canvas.drawText(QPoint(right - noteWidth, baseline), row.note);
        // The note takes the right edge first; the title and the address then stop 16 px short of
        // it.
        right -= noteWidth + 2 * PADDING;
    }

    int x = pictureBox.right() + 1 + PADDING;
    canvas.setPen(RICHMENU_FONT_COLOR);
    x = drawTextWithBoldParts(canvas, row.title, row.titleBold, row.font, x, right, baseline);
    // No address part is drawn when there is no address or when the title has used up the room.
    if (row.address.isEmpty() || x >= right)
        return;
    canvas.setPen(NOTE_COLOUR);
    canvas.setFont(row.font);
    if (!row.title.isEmpty()) {
        canvas.drawText(QPoint(x, baseline), SEPARATOR);
        x += metrics.horizontalAdvance(SEPARATOR);
    }
    canvas.setPen(ADDRESS_COLOUR);
    drawTextWithBoldParts(canvas, row.address, row.addressBold, row.font, x, right, baseline);
}
