#include "look/GradientButton.h"

#include "look/DrawGradient.h"
#include "look/IconPainting.h"

#include <QEnterEvent>
#include <QPainter>

GradientButton::GradientButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void GradientButton::setGradient(const QColor &from, const QColor &to)
{
    m_from = from;
    m_to = to;
    update();
}

void GradientButton::setHotGradient(const QColor &from, const QColor &to)
{
    m_hotFrom = from;
    m_hotTo = to;
    update();
}

void GradientButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool useHot = m_hot && m_hotFrom.isValid();
    drawVerticalGradient(p, rect(), useHot ? m_hotFrom : m_from, useHot ? m_hotTo : m_to);
    if (isDown() || isChecked())
        p.fillRect(rect(), QColor(0, 0, 0, 40));
    if (!isEnabled())
        p.fillRect(rect(), QColor(255, 255, 255, 120));
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    const QSize s = iconSize();
    if (!icon().isNull() && !text().isEmpty()) {
        // The caption, then the picture on its right.
        const int gap = 4;
        const int textWidth = p.fontMetrics().horizontalAdvance(text());
        const int left = (width() - textWidth - gap - s.width()) / 2;
        p.drawText(QRect(left, 0, textWidth, height()), Qt::AlignCenter, text());
        paintIcon(p, icon(), QRect(left + textWidth + gap, (height() - s.height()) / 2, s.width(), s.height()));
    } else if (!icon().isNull()) {
        paintIcon(p, icon(), QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()));
    } else {
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}

void GradientButton::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    update();
    QToolButton::enterEvent(event);
}

void GradientButton::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QToolButton::leaveEvent(event);
}
