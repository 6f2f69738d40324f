#include "look/CommandPictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

struct Picture
{
    int index;
    const char *glyph; // UTF-8
    QRgb colour;
};

// Symbols the desktop's default fonts carry, on a tint of one colour per kind
// of command: files, printing, view, pages, data, windows, apps.
constexpr Picture PICTURES[] = {
    {0, "\u21E5", 0xC62828},  {3, "\u21EA", 0x1565C0},  {4, "\u25A4", 0x455A64},
    {5, "\u21A7", 0x1565C0},  {7, "\u2715", 0xC62828},  {8, "PDF", 0xB71C1C},
    {9, "\u2692", 0x6A1B9A},  {10, "\u2295", 0x00838F}, {11, "+", 0x00838F},
    {12, "\u2212", 0x00838F}, {13, "1:1", 0x00838F},    {14, "\u2261", 0x6A1B9A},
    {15, "\u2298", 0xEF6C00}, {17, "i", 0x1565C0},      {19, "\u2609", 0xEF6C00},
    {20, "\u2B07", 0x2E7D32}, {21, "\u2699", 0x455A64}, {22, "\u25F7", 0x2E7D32},
    {25, "\u2702", 0xEF6C00}, {26, "\u25D1", 0x37474F}, {27, "\u25A6", 0xAD1457},
    {28, "\u25A3", 0x37474F}, {29, "\u2630", 0x37474F}, {30, "\u25A8", 0xEF6C00},
    {36, "\u21BB", 0xC62828}, {40, "?", 0x37474F},      {41, "\u2726", 0x37474F},
    {42, "\u2581", 0x37474F}, {43, "\u25D0", 0x212121}, {44, "\u2750", 0x1565C0},
    {45, "T", 0xEF6C00},      {46, "\u2501", 0x37474F}, {48, "\u25B6", 0xAD1457},
    {49, "\u2620", 0xC62828}, {50, "\u270E", 0xAD1457}, {51, "\u2637", 0xAD1457},
    {52, "\u266B", 0xAD1457}, {53, "\u2709", 0xAD1457}, {54, "\u2600", 0xAD1457},
    {55, "\u2602", 0xAD1457}, {56, "\u260E", 0xAD1457}, {57, "\u2691", 0xAD1457},
    {58, "\u2302", 0x00695C}, {59, "\u2316", 0x00695C}, {60, "P", 0x2E7D32},
    {62, "\u21C4", 0x455A64}, {63, "\u260D", 0x455A64}, {64, "\u2261", 0x455A64},
    {65, "\u2395", 0x455A64}, {66, "\u2756", 0x6A1B9A}, {67, "\u2691", 0x6A1B9A},
    {68, "\u2731", 0x6A1B9A},
};

QIcon paint(const QString &glyph, const QColor &colour)
{
    QPixmap pixmap(COMMAND_PICTURE_SIZE, COMMAND_PICTURE_SIZE);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = colour;
    tint.setAlpha(40);
    p.setBrush(tint);
    p.setPen(QPen(colour, 1.5));
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 6, 6);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(glyph.size() > 2 ? 11 : 18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, COMMAND_PICTURE_SIZE, COMMAND_PICTURE_SIZE), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> commandPictures()
{
    static const QList<QIcon> pictures = [] {
        QList<QIcon> list;
        for (int i = 0; i < COMMAND_PICTURE_COUNT; ++i)
            list << QIcon();
        for (const Picture &picture : PICTURES)
            list[picture.index] = paint(QString::fromUtf8(picture.glyph), QColor(picture.colour));
        const QIcon dot = paint(QStringLiteral("\u2022"), QColor(0x90, 0x90, 0x90));
        for (QIcon &icon : list)
            if (icon.isNull())
                icon = dot;
        return list;
    }();
    return pictures;
}
