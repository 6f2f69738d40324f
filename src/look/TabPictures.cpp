#include "look/TabPictures.h"

#include "look/ImageListIcons.h"

#include <QPainter>

#include <functional>

namespace {

QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pixmap);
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

void spare(QPainter &p)
{
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
}

} // namespace

QList<QIcon> tabPictures()
{
    QList<QIcon> pictures = ImageListIcons::icons(ImageListIcons::List::TabPictures);
    pictures[1] = drawn(makerIcon);
    pictures[FIXED_TAB_PICTURES - 1] = drawn(spare);
    return pictures;
}
