#include "look/LoadingAnimation.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int FRAME_INTERVAL_MS = 80;

} // namespace

LoadingAnimation::LoadingAnimation(QLabel *label, Theme theme)
    : QObject(label)
    , m_label(label)
    , m_theme(theme)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(FRAME_INTERVAL_MS);
    connect(m_timer, &QTimer::timeout, this, &LoadingAnimation::advance);
}

void LoadingAnimation::start()
{
    if (m_timer->isActive())
        return;
    m_step = 0;
    m_label->setPixmap(frame(m_theme, m_label->size(), m_step));
    m_timer->start();
}

void LoadingAnimation::stop()
{
    m_timer->stop();
}

bool LoadingAnimation::isRunning() const
{
    return m_timer->isActive();
}

void LoadingAnimation::advance()
{
    m_step = (m_step + 1) % STEPS;
    // A hidden label needs no frames; the timer keeps the phase going.
    if (m_label->isVisible())
        m_label->setPixmap(frame(m_theme, m_label->size(), m_step));
}

QPixmap LoadingAnimation::frame(Theme theme, QSize size, int step)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(size.width(), size.height()) - 6;
    const QRectF ring((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
    const QColor track = theme == Theme::Dark ? QColor(0x40, 0x40, 0x40) : QColor(0xD8, 0xD8, 0xD8);
    const QColor arc = theme == Theme::Dark ? QColor(0x3F, 0xA9, 0xF5) : QColor(0x00, 0x80, 0xC0);
    p.setPen(QPen(track, 3));
    p.drawEllipse(ring);
    p.setPen(QPen(arc, 3, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree; the arc turns clockwise.
    const int start = -step * (360 / STEPS) * 16 + 90 * 16;
    p.drawArc(ring, start, -100 * 16);
    return pixmap;
}

QPixmap loadCompletePicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0xA0, 0x3C));
    const qreal side = qMin(w, h) - 4;
    p.drawEllipse(QRectF((w - side) / 2, (h - side) / 2, side, side));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c(w / 2, h / 2);
    const qreal u = side / 4;
    p.drawPolyline(QList<QPointF>{c + QPointF(-u * 1.1, 0), c + QPointF(-u * 0.3, u * 0.8),
                                  c + QPointF(u * 1.2, -u * 0.8)});
    return pixmap;
}
