#include "look/GradientButton.h"

#include <QEnterEvent>
#include <QLinearGradient>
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
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, useHot ? m_hotFrom : m_from);
    g.setColorAt(1, useHot ? m_hotTo : m_to);
    p.fillRect(rect(), g);
    if (isDown() || isChecked())
        p.fillRect(rect(), QColor(0, 0, 0, 40));
    if (!isEnabled())
        p.fillRect(rect(), QColor(255, 255, 255, 120));
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(font());
    if (!icon().isNull()) {
        const QSize s = iconSize();
        icon().paint(&p, QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(),
                               s.height()));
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
