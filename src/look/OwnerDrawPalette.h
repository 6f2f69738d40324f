#pragma once

#include <QColor>
#include <QList>

// The colours of the owner-drawn menus and lists. Everything the browser draws
// itself in its light-grey look takes its colours from here; there is no dark
// variant (dark mode changes window and list backgrounds only).
namespace OwnerDrawPalette {

inline const QColor RICHMENU_ITEM_BACKGROUND_COLOR{0xF3, 0xF3, 0xF3};
inline const QColor RICHMENU_FONT_COLOR{0x00, 0x00, 0x00};
inline const QColor RICHMENU_FONT_DISABLED_COLOR{0xC0, 0xC0, 0xC0};
// The separator line, and the outline of the selected item.
inline const QColor RICHMENU_SEPARATOR_LINE_COLOR{0xB5, 0xB5, 0xB5};
inline const QColor RICHMENU_SEPARATOR_BACKGROUND_COLOR{0xD8, 0xD8, 0xD8};
inline const QColor RICHMENU_SEPARATOR_FONT_COLOR{0x64, 0x64, 0x64};
inline const QColor CHECK_BOX_OUTLINE_COLOR{0x9E, 0x9E, 0x9E};
// The outline of a selected list row.
inline const QColor LIST_SELECTION_OUTLINE_COLOR{0xC5, 0xC5, 0xC5};

// Ramps handed to DrawGradient, first colour at the top or left.
inline const QList<QColor> SELECTION_RAMP{QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF),
                                          QColor(0xD8, 0xD8, 0xD8), QColor(0xE8, 0xE8, 0xE8),
                                          QColor(0xF8, 0xF8, 0xF8), QColor(0xC8, 0xC8, 0xC8)};
inline const QList<QColor> GUTTER_RAMP{QColor(0xE2, 0xE2, 0xE2), QColor(0xD2, 0xD2, 0xD2),
                                       QColor(0xC2, 0xC2, 0xC2), QColor(0xB9, 0xB9, 0xB9),
                                       QColor(0xC2, 0xC2, 0xC2), QColor(0xD2, 0xD2, 0xD2),
                                       QColor(0xE2, 0xE2, 0xE2)};
inline const QList<QColor> BAR_RAMP{QColor(0xE2, 0xE2, 0xE2), QColor(0xB9, 0xB9, 0xB9),
                                    QColor(0xE2, 0xE2, 0xE2)};
inline const QList<QColor> SEPARATOR_RAMP{QColor(0xE2, 0xE2, 0xE2), QColor(0xB9, 0xB9, 0xB9),
                                          QColor(0xE2, 0xE2, 0xE2)};
inline const QList<QColor> LIST_RAMP{QColor(0xE2, 0xE2, 0xE2), QColor(0xE2, 0xE2, 0xE2),
                                     QColor(0xB9, 0xB9, 0xB9), QColor(0xE2, 0xE2, 0xE2)};

} // namespace OwnerDrawPalette
