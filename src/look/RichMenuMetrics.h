#pragma once

// The measures of the owner-drawn menus. The main window's menus carry
// 24-pixel pictures, the frame's command menus 32-pixel pictures; everything
// else about the two looks is the same.
struct RichMenuMetrics
{
    int RICHMENU_MARG_X;             // text margin on the right
    int RICHMENU_MARG_Y;
    int RICHMENU_SEPARATOR_LEADING;  // extra indent of a titled separator's text beside a gutter
    int RICHMENU_GUTTER_WIDTH;       // the picture strip, from the item's left edge
    int iconSize;
    int captionLeft;                 // caption and shortcut box, before the gutter
    int hintLeft;                    // hint box, before the gutter
    int iconLeft;
    int iconTop;
    int measureExtra;                // added to widths when measuring
    int titledSeparatorExtraWidth;   // added to a titled separator's text width
};

inline constexpr RichMenuMetrics MAIN_WINDOW_MENU_METRICS{3, 4, 6, 38, 24, 3, 3, 6, 10, 6, 12};
inline constexpr RichMenuMetrics FRAME_MENU_METRICS{10, 4, 6, 54, 32, 14, 10, 10, 5, 20, 26};
