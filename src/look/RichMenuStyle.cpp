/*
 * Paints and measures menus and menu bars through a proxy style that sends each menu entry to one
 * of its handlers. drawControl and sizeFromContents split entries into separators, menu items and
 * bar items. Before drawing or measuring an item, they look up its action's status tip as the
 * hint, so the measured height leaves room for the hint line that is later drawn. Positions come
 * from the RichMenuMetrics copy the instance holds, except for bar items, which use the
 * main-window set. richMenuStyle keeps one shared instance per set, and applyRichMenuLook puts it
 * on a menu or bar and on the menus reachable from it.
 */
#include "look/RichMenuStyle.h"

#include "look/DrawGradient.h"
#include "look/IconPainting.h"
#include "look/OwnerDrawPalette.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionMenuItem>

using namespace OwnerDrawPalette;

namespace {

// Corners are quarter ellipses of 5 by 5 pixels.
constexpr qreal CORNER_RADIUS = 2.5;
// Room the menu keeps for the arrow of an item that opens a submenu.
constexpr int SUBMENU_ARROW_ROOM = 16;

// The browser's rectangles run from left/top to an exclusive right/bottom.
struct Box
{
    // Right and bottom are exclusive, so rect() gets its width as right − left: the box {0, 0, 10,
    // 4} is a 10 × 4 rect.
    int left, top, right, bottom;
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
};

Box boxOf(const QRect &r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The height a text takes with its external leading: one line spacing per line.
int textHeight(const QFontMetrics &fm, const QString &text)
{
    // Empty text takes no height, so an item without a hint adds nothing for it. For example,
    // "A\nB" is two lines, 2 × lineSpacing.
    if (text.isEmpty())
        return 0;
    return fm.lineSpacing() * int(text.count(QLatin1Char('\n')) + 1);
}

int textWidth(const QFontMetrics &fm, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Measured with TextShowMnemonic so that an '&' marker takes no width, as when the caption is
    // drawn.
    return fm.size(Qt::TextShowMnemonic, text).width();
}

QFont withSize(QFont font, int points, bool bold)
{
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Clips to a rounded rectangle, fills `fill` with the ramp (split in two at
// `splitAt` when it is inside), and outlines `outline` over it.
void roundedHighlight(QPainter &canvas, const Box &clip, const Box &fill, int splitAt,
                      const QList<QColor> &ramp, const Box &outline, const QColor &outlineColour)
{
    // The fill is clipped to the rounded box with antialiasing off, so the corners are cut on
    // whole pixels. The outline is drawn after the restore, outside that clip.
    canvas.save();
    QPainterPath path;
    path.addRoundedRect(clip.rect(), CORNER_RADIUS, CORNER_RADIUS);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setClipPath(path, Qt::IntersectClip);
    // With a hint, the caption part and the hint part each get the whole ramp. A splitAt at or
    // outside the fill's top or bottom gives one gradient, as when a caller passes r.top for an
    // item without a hint.
    if (splitAt > fill.top && splitAt < fill.bottom) {
        DrawGradient(canvas, Box{fill.left, fill.top, fill.right, splitAt}.rect(), false, ramp);
        DrawGradient(canvas, Box{fill.left, splitAt, fill.right, fill.bottom}.rect(), false, ramp);
    } else {
        DrawGradient(canvas, fill.rect(), false, ramp);
    }
    canvas.restore();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(outlineColour);
    canvas.setBrush(Qt::NoBrush);
    // The outline covers left … right − 1 and top … bottom − 1.
    canvas.drawRoundedRect(QRect(outline.left, outline.top, outline.right - outline.left - 1,
                                 outline.bottom - outline.top - 1),
                           CORNER_RADIUS, CORNER_RADIUS);
    canvas.restore();
}

// The check mark drawn in the gutter of a checked item without a picture.
const QImage &checkMarkBitmap()
{
    // Built once, on first use, by setting a fixed list of black pixels on a transparent 13 × 13
    // image; later calls return that same image.
    static const QImage bitmap = [] {
        QImage image(13, 13, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QPoint stroke[] = {{3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 7}, {5, 8}, {5, 9},
                                 {6, 6}, {6, 7}, {6, 8}, {7, 5}, {7, 6}, {7, 7}, {8, 4}, {8, 5}, {8, 6},
                                 {9, 3}, {9, 4}, {9, 5}};
        for (const QPoint &p : stroke)
            image.setPixel(p, qRgb(0, 0, 0));
        return image;
    }();
    return bitmap;
}

const QAction *actionUnder(const QStyleOptionMenuItem &item, const QWidget *widget)
{
    // An empty rect gives no point to hit-test, and a widget that is neither a QMenu nor a
    // QMenuBar yields no action.
    if (item.rect.isEmpty())
        return nullptr;
    if (auto *menu = qobject_cast<const QMenu *>(widget))
        return menu->actionAt(item.rect.center());
    if (auto *bar = qobject_cast<const QMenuBar *>(widget))
        return bar->actionAt(item.rect.center());
    return nullptr;
}

const QAction *actionCaptioned(const QString &caption, const QWidget *widget)
{
    if (!widget || caption.isEmpty())
        return nullptr;
    // Used when hit-testing fails: returns the first non-separator action whose text before the
    // tab equals the caption, so of two actions with the same caption, the first one's hint is
    // used.
    for (const QAction *action : widget->actions())
        if (!action->isSeparator() && action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    return nullptr;
}

} // namespace

TRichMenuStyle::TRichMenuStyle(const RichMenuMetrics &metrics)
    : m_metrics(metrics)
{
}

QString TRichMenuStyle::captionOf(const QStyleOptionMenuItem &item)
{
    return item.text.section(QLatin1Char('\t'), 0, 0);
}

QString TRichMenuStyle::shortcutOf(const QStyleOptionMenuItem &item)
{
    // Returns everything after the first tab. Text without a tab yields an empty shortcut, which
    // the drawing and measuring code skip.
    return item.text.section(QLatin1Char('\t'), 1);
}

bool TRichMenuStyle::hasGutter(const QStyleOptionMenuItem &item) const
{
    // A zero width means no gutter: no strip is drawn, the text starts further left, and measuring
    // adds no gutter width.
    return item.maxIconWidth > 0;
}

QString TRichMenuStyle::hintFor(const QStyleOptionMenuItem &item, const QWidget *widget) const
{
    // The action under the item is tried first; the caption match covers an option whose rect is
    // empty or hits no action.
    const QAction *action = actionUnder(item, widget);
    if (!action)
        action = actionCaptioned(captionOf(item), widget);
    return action ? action->statusTip() : QString();
}

void TRichMenuStyle::MenuItemDrawItem(const QStyleOptionMenuItem &item, QPainter &canvas,
                                      const QString &hint) const
{
    // The layers go background, gutter, highlight, caption, check box, shortcut, hint, picture,
    // arrow, so that each later layer lands on top of the highlight.
    const Box r = boxOf(item.rect);
    const bool gutter = hasGutter(item);
    const bool enabled = item.state & State_Enabled;
    const bool selected = item.state & State_Selected;
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    const int gutterRight = r.left + m_metrics.RICHMENU_GUTTER_WIDTH;
    const QString caption = captionOf(item);

    canvas.save();
    QFont font(QStringLiteral("Calibri Light"));
    font.setPointSize(14);
    font.setBold(true);
    // h is taken from the bold 14-point font before bold is turned off; it places the highlight
    // split and the hint line. For example, with a line spacing of 23 and a one-line caption, h is
    // 23, the split falls at top + 35 and the hint starts at top + 37.
    const int h = textHeight(QFontMetrics(font, canvas.device()), caption);

    canvas.fillRect(r.rect(), RICHMENU_ITEM_BACKGROUND_COLOR);
    if (gutter) {
        const QRect strip = Box{r.left, r.top, gutterRight, r.bottom}.rect();
        // A checked item's strip takes the selection ramp instead of the gutter ramp, which shows
        // the check state even when a picture covers the strip.
        if (checked)
            DrawGradient(canvas, strip, false, SELECTION_RAMP);
        else
            DrawGradient(canvas, strip, true, GUTTER_RAMP);
    }
    // Only enabled items get the highlight. The clip box reaches 2 px past the item's right edge,
    // while the fill and the outline stay on the item.
    if (selected && enabled)
        roundedHighlight(canvas, Box{r.left, r.top, r.right + 2, r.bottom}, r,
                         hint.isEmpty() ? r.top : r.top + h + 12, SELECTION_RAMP, r,
                         RICHMENU_SEPARATOR_LINE_COLOR);

    font.setBold(false);
    canvas.setFont(font);
    const QColor textColour = enabled ? RICHMENU_FONT_COLOR : RICHMENU_FONT_DISABLED_COLOR;
    canvas.setPen(textColour);
    // Captions move right by the gutter width when there is a gutter: 3 + 38 = 41 px from the
    // item's left for the main set, 14 + 54 = 68 px for the frame set.
    const int textLeft = r.left + m_metrics.captionLeft + (gutter ? m_metrics.RICHMENU_GUTTER_WIDTH : 0);
    const QRect captionBox = Box{textLeft, r.top + 9, r.right - m_metrics.RICHMENU_MARG_X, r.bottom}.rect();
    canvas.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);

    if (checked) {
        const Box box{r.left, r.top, gutterRight, r.bottom};
        canvas.setPen(CHECK_BOX_OUTLINE_COLOR);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(QRect(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1));
        // The mark is drawn only when there is no picture. It is centred in the strip and moved 1
        // px right and 1 px up; for a 38-px strip, x = left + (38 − 13) / 2 + 1 = left + 13.
        if (item.icon.isNull()) {
            const QImage &mark = checkMarkBitmap();
            const int x = box.left + (box.right - box.left - mark.width()) / 2 + 1;
            const int y = box.top + (box.bottom - box.top - mark.height()) / 2 - 1;
            canvas.drawImage(x, y, mark);
        }
        // The pen was switched to the outline colour above, and the shortcut has to be drawn in
        // the text colour.
        canvas.setPen(textColour);
    }
    if (const QString shortcut = shortcutOf(item); !shortcut.isEmpty())
        canvas.drawText(captionBox, Qt::AlignRight | Qt::AlignTop, shortcut);

    if (!hint.isEmpty()) {
        // The hint starts 2 px below the highlight split (h + 14 against h + 12), in the caption's
        // font, which is no longer bold.
        const int hintLeft = r.left + m_metrics.hintLeft + (gutter ? m_metrics.RICHMENU_GUTTER_WIDTH : 0);
        canvas.drawText(Box{hintLeft, r.top + h + 14, r.right - m_metrics.RICHMENU_MARG_X, r.bottom}.rect(),
                        Qt::AlignLeft | Qt::AlignTop, hint);
    }
    // Pictures are drawn only when the menu has a gutter, at the set's fixed offset and size: 24
    // px at (6, 10) for the main set, 32 px at (10, 5) for the frame set.
    if (!item.icon.isNull() && gutter)
        paintIcon(canvas, item.icon,
                  QRect(r.left + m_metrics.iconLeft, r.top + m_metrics.iconTop, m_metrics.iconSize,
                        m_metrics.iconSize));
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow box is the item's last 16 px less 4 px on the right, which is the room
        // sizeFromContents adds for submenus. All three palette roles get the text colour, so the
        // base style's arrow follows the enabled or disabled colour whichever role it reads.
        QStyleOption arrow(item);
        arrow.rect = QRect(r.right - SUBMENU_ARROW_ROOM, r.top, SUBMENU_ARROW_ROOM - 4, r.bottom - r.top);
        arrow.palette.setColor(QPalette::ButtonText, textColour);
        arrow.palette.setColor(QPalette::WindowText, textColour);
        arrow.palette.setColor(QPalette::Text, textColour);
        baseStyle()->drawPrimitive(PE_IndicatorArrowRight, &arrow, &canvas, nullptr);
    }
    canvas.restore();
}

void TRichMenuStyle::MainMenuItemDrawItem(const QStyleOptionMenuItem &item, QPainter &canvas,
                                          const QString &hint) const
{
    const Box r = boxOf(item.rect);
    // The menu bar always has its picture list, so its captions sit beside a gutter.
    const int gutter = MAIN_WINDOW_MENU_METRICS.RICHMENU_GUTTER_WIDTH;
    const bool enabled = item.state & State_Enabled;
    // A sunken bar item is highlighted the same way as a selected one.
    const bool selected = item.state & (State_Selected | State_Sunken);
    const QString caption = captionOf(item);

    canvas.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(true);
    const int h = textHeight(QFontMetrics(font, canvas.device()), caption);

    canvas.fillRect(r.rect(), RICHMENU_ITEM_BACKGROUND_COLOR);
    if (selected) // disabled bar items show their highlight, too
        roundedHighlight(canvas, Box{r.left, r.top, r.right + 2, r.bottom}, r,
                         hint.isEmpty() ? r.top : r.top + h + 8, BAR_RAMP, r, RICHMENU_SEPARATOR_LINE_COLOR);

    canvas.setFont(font);
    canvas.setPen(enabled ? RICHMENU_FONT_COLOR : RICHMENU_FONT_DISABLED_COLOR);
    // Captions start at gutter − 7, 31 px from the item's left, and the hint starts at gutter + 3,
    // 41 px; both share the caption's top of top + 1.
    const QRect captionBox = Box{r.left - 7 + gutter, r.top + 1, r.right - 3, r.bottom}.rect();
    canvas.drawText(captionBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);
    if (const QString shortcut = shortcutOf(item); !shortcut.isEmpty())
        canvas.drawText(captionBox, Qt::AlignRight | Qt::AlignTop, shortcut);
    if (!hint.isEmpty()) {
        font.setBold(false);
        canvas.setFont(font);
        canvas.drawText(Box{r.left + 3 + gutter, r.top + 1, r.right - 3, r.bottom}.rect(),
                        Qt::AlignLeft | Qt::AlignTop, hint);
    }
    // The bar's picture sits at a fixed (3, 4) with the main set's 24-px size, whether or not the
    // gutter is drawn.
    if (!item.icon.isNull())
        paintIcon(canvas, item.icon,
                  QRect(r.left + 3, r.top + 4, MAIN_WINDOW_MENU_METRICS.iconSize, MAIN_WINDOW_MENU_METRICS.iconSize));
    canvas.restore();
}

void TRichMenuStyle::SeparatorDrawItem(const QStyleOptionMenuItem &item, QPainter &canvas) const
{
    const Box r = boxOf(item.rect);
    const bool gutter = hasGutter(item);
    const QString hint = item.text;
    canvas.save();
    // A titled separator becomes a grey band with its bold title on one line, centred vertically;
    // an untitled one becomes a 1-px line.
    if (!hint.isEmpty()) {
        canvas.fillRect(r.rect(), RICHMENU_SEPARATOR_BACKGROUND_COLOR);
        QFont font = item.font;
        font.setBold(true);
        canvas.setFont(font);
        canvas.setPen(RICHMENU_SEPARATOR_FONT_COLOR);
        // A gutter pushes the title right by the leading: 3 + 6 = 9 px from the item's left for
        // the main set, and 3 px without a gutter.
        const int left = r.left + m_metrics.RICHMENU_MARG_X + (gutter ? m_metrics.RICHMENU_SEPARATOR_LEADING : 0);
        canvas.drawText(Box{left, r.top, r.right - m_metrics.RICHMENU_MARG_X, r.bottom}.rect(),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hint);
    } else {
        const int lineLeft = r.left + m_metrics.RICHMENU_GUTTER_WIDTH;
        if (gutter)
            DrawGradient(canvas, Box{r.left, r.top, lineLeft, r.bottom}.rect(), true, SEPARATOR_RAMP);
        // The line starts at the gutter edge whether or not the strip is drawn, and sits 2 px
        // above the bottom. In the 3-px-high item that MeasureSeparator gives, that is the middle
        // row.
        canvas.fillRect(QRect(lineLeft, r.bottom - 2, r.right - lineLeft, 1), RICHMENU_SEPARATOR_LINE_COLOR);
    }
    canvas.restore();
}

QSize TRichMenuStyle::MenuItemMeasureItem(const QStyleOptionMenuItem &item, const QFont &menuFont,
                                          const QString &hint) const
{
    const QFontMetrics bold(withSize(menuFont, 12, true));
    const QString caption = captionOf(item);
    int captionWidth = textWidth(bold, caption);
    const int captionHeight = textHeight(bold, caption);
    if (const QString shortcut = shortcutOf(item); !shortcut.isEmpty())
        captionWidth += textWidth(bold, shortcut) + m_metrics.measureExtra;
    const QFontMetrics regular(withSize(menuFont, 12, false));
    const int hintWidth = textWidth(regular, hint);
    const int hintHeight = textHeight(regular, hint);
    // An example with the main set: a caption of 80 px and a shortcut of 40 px give 80 + 40 + 6 =
    // 126. Against a 100-px hint, the wider is 126; adding 6 and the 38-px gutter gives 170.
    int width = qMax(captionWidth, hintWidth) + m_metrics.measureExtra;
    if (hasGutter(item))
        width += m_metrics.RICHMENU_GUTTER_WIDTH;
    // The caption and hint lines are stacked, plus 21 px; without a hint, hintHeight is 0, so a
    // line spacing of 19 gives 40 px.
    return {width, captionHeight + hintHeight + 21};
}

QSize TRichMenuStyle::MeasureSeparator(const QStyleOptionMenuItem &item, const QFont &menuFont) const
{
    if (item.text.isEmpty())
        return {10, 3};
    QFont font = menuFont;
    font.setBold(true);
    const QFontMetrics fm(font);
    // A titled separator is as wide as its bold title plus the set's extra (12 or 26), and 16 px
    // taller than the title's lines.
    return {textWidth(fm, item.text) + m_metrics.titledSeparatorExtraWidth, textHeight(fm, item.text) + 16};
}

void TRichMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    switch (element) {
    case CE_MenuItem:
        if (!item)
            break;
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            SeparatorDrawItem(*item, *painter);
        else
            MenuItemDrawItem(*item, *painter, hintFor(*item, widget));
        return;
    case CE_MenuBarItem:
        if (!item)
            break;
        MainMenuItemDrawItem(*item, *painter, hintFor(*item, widget));
        return;
    case CE_MenuEmptyArea:
    case CE_MenuBarEmptyArea:
        // Empty areas of menus and bars take the item background, so the gaps between items match
        // the items.
        painter->fillRect(option->rect, RICHMENU_ITEM_BACKGROUND_COLOR);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TRichMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    switch (element) {
    case PE_PanelMenu:
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, RICHMENU_ITEM_BACKGROUND_COLOR);
        return;
    case PE_FrameMenu:
        painter->save();
        painter->setPen(RICHMENU_SEPARATOR_LINE_COLOR);
        painter->setBrush(Qt::NoBrush);
        // The -1 adjustment keeps the 1-px outline's right and bottom edges on the rect's last
        // pixels, in line with PM_MenuPanelWidth returning 1.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize TRichMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                       const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (item && type == CT_MenuItem) {
        const QFont menuFont = widget ? widget->font() : QApplication::font("QMenu");
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return MeasureSeparator(*item, menuFont);
        QSize measured = MenuItemMeasureItem(*item, menuFont, hintFor(*item, widget));
        // Submenu items get the same 16 px that MenuItemDrawItem keeps for the arrow.
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            measured.rwidth() += SUBMENU_ARROW_ROOM;
        return measured;
    }
    if (item && type == CT_MenuBarItem) {
        const QFont menuFont = widget ? widget->font() : QApplication::font("QMenuBar");
        // The bar keeps the height the desktop gives its menu bars.
        const QSize measured = MenuItemMeasureItem(*item, menuFont, hintFor(*item, widget));
        // The width adds the main set's gutter to the measure; the Arial line plus 8 raises the
        // height only when the desktop's height is smaller.
        const int height = QProxyStyle::sizeFromContents(type, option, size, widget).height();
        QFont arial(QStringLiteral("Arial"));
        arial.setPointSize(10);
        arial.setBold(true);
        return {measured.width() + MAIN_WINDOW_MENU_METRICS.RICHMENU_GUTTER_WIDTH,
                qMax(height, QFontMetrics(arial).lineSpacing() + 8)};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int TRichMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_SmallIconSize:
        // QMenu sizes item pictures from PM_SmallIconSize, so the menus of each set lay out
        // pictures of 24 px or 32 px.
        return m_metrics.iconSize;
    case PM_MenuPanelWidth:
        return 1;
    // Zero margins let the item backgrounds reach the panel border; the 2-px vertical margin is
    // filled by PE_PanelMenu.
    case PM_MenuHMargin:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuDesktopFrameWidth:
        return 0;
    case PM_MenuVMargin:
        return 2;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int TRichMenuStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    // Turning on section support makes QMenu::addSection titles reach SeparatorDrawItem as the
    // item's text.
    if (hint == SH_Menu_SupportsSections)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TRichMenuStyle *richMenuStyle(const RichMenuMetrics &metrics)
{
    static QPointer<TRichMenuStyle> mainWindow;
    static QPointer<TRichMenuStyle> frame;
    // The set is chosen by gutter width alone: any metrics with a 54-px gutter get the frame style
    // and all others get the main-window style, which is built from the stored constants rather
    // than from the argument.
    const bool isFrame = metrics.RICHMENU_GUTTER_WIDTH == FRAME_MENU_METRICS.RICHMENU_GUTTER_WIDTH;
    QPointer<TRichMenuStyle> &slot = isFrame ? frame : mainWindow;
    // QPointer turns null if the style is deleted, so the next call builds a new one. The qApp
    // parent ties the style's lifetime to the application, so a QApplication must already exist.
    if (!slot) {
        slot = new TRichMenuStyle(isFrame ? FRAME_MENU_METRICS : MAIN_WINDOW_MENU_METRICS);
        slot->setParent(qApp);
    }
    return slot;
}

void applyRichMenuLook(QWidget *menuOrBar, const RichMenuMetrics &metrics)
{
    if (!menuOrBar)
        return;
    TRichMenuStyle *style = richMenuStyle(metrics);
    QList<QWidget *> widgets{menuOrBar};
    // findChildren searches all descendants, which catches nested submenus parented below the
    // widget. A bar's item menus need not be its children, so they are added from its actions,
    // skipping any already listed.
    for (QMenu *menu : menuOrBar->findChildren<QMenu *>())
        widgets.append(menu);
    for (QAction *action : menuOrBar->actions())
        if (QMenu *menu = action->menu(); menu && !widgets.contains(menu))
            widgets.append(menu);
    for (QWidget *widget : widgets) {
        // QWidget::setStyle does not pass to child widgets, so each collected widget is styled one
        // by one; menus created after this call keep their old style.
        widget->setStyle(style);
        // Menus opened by a button count as context menus, which would hide the shortcuts.
        for (QAction *action : widget->actions())
            action->setShortcutVisibleInContextMenu(true);
    }
}
