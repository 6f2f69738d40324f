#include "look/IconPainting.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

void paintIcon(QPainter &painter, const QIcon &icon, const QRect &box, QIcon::Mode mode)
{
    if (icon.isNull() || box.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = icon.pixmap(box.size(), ratio, mode);
    if (pixmap.isNull())
        return;
    QSize size = pixmap.deviceIndependentSize().toSize().boundedTo(box.size());
    if (size.isEmpty())
        size = box.size();
    const QRect target(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                       size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pixmap);
    painter.restore();
}
