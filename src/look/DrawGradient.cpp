#include "look/DrawGradient.h"

#include <QPainter>
#include <QtGlobal>

#include <cmath>

namespace {

// Half-way lengths go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14.
int roundHalfToEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

int blend(int from, int to, double factor)
{
    return int(from + (to - from) * factor); // truncated toward zero
}

} // namespace

bool DrawGradient(QPainter &painter, const QRect &rect, bool Horicontal, const QList<QColor> &Colors)
{
    const int m = int(Colors.size()) - 1;
    if (m < 1) {
        qWarning("%s", qPrintable(GRADIENT_COLOURS_ERROR));
        return false;
    }
    // Lengths follow the browser's rectangles: right and bottom are exclusive.
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    const int length = Horicontal ? right - left : bottom - top;

    QList<QRgb> rgb;
    rgb.reserve(Colors.size());
    for (const QColor &colour : Colors)
        rgb.append(colour.toRgb().rgb());

    const int s = roundHalfToEven(double(length) / m);
    for (int y = 0; y < m; ++y) {
        const int last = (y == m - 1) ? length - y * s - 1 : s;
        const QRgb a = rgb[y];
        const QRgb b = rgb[y + 1];
        for (int x = 0; x <= last; ++x) {
            const int p = y * s + x;
            if (p < 0 || p >= length)
                continue;
            // A segment of one line would divide nought by nought: it keeps its
            // first colour, which is the colour its neighbour ends with.
            const double f = last > 0 ? double(x) / last : 0.0;
            const QColor colour(blend(qRed(a), qRed(b), f), blend(qGreen(a), qGreen(b), f),
                                blend(qBlue(a), qBlue(b), f));
            if (Horicontal)
                painter.fillRect(QRect(left + p, top, 1, bottom - top), colour);
            else
                painter.fillRect(QRect(left, top + p, right - left, 1), colour);
        }
    }
    return true;
}

void drawVerticalGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to)
{
    DrawGradient(painter, rect, false, {from, to});
}
