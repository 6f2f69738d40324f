#include "look/AddressBox.h"

#include "look/AddressColouring.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

namespace {

// The line edit reports its caret as a rectangle that starts this many
// pixels left of the caret's x position.
constexpr int CARET_RECT_LEAD = 5;

} // namespace

TAddressBox::TAddressBox(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    QFont f(QStringLiteral("Calibri Light"));
    f.setItalic(true);
    f.setPixelSize(33);
    setFont(f);
    // Fills the height of the tool bar it sits in.
    setFixedHeight(41);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, AddressColouring::PLAIN_COLOUR);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    connect(this, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
}

void TAddressBox::setPopupMenu(QMenu *menu)
{
    if (m_popupMenu) {
        for (QAction *action : m_popupMenu->actions())
            removeAction(action);
    }
    m_popupMenu = menu;
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (action->shortcut().isEmpty())
            continue;
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action);
    }
}

bool TAddressBox::isPopupShortcut(const QKeySequence &keys) const
{
    if (!m_popupMenu)
        return false;
    for (QAction *action : m_popupMenu->actions())
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == keys)
            return true;
    return false;
}

bool TAddressBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The line edit claims its editing keys (Ctrl+C, Ctrl+V ...) for
        // itself; the menu's items carry the same keys and take precedence.
        auto *key = static_cast<QKeyEvent *>(event);
        if (isPopupShortcut(QKeySequence(key->keyCombination())))
            return false;
    }
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FontChange:
    case QEvent::Enter:
    case QEvent::Leave:
        update();
        break;
    default:
        break;
    }
    return handled;
}

void TAddressBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Q_EMIT entered();
}

void TAddressBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Q_EMIT exited();
}

void TAddressBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

void TAddressBox::paintEvent(QPaintEvent *event)
{
    sStart = selectionStart();
    sLength = selectionLength();
    QLineEdit::paintEvent(event);
    {
        QPainter painter(this);
        Paint(painter);
    }
    if (sLength > 0 && (selectionStart() != sStart || selectionLength() != sLength))
        setSelection(sStart, sLength);
}

void TAddressBox::Paint(QPainter &painter)
{
    const QString text = this->text();
    if (text.isEmpty() || displayText() != text)
        return;
    QList<AddressColouring::ColouredRange> coloured;
    for (const AddressColouring::ColouredRange &range : AddressColouring::addressColourRanges(text))
        if (range.colour != AddressColouring::PLAIN_COLOUR)
            coloured << range;
    // The line edit has already drawn everything in the plain colour.
    if (coloured.isEmpty())
        return;

    // The same layout as the line edit's own, so every glyph lands on the
    // one it replaces, wherever the edit has scrolled its text.
    QTextLayout layout(text, font(), this);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;

    const QRect caret = cursorRect();
    const qreal caretX = std::round(line.cursorToX(cursorPosition()));
    const QPointF origin(caret.left() + CARET_RECT_LEAD - caretX, caret.top());
    const qreal top = origin.y() + line.y();
    const qreal bottom = std::ceil(top + line.height());

    QPainterPath caretColumn;
    if (hasFocus()) {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
        caretColumn.addRect(QRectF(caret.left() + CARET_RECT_LEAD, top, qMax(width, 1), bottom - top));
    }

    // The cells of a run's characters are cleared and the line is drawn
    // again inside them in the run's colour. Selected characters keep the
    // edit's selection look and the edit's caret is left where it stands.
    const int selStart = selectionStart();
    const int selEnd = selStart < 0 ? -1 : selStart + selectionLength();
    for (const AddressColouring::ColouredRange &range : coloured) {
        QPainterPath cells;
        cells.setFillRule(Qt::WindingFill);
        for (int i = range.start; i < range.start + range.length; ++i) {
            if (i >= selStart && i < selEnd)
                continue;
            const qreal x0 = origin.x() + line.cursorToX(i);
            const qreal x1 = origin.x() + line.cursorToX(i + 1);
            // Whole pixels, as the edit's own selection cells are.
            cells.addRect(QRectF(QPointF(qMin(x0, x1), top), QPointF(qMax(x0, x1), bottom))
                              .toAlignedRect());
        }
        if (!caretColumn.isEmpty())
            cells = cells.subtracted(caretColumn);
        if (cells.isEmpty())
            continue;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().brush(QPalette::Base));
        painter.drawPath(cells);
        painter.setClipPath(cells, Qt::IntersectClip);
        painter.setPen(range.colour);
        line.draw(&painter, origin);
        painter.restore();
    }
}
