#pragma once

#include "look/RichMenuMetrics.h"

#include <QProxyStyle>

class QMenu;
class QStyleOptionMenuItem;

// The browser's own menu look: a light item background, a grey gradient strip
// (the gutter) behind the pictures, a rounded gradient highlight, regular
// captions with right-aligned shortcuts, an optional hint line, and separators
// drawn as thin lines or, when they carry a title, as a grey band. Menu-bar
// items get their own bolder look. One instance serves every menu of one
// metric set; a menu has a gutter when any of its items has a picture.
//
// An item's hint is its action's status tip; a separator's hint is its text
// (QMenu::addSection).
class TRichMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit TRichMenuStyle(const RichMenuMetrics &metrics);

    const RichMenuMetrics &metrics() const { return m_metrics; }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    // The handlers of the look, one per kind of menu entry.
    void MenuItemDrawItem(const QStyleOptionMenuItem &item, QPainter &canvas, const QString &hint) const;
    void MainMenuItemDrawItem(const QStyleOptionMenuItem &item, QPainter &canvas, const QString &hint) const;
    void SeparatorDrawItem(const QStyleOptionMenuItem &item, QPainter &canvas) const;
    QSize MenuItemMeasureItem(const QStyleOptionMenuItem &item, const QFont &menuFont, const QString &hint) const;
    QSize MeasureSeparator(const QStyleOptionMenuItem &item, const QFont &menuFont) const;

    // The caption and the shortcut text of an item ("Open File...\tCtrl+O").
    static QString captionOf(const QStyleOptionMenuItem &item);
    static QString shortcutOf(const QStyleOptionMenuItem &item);

private:
    QString hintFor(const QStyleOptionMenuItem &item, const QWidget *widget) const;
    bool hasGutter(const QStyleOptionMenuItem &item) const;

    RichMenuMetrics m_metrics;
};

// The shared style of a metric set; lives as long as the application.
TRichMenuStyle *richMenuStyle(const RichMenuMetrics &metrics);

// Gives `menuOrBar`, its submenus and, for a menu bar, the menus of its items
// the look of `metrics`.
void applyRichMenuLook(QWidget *menuOrBar, const RichMenuMetrics &metrics);
