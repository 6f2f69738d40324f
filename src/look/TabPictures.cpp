#include "look/TabPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor INK(0x00, 0x80, 0xC0);
const QColor PAPER(0xE8, 0xF4, 0xFC);

QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pixmap);
}

void globe(QPainter &p)
{
    p.setPen(QPen(INK, 2));
    p.setBrush(PAPER);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.drawLine(QPointF(2, 12), QPointF(22, 12));
    p.drawEllipse(QRectF(8, 2, 8, 20));
}

void makerIcon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x80, 0x00));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    QFont f;
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 22, 22), Qt::AlignCenter, QStringLiteral("T"));
}

void historyClock(QPainter &p)
{
    p.setPen(QPen(INK, 2));
    p.setBrush(PAPER);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.drawLine(QPointF(12, 12), QPointF(12, 6));
    p.drawLine(QPointF(12, 12), QPointF(16.5, 14.5));
}

void downloadArrow(QPainter &p)
{
    p.setPen(QPen(QColor(0x00, 0x90, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12, 3), QPointF(12, 15));
    p.drawPolyline(QList<QPointF>{{7, 10}, {12, 15}, {17, 10}});
    p.drawLine(QPointF(4, 20.5), QPointF(20, 20.5));
}

void media(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7B, 0x1F, 0xA2));
    p.drawRoundedRect(QRectF(1, 3, 22, 18), 4, 4);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF(QList<QPointF>{{9, 7.5}, {17, 12}, {9, 16.5}}));
}

void hourglass(QPainter &p)
{
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xF0, 0xE0, 0xA0));
    p.drawPolygon(QPolygonF(QList<QPointF>{{6, 3}, {18, 3}, {12, 12}}));
    p.drawPolygon(QPolygonF(QList<QPointF>{{12, 12}, {18, 21}, {6, 21}}));
}

void document(QPainter &p, const QColor &fold, const QString &label)
{
    QPainterPath sheet;
    sheet.moveTo(4, 1.5);
    sheet.lineTo(15, 1.5);
    sheet.lineTo(20, 6.5);
    sheet.lineTo(20, 22.5);
    sheet.lineTo(4, 22.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(fold);
    p.drawPolygon(QPolygonF(QList<QPointF>{{15, 1.5}, {20, 6.5}, {15, 6.5}}));
    if (label.isEmpty()) {
        p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1.2));
        for (qreal y : {10.0, 13.5, 17.0})
            p.drawLine(QPointF(7, y), QPointF(17, y));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fold);
    p.drawRect(QRectF(2, 12, 20, 8));
    QFont f;
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 12, 20, 8), Qt::AlignCenter, label);
}

void spare(QPainter &p)
{
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
}

} // namespace

QList<QIcon> tabPictures()
{
    return {
        drawn(globe),
        drawn(makerIcon),
        drawn(historyClock),
        drawn(downloadArrow),
        drawn(media),
        drawn(hourglass),
        drawn([](QPainter &p) { document(p, QColor(0x00, 0x80, 0xC0), QString()); }),
        drawn([](QPainter &p) { document(p, QColor(0xD0, 0x20, 0x20), QStringLiteral("PDF")); }),
        drawn(spare),
    };
}
