#include "look/GradientPanel.h"

#include "look/DrawGradient.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

GradientPanel::GradientPanel(QWidget *parent)
    : QWidget(parent)
    , m_from(Qt::white)
    , m_to(0xC0, 0xC0, 0xC0)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::setGradient(const QColor &from, const QColor &to)
{
    m_from = from;
    m_to = to;
    update();
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    drawVerticalGradient(p, rect(), m_from, m_to);
}

bool GradientPanel::dragWindow(const QPointF &globalPressPos)
{
    QWidget *win = window();
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWindow *handle = win->windowHandle(); handle && handle->startSystemMove()) {
        m_manualDrag = false;
        return true;
    }
    // Platforms without an interactive move (offscreen, X servers without a
    // window manager) still let the user drag the window around.
    m_manualDrag = true;
    m_pressGlobal = globalPressPos.toPoint();
    m_windowStart = win->pos();
    return false;
}

void GradientPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragsWindow) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragWindow(event->globalPosition());
    event->accept();
}

void GradientPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_manualDrag || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    window()->move(m_windowStart + (event->globalPosition().toPoint() - m_pressGlobal));
    event->accept();
}

void GradientPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_manualDrag = false;
    QWidget::mouseReleaseEvent(event);
}
