#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

// The message a colour list of fewer than two colours is refused with.
inline const QString GRADIENT_COLOURS_ERROR = QStringLiteral("At least two colours must be specified.");

// Fills `rect` with a gradient through `Colors`, one line per pixel: left to
// right in vertical lines when `Horicontal`, else top to bottom in horizontal
// lines. The length is cut into equal segments (rounded half to even), one per
// pair of neighbouring colours; a segment's last line and the next one's first
// share their position and colour. Lines that would fall outside the rectangle
// (only with lengths far smaller than the colour count) are left out.
// Returns false, draws nothing and warns with GRADIENT_COLOURS_ERROR when fewer
// than two colours are given.
bool DrawGradient(QPainter &painter, const QRect &rect, bool Horicontal, const QList<QColor> &Colors);

// A two-colour top-to-bottom gradient, as the panels and buttons use it.
void drawVerticalGradient(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to);
