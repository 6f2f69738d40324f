/*
 * Shortens text to a pixel width by dropping its middle. headFitting binary-searches for the
 * longest start that fits. pathEllipsis measures the ellipsis and the tail from the last
 * separator, then fills the room that is left with that start.
 */
#include "look/PathEllipsis.h"

namespace {

const QString ELLIPSIS = QStringLiteral("...");

// The longest start of `text` that fits `width`.
QString headFitting(const QString &text, const QFontMetrics &metrics, int width)
{
    int lo = 0;
    int hi = int(text.size());
    while (lo < hi) {
        // Rounding mid up lets lo advance when hi is lo + 1. A negative width leaves lo at 0,
        // which gives an empty start.
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

} // namespace

QString pathEllipsis(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const int cut = int(qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))));
    const int ellipsisWidth = metrics.horizontalAdvance(ELLIPSIS);
    if (cut < 0)
        return headFitting(text, metrics, width - ellipsisWidth) + ELLIPSIS;
    const QString tail = text.mid(cut);
    const int tailWidth = metrics.horizontalAdvance(tail);
    if (ellipsisWidth + tailWidth > width) // not even the file name fits: its end gives way
        return headFitting(ELLIPSIS + tail, metrics, width - ellipsisWidth) + ELLIPSIS;
    return headFitting(text.left(cut), metrics, width - ellipsisWidth - tailWidth) + ELLIPSIS + tail;
}
