// With the browser's dependencies installed, every picture a menu, list or
// tool-bar button names resolves to a real icon that stays sharp at the sizes
// and scales it is drawn at, and the layouts' fonts resolve to their
// metric-compatible stand-ins.
#include "look/IconTheme.h"
#include "look/ImageListIcons.h"
#include "support/TestApp.h"

#include <QFontInfo>
#include <QIcon>

using namespace ImageListIcons;

class TestIconsAndFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an image list, carried as an int and turned back with List(list), with the
    // square size in pixels at which its pictures are drawn.
    void everyUsedIndexResolves_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("size");
        QTest::newRow("frame menus") << int(List::FrameCommands) << 32;
        QTest::newRow("main window menus") << int(List::MainMenu) << 24;
        QTest::newRow("tab pictures") << int(List::TabPictures) << 24;
        QTest::newRow("media list") << int(List::MediaList) << 22;
    }
    void everyUsedIndexResolves()
    {
        QFETCH(int, list);
        QFETCH(int, size);
        // pictures.value() gives a null QIcon for an index past the end. An index the list does
        // not reach therefore fails the null check below, and the message shows its index and
        // name.
        const QList<QIcon> pictures = icons(List(list));
        QCOMPARE(pictures.size(), count(List(list)));
        // Only the indexes that usedIndexes() reports are checked; other slots of the list are not
        // looked at.
        for (int index : usedIndexes(List(list))) {
            const QIcon &icon = pictures.value(index);
            QVERIFY2(!icon.isNull(), qPrintable(QStringLiteral("%1: %2").arg(index).arg(iconName(List(list), index))));
            // Drawn from vector art at the target size, also on a doubled screen.
            for (qreal scale : {1.0, 2.0}) {
                const QPixmap pixmap = icon.pixmap(QSize(size, size), scale);
                // The pixmap's size is in device pixels, so a 24-pixel row at scale 2.0 must give
                // 48 by 48. QIcon does not scale a bitmap up, so an icon that has only smaller
                // bitmaps comes back smaller and fails.
                QCOMPARE(pixmap.size(), QSize(size, size) * scale);
            }
        }
    }

    void toolbarButtonsResolve()
    {
        const QStringList buttons = toolbarButtonsWithPictures();
        // Exactly 14 buttons carry pictures. Each name is looked up in the current theme and
        // checked at 24 pixels on a doubled screen, which is 48 by 48.
        QCOMPARE(buttons.size(), 14);
        for (const QString &button : buttons) {
            const QIcon icon = QIcon::fromTheme(toolbarIconName(button));
            QVERIFY2(!icon.isNull(), qPrintable(button));
            QCOMPARE(icon.pixmap(QSize(24, 24), 2.0).size(), QSize(48, 48));
        }
    }

    // With no desktop theme, with the base theme hicolor, or with a theme that lacks some names,
    // the choice is breeze. The one row that keeps the desktop theme is a complete theme other
    // than hicolor.
    void themeChoice_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("coversAll");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no desktop theme") << QString() << false << "breeze";
        QTest::newRow("only the base theme") << "hicolor" << true << "breeze";
        QTest::newRow("a theme lacking names") << "Adwaita" << false << "breeze";
        QTest::newRow("a complete theme") << "Papirus" << true << "Papirus";
    }
    void themeChoice()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, coversAll);
        QFETCH(QString, chosen);
        QCOMPARE(chooseIconTheme(desktop, coversAll), chosen);
    }

    void offscreenUsesTheBrowsersTheme()
    {
        // Both the theme and its fallback name the browser's theme, so the lookups in the other
        // tests resolve there.
        QCOMPARE(QIcon::themeName(), BROWSER_ICON_THEME);
        QCOMPARE(QIcon::fallbackThemeName(), BROWSER_ICON_THEME);
    }

    // QFontInfo reports the family the font database actually matched, not the one asked for.
    // Calibri and Calibri Light must both land on Carlito, while Tahoma must be present under its
    // own name.
    void fontsResolveToMetricCompatibleFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("Calibri") << "Calibri" << "Carlito";
        QTest::newRow("Calibri Light") << "Calibri Light" << "Carlito";
        QTest::newRow("Tahoma") << "Tahoma" << "Tahoma";
    }
    void fontsResolveToMetricCompatibleFaces()
    {
        QFETCH(QString, family);
        QFETCH(QString, resolved);
        QFont font(family);
        font.setPixelSize(16);
        QCOMPARE(QFontInfo(font).family(), resolved);
        // Bold is matched separately, so a family that resolves only in its regular weight fails
        // here.
        font.setBold(true);
        QCOMPARE(QFontInfo(font).family(), resolved);
    }
};

TARVOLO_TEST_MAIN(TestIconsAndFonts)
#include "tst_iconsandfonts.moc"
