// The owner-drawn menus, rendered offscreen and checked at the pixels where
// the look puts its gutter, highlight, check box, separators and bar items.
#include "look/OwnerDrawPalette.h"
#include "look/RichMenuStyle.h"
#include "support/TestApp.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <cmath>

using namespace OwnerDrawPalette;

namespace {

// Builds one menu with an item of each kind the look draws: a picture with a shortcut, a plain
// separator, a checked item without a picture, a disabled item with a picture, a titled separator
// and an item after it. The menu owns the QAction pointers.
struct TestMenu
{
    QMenu menu;
    QAction *open = nullptr;
    QAction *dark = nullptr;     // checked, without a picture
    QAction *disabled = nullptr; // with a picture
    QAction *plain = nullptr;    // a plain separator
    QAction *titled = nullptr;   // a separator with a title

    explicit TestMenu(const RichMenuMetrics &metrics)
    {
        open = menu.addAction(QIcon::fromTheme(QStringLiteral("document-open")), QStringLiteral("Open File..."));
        open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
        plain = menu.addSeparator();
        dark = menu.addAction(QStringLiteral("Dark Mode"));
        dark->setCheckable(true);
        dark->setChecked(true);
        disabled = menu.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Copy"));
        disabled->setEnabled(false);
        titled = menu.addSection(QStringLiteral("Pages"));
        menu.addAction(QStringLiteral("After the title"));
        // The look is applied before adjustSize, so the menu's size and actionGeometry() are
        // measured with the look in place.
        applyRichMenuLook(&menu, metrics);
        menu.adjustSize();
    }

    QImage shot(QAction *active = nullptr)
    {
        // A null active action leaves every item unhighlighted; grab() renders the menu without
        // showing it.
        menu.setActiveAction(active);
        return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The line of a ramp that starts segment `segment` over `length` pixels:
// segments are length / (colours − 1) long, rounded half to even.
int segmentStart(int length, int colourCount, int segment)
{
    // std::nearbyint rounds to nearest with ties to even in the default mode. Length 26 with 5
    // colours gives 6.5, rounded to 6, so segment 2 starts at 12; length 30 with 5 colours gives
    // 7.5, rounded to 8.
    return segment * int(std::nearbyint(double(length) / (colourCount - 1)));
}

QString at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).name();
}

QRect darkPixelBounds(const QImage &image, const QRect &area)
{
    // Unites every pixel darker than lightness 60 into one rectangle. With no such pixel it stays
    // a null QRect, which isValid() rejects.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 60)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TestRichMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // These are shared rows: the _data slots of the two tests below call this, so each test runs
    // with both the main-window and the frame metrics.
    void metrics_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::newRow("main window") << false;
        QTest::newRow("frame") << true;
    }

    void unselectedItemShowsBackgroundAndGutter_data() { metrics_data(); }
    void unselectedItemShowsBackgroundAndGutter()
    {
        QFETCH(bool, frame);
        // Picks one of the two metric sets the look is applied with; the gutter width and the
        // picture's place and size all come from it.
        const RichMenuMetrics &metrics = frame ? FRAME_MENU_METRICS : MAIN_WINDOW_MENU_METRICS;
        TestMenu m(metrics);
        const QImage image = m.shot();
        const QRect r = m.menu.actionGeometry(m.open);
        const int gutter = metrics.RICHMENU_GUTTER_WIDTH;
        // The gutter ramp runs left to right: light at the edge, darkest in the middle.
        QCOMPARE(at(image, r.left(), r.top() + 2), QColor(0xE2, 0xE2, 0xE2).name());
        // With seven colours the middle one, segment 3, starts at 3 × round(gutter / 6); a
        // 24-pixel gutter, for example, puts it at 12.
        QCOMPARE(at(image, r.left() + segmentStart(gutter, 7, 3), r.top() + 2), QColor(0xB9, 0xB9, 0xB9).name());
        // Two pixels past the gutter and at the bottom-right corner only the item background
        // shows, so an unselected item has no outline.
        QCOMPARE(at(image, r.left() + gutter + 2, r.top() + 2), RICHMENU_ITEM_BACKGROUND_COLOR.name());
        QCOMPARE(at(image, r.right(), r.bottom()), RICHMENU_ITEM_BACKGROUND_COLOR.name());
        // The picture sits in the gutter at its place.
        const QRect icon(r.left() + metrics.iconLeft, r.top() + metrics.iconTop, metrics.iconSize, metrics.iconSize);
        // Counts pixels whose red, green and blue values differ. The ramp colours checked above
        // have equal channels, so such pixels are taken as the picture's. More than iconSize of
        // them means more than a single line's worth.
        int coloured = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y)
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                coloured += c.red() != c.green() || c.green() != c.blue();
            }
        QVERIFY2(coloured > metrics.iconSize, qPrintable(QString::number(coloured)));
    }

    void selectedItemIsHighlightedOverTheGutter_data() { metrics_data(); }
    void selectedItemIsHighlightedOverTheGutter()
    {
        QFETCH(bool, frame);
        const RichMenuMetrics &metrics = frame ? FRAME_MENU_METRICS : MAIN_WINDOW_MENU_METRICS;
        TestMenu m(metrics);
        const QImage image = m.shot(m.open);
        const QRect r = m.menu.actionGeometry(m.open);
        // h is the item height, which the selection ramp spans from top to bottom.
        const int h = r.height();
        // The selection ramp (six colours) top to bottom, over the gutter, too.
        // Clear of the picture and of the text: just inside the outline.
        for (int x : {r.left() + 2, r.right() - 1}) {
            QCOMPARE(at(image, x, r.top() + segmentStart(h, 6, 1)), QColor(Qt::white).name());
            QCOMPARE(at(image, x, r.top() + segmentStart(h, 6, 2)), QColor(0xD8, 0xD8, 0xD8).name());
            QCOMPARE(at(image, x, r.top() + segmentStart(h, 6, 3)), QColor(0xE8, 0xE8, 0xE8).name());
        }
        // The outline runs along the item's edges.
        QCOMPARE(at(image, r.left(), r.top() + h / 2), RICHMENU_SEPARATOR_LINE_COLOR.name());
        QCOMPARE(at(image, r.right(), r.top() + h / 2), RICHMENU_SEPARATOR_LINE_COLOR.name());
        QCOMPARE(at(image, r.left() + 60, r.top()), RICHMENU_SEPARATOR_LINE_COLOR.name());
        QCOMPARE(at(image, r.left() + 60, r.bottom()), RICHMENU_SEPARATOR_LINE_COLOR.name());
    }

    void checkedItemWithoutPictureShowsTheCheckMark()
    {
        TestMenu m(FRAME_MENU_METRICS);
        const QImage image = m.shot();
        const QRect r = m.menu.actionGeometry(m.dark);
        const int gutter = FRAME_MENU_METRICS.RICHMENU_GUTTER_WIDTH;
        // The check box outlines the gutter, which carries the selection ramp top to bottom.
        QCOMPARE(at(image, r.left(), r.top() + r.height() / 2), CHECK_BOX_OUTLINE_COLOR.name());
        // The check box's outline runs down the gutter's left edge and along its top up to gutter
        // − 1. Inside it the item carries the six-colour selection ramp rather than the gutter's
        // own ramp.
        QCOMPARE(at(image, r.left() + gutter - 1, r.top() + 3), CHECK_BOX_OUTLINE_COLOR.name());
        QCOMPARE(at(image, r.left() + 3, r.top() + segmentStart(r.height(), 6, 2)), QColor(0xD8, 0xD8, 0xD8).name());
        // The 13-pixel mark sits one pixel right of and one above the box's centre.
        const QRect mark = darkPixelBounds(image, QRect(r.left() + 1, r.top() + 1, gutter - 2, r.height() - 2));
        QVERIFY(mark.isValid());
        const QPointF markCentre = QRectF(mark).center();
        // The 13-pixel mark's box starts (gutter − 13) / 2 + 1 from the left and (height − 13) / 2
        // − 1 from the top, in integer division; adding 6.5 gives its centre. A 28-pixel gutter
        // and a 24-line item give left + 14.5 and top + 10.5.
        const QPointF bitmapCentre(r.left() + (gutter - 13) / 2 + 1 + 6.5, r.top() + (r.height() - 13) / 2 - 1 + 6.5);
        // The bounds of the dark pixels need only agree with that centre within one pixel on each
        // axis.
        QVERIFY2(qAbs(markCentre.x() - bitmapCentre.x()) <= 1 && qAbs(markCentre.y() - bitmapCentre.y()) <= 1,
                 qPrintable(QStringLiteral("mark centre %1,%2").arg(markCentre.x()).arg(markCentre.y())));
    }

    void disabledItemShowsNoHighlightWhenSelected()
    {
        TestMenu m(FRAME_MENU_METRICS);
        const QRect r = m.menu.actionGeometry(m.disabled);
        // The item is drawn straight through the style with a hand-built option, selected but with
        // State_Enabled left out, into an image the size of the item.
        QStyleOptionMenuItem option;
        option.initFrom(&m.menu);
        option.rect = QRect(QPoint(0, 0), r.size());
        option.text = QStringLiteral("Copy");
        option.state = QStyle::State_Selected; // but not enabled
        option.maxIconWidth = 36;
        option.menuItemType = QStyleOptionMenuItem::Normal;
        QImage image(r.size(), QImage::Format_RGB32);
        // Magenta shows any pixel the style leaves unpainted.
        image.fill(Qt::magenta);
        QPainter p(&image);
        m.menu.style()->drawControl(QStyle::CE_MenuItem, &option, &p, nullptr);
        p.end();
        QCOMPARE(at(image, 60, 2), RICHMENU_ITEM_BACKGROUND_COLOR.name());
        QCOMPARE(at(image, image.width() - 1, image.height() / 2), RICHMENU_ITEM_BACKGROUND_COLOR.name());
        // The gutter ramp is still drawn, with its darkest colour at segment 3 of 7.
        QCOMPARE(at(image, segmentStart(FRAME_MENU_METRICS.RICHMENU_GUTTER_WIDTH, 7, 3), 2),
                 QColor(0xB9, 0xB9, 0xB9).name());
        // Its caption is grey.
        bool grey = false;
        // Searches right of x = 60; one pixel of exactly the disabled font colour is enough.
        for (int y = 0; y < image.height() && !grey; ++y)
            for (int x = 60; x < image.width() && !grey; ++x)
                grey = image.pixelColor(x, y) == RICHMENU_FONT_DISABLED_COLOR;
        QVERIFY(grey);
    }

    void disabledMenuBarItemShowsItsHighlightWhenSelected()
    {
        QMenuBar bar;
        QMenu *file = bar.addMenu(QStringLiteral("File         "));
        // The bar's File menu is disabled, yet the item drawn below must still take the highlight
        // when selected.
        file->menuAction()->setEnabled(false);
        applyRichMenuLook(&bar, MAIN_WINDOW_MENU_METRICS);
        QStyleOptionMenuItem option;
        option.initFrom(&bar);
        option.rect = QRect(0, 0, 100, 24);
        option.text = QStringLiteral("File         ");
        option.menuItemType = QStyleOptionMenuItem::Normal;
        // draw() reuses the one option with a new state and draws a 100 by 24 bar item onto
        // magenta.
        auto draw = [&](QStyle::State state) {
            option.state = state;
            QImage image(option.rect.size(), QImage::Format_RGB32);
            image.fill(Qt::magenta);
            QPainter p(&image);
            bar.style()->drawControl(QStyle::CE_MenuBarItem, &option, &p, nullptr);
            return image;
        };
        // The bar ramp (three colours) top to bottom, darkest in the middle.
        const QImage selected = draw(QStyle::State_Selected);
        QCOMPARE(at(selected, 90, 12), QColor(0xB9, 0xB9, 0xB9).name());
        QCOMPARE(at(selected, 90, 6), QColor(0xCD, 0xCD, 0xCD).name());
        QCOMPARE(at(selected, 99, 12), RICHMENU_SEPARATOR_LINE_COLOR.name());
        const QImage plain = draw(QStyle::State_Enabled);
        // Enabled but not selected, the item shows only its background.
        QCOMPARE(at(plain, 90, 12), RICHMENU_ITEM_BACKGROUND_COLOR.name());
        // The bar itself is measured and drawn by the same style.
        QCOMPARE(bar.style(), static_cast<QStyle *>(richMenuStyle(MAIN_WINDOW_MENU_METRICS)));
        QCOMPARE(file->style(), static_cast<QStyle *>(richMenuStyle(MAIN_WINDOW_MENU_METRICS)));
    }

    void separatorsArePlainLinesOrTitledBands()
    {
        TestMenu m(FRAME_MENU_METRICS);
        const QImage image = m.shot();
        const int gutter = FRAME_MENU_METRICS.RICHMENU_GUTTER_WIDTH;
        const QRect plain = m.menu.actionGeometry(m.plain);
        // A plain separator is 3 lines high, and its line lies at bottom − 1.
        QCOMPARE(plain.height(), 3);
        // The separator ramp beside the gutter, the line from the gutter on.
        QCOMPARE(at(image, plain.left() + segmentStart(gutter, 3, 1), plain.top()), QColor(0xB9, 0xB9, 0xB9).name());
        QCOMPARE(at(image, plain.left() + gutter + 5, plain.bottom() - 1), RICHMENU_SEPARATOR_LINE_COLOR.name());
        QCOMPARE(at(image, plain.right(), plain.bottom() - 1), RICHMENU_SEPARATOR_LINE_COLOR.name());

        const QRect titled = m.menu.actionGeometry(m.titled);
        // A titled separator is a taller band. Its background reaches the top-right and
        // bottom-left corners, and at least one pixel has exactly the separator font colour.
        QVERIFY(titled.height() > 16);
        QCOMPARE(at(image, titled.right() - 1, titled.top() + 1), RICHMENU_SEPARATOR_BACKGROUND_COLOR.name());
        QCOMPARE(at(image, titled.left(), titled.bottom()), RICHMENU_SEPARATOR_BACKGROUND_COLOR.name());
        bool text = false;
        for (int y = titled.top(); y <= titled.bottom() && !text; ++y)
            for (int x = titled.left(); x <= titled.right() && !text; ++x)
                text = image.pixelColor(x, y) == RICHMENU_SEPARATOR_FONT_COLOR;
        QVERIFY(text);
    }
};

TARVOLO_TEST_MAIN(TestRichMenu)
#include "tst_richmenu.moc"
