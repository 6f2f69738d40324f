#pragma once

#include <QIcon>
#include <QRect>

class QPainter;

// Draws `icon` into `box` at the painter's device pixel ratio. Theme icons of
// vector art are rendered at the box's full size (QIcon::paint would keep a
// picture from a smaller size folder at that folder's size); pictures that
// come only as smaller bitmaps are centred in the box rather than blown up.
void paintIcon(QPainter &painter, const QIcon &icon, const QRect &box, QIcon::Mode mode = QIcon::Normal);
