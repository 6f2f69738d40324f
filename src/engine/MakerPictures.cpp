/*
 * Draws the two pictures of the play page with QPainter and serves them as JPEG bytes.
 * makerPictureContent matches the path against MakerSite's two picture paths and encodes each
 * picture once, in a function-local static, so later requests reuse the same bytes. Any other path
 * gives nothing.
 */
#include "engine/MakerPictures.h"

#include "pagerules/MakerSite.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 85 on Qt's 0 to 100 scale; a failed save leaves the bytes empty.
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// A night-blue wallpaper, lightest a little above the middle, where the
// play page's drop-down and video stand.
QImage wallpaper()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    // The centre sits 120 pixels above the middle of 1080. The radius of 1150 is about the
    // distance to the bottom corners (about 1165), so the darkest stop shows only there.
    QRadialGradient glow(QPointF(960, 420), 1150);
    glow.setColorAt(0.0, QColor(0x24, 0x34, 0x52));
    glow.setColorAt(0.55, QColor(0x10, 0x17, 0x28));
    glow.setColorAt(1.0, QColor(0x04, 0x06, 0x0b));
    painter.fillRect(image.rect(), glow);
    return image;
}

// A dark screen with a round play button in the middle.
QImage poster()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient screen(0, 0, 0, image.height());
    screen.setColorAt(0.0, QColor(0x1a, 0x1d, 0x24));
    screen.setColorAt(1.0, QColor(0x05, 0x06, 0x08));
    painter.fillRect(image.rect(), screen);

    // The triangle runs from 38 left to 62 right of the centre and 58 up and down, well inside the
    // ring of radius 110.
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    painter.setPen(QPen(QColor(0xd8, 0xdc, 0xe4), 10));
    painter.setBrush(QColor(255, 255, 255, 24));
    painter.drawEllipse(centre, 110, 110);
    QPainterPath triangle;
    triangle.moveTo(centre + QPointF(-38, -58));
    triangle.lineTo(centre + QPointF(62, 0));
    triangle.lineTo(centre + QPointF(-38, 58));
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xdc, 0xe4));
    painter.drawPath(triangle);
    return image;
}

} // namespace

std::optional<QByteArray> makerPictureContent(const QString &path)
{
    if (path == QLatin1String(MakerSite::PLAY_PAGE_BACKGROUND)) {
        // A static local is built once, on the first call, and the language makes that first build
        // thread-safe.
        static const QByteArray bytes = jpeg(wallpaper());
        return bytes;
    }
    if (path == QLatin1String(MakerSite::PLAY_PAGE_POSTER)) {
        static const QByteArray bytes = jpeg(poster());
        return bytes;
    }
    return std::nullopt;
}
