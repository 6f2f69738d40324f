#include "app/TabStrip.h"

#include "look/DrawGradient.h"
#include "look/IconPainting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

const QColor GREY_FROM(0xC0, 0xC0, 0xC0);
const QColor GREY_TO(0x83, 0x83, 0x83);

} // namespace

TTabStrip::TTabStrip(QWidget *parent)
    : QTabBar(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMovable(false);
    setExpanding(false);
    setDrawBase(false);
    setElideMode(Qt::ElideRight);
    setIconSize(QSize(24, 24));
    setMouseTracking(true);
}

QSize TTabStrip::tabSizeHint(int) const
{
    return QSize(250, 32);
}

void TTabStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool active = i == currentIndex();
        drawVerticalGradient(p, r, active ? GREY_FROM : QColor(Qt::white),
                             active ? GREY_TO : QColor(0xD6, 0xD6, 0xD6));
        p.setPen(QColor(0xB0, 0xB0, 0xB0));
        p.drawLine(r.topRight(), r.bottomRight());
        const QIcon icon = tabIcon(i);
        int textLeft = r.left() + 6;
        if (!icon.isNull()) {
            paintIcon(p, icon, QRect(r.left() + 4, r.top() + (r.height() - 24) / 2, 24, 24));
            textLeft += 28;
        }
        QFont f(QStringLiteral("Calibri"));
        f.setPixelSize(15);
        f.setBold(active);
        f.setItalic(active);
        p.setFont(f);
        p.setPen(active ? Qt::white : Qt::black);
        const QRect textRect(textLeft, r.top(), r.right() - textLeft - 34, r.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(tabText(i), Qt::ElideRight, textRect.width()));
    }
}

void TTabStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QTabBar::mousePressEvent(event);
        return;
    }
    QPointer<TTabStrip> self(this);
    selectByUser(tabAt(event->position().toPoint()));
    if (!self)
        return;
    QTabBar::mousePressEvent(event);
    if (self)
        Q_EMIT leftButtonDown(event->position().toPoint());
}

void TTabStrip::selectByUser(int index)
{
    if (index < 0 || index >= count() || index == currentIndex() || !isTabEnabled(index))
        return;
    QPointer<TTabStrip> self(this);
    Q_EMIT selectionChanging();
    if (!self || index >= count())
        return;
    setCurrentIndex(index);
    if (self && currentIndex() == index)
        Q_EMIT selectedByUser(index);
}

int TTabStrip::enabledTabFromCurrent(int step) const
{
    const int n = count();
    int index = currentIndex();
    for (int tried = 0; n > 0 && tried < n; ++tried) {
        index = ((index + step) % n + n) % n;
        if (isTabEnabled(index))
            return index;
    }
    return currentIndex();
}

void TTabStrip::beginDrag(const QPoint &pressPos)
{
    m_pressPos = pressPos;
    m_dragPending = true;
    m_dragging = false;
}

void TTabStrip::cancelDrag()
{
    m_dragPending = false;
    if (m_dragging) {
        m_dragging = false;
        unsetCursor();
    }
}

void TTabStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragPending && !m_dragging && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength()
               >= QApplication::startDragDistance()) {
        m_dragging = true;
        setCursor(Qt::DragMoveCursor);
    }
    QTabBar::mouseMoveEvent(event);
}

void TTabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    const bool dropped = m_dragging && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton)
        cancelDrag();
    QPointer<TTabStrip> self(this);
    if (dropped)
        Q_EMIT dragDropped(event->position().toPoint());
    if (self)
        QTabBar::mouseReleaseEvent(event);
}

void TTabStrip::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
    , m_strip(new TTabStrip(this))
{
    m_strip->setObjectName(QStringLiteral("tabStrip"));
    setTabBar(m_strip);
}

void TPageControl::keyPressEvent(QKeyEvent *event)
{
    const bool tabKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tabKey || !(event->modifiers() & Qt::ControlModifier)) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    m_strip->selectByUser(m_strip->enabledTabFromCurrent(back ? -1 : 1));
    event->accept();
}
