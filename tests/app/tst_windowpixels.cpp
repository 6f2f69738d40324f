// The browser as it reaches the screen: the tool bar, the tab strip and the
// page must all be composed into the real window on a plain X server. Runs
// where an X display exists (scripts/test.sh gives it Xvfb) and skips otherwise.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/EngineBootstrap.h"
#include "engine/TWVWindowParent.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QMenu>
#include <QScreen>
#include <QWindow>

class TestWindowPixels : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        // Programs the browser starts get the user's GL set-up, not the raster one.
        QVERIFY(!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/green.html", HttpResponse::html(
            "<!DOCTYPE html><title>Green</title><body style=\"background:#00C000\"></body>"));
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase() { fx.reset(); }

    void toolbarAndPageReachTheScreen()
    {
        TfrmParent *w = fx->openMainWindow({fx->server.url("/green.html").toString()});
        QVERIFY(fx->waitForTabs(1));
        TBrowserTab *tab = w->activeTab();
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/green.html")));
        QVERIFY(QTest::qWaitForWindowExposed(w));

        TFrameChild *frame = tab->FBrowserFrame;
        const QPoint buttonCorner = frame->btnBack->mapTo(w, QPoint(4, 4)); // clear of the glyph
        const QPoint pageCentre = tab->FFrameWindow->mapTo(w, tab->FFrameWindow->rect().center());
        auto pixel = [&](QPoint at) {
            const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
            return shot.pixelColor(at * shot.devicePixelRatio());
        };
        // The page paints green once the engine has composed a frame.
        QVERIFY2(waitUntil([&] { return pixel(pageCentre) == QColor(0x00, 0xC0, 0x00); }, 10000),
                 qPrintable(pixel(pageCentre).name()));
        // The tool-bar button shows its warm gradient, not black.
        const QColor button = pixel(buttonCorner);
        QVERIFY2(button.red() > 200 && button.green() > 100 && button.blue() < 80,
                 qPrintable(button.name()));
    }

    void openMenuShowsGutterAndHighlight()
    {
        TfrmParent *w = frmParent;
        QVERIFY(w);
        for (QMenu *menu : {w->findChild<QMenu *>("nwFile"), w->findChild<QMenu *>("nwWindow"), w->popToolbar})
            for (QAction *action : menu->actions())
                QVERIFY2(action->isSeparator() || !action->icon().isNull(), qPrintable(action->objectName()));

        QMenu *menu = w->popToolbar;
        QAction *selected = menu->findChild<QAction *>("Refresh1");
        QAction *plain = menu->findChild<QAction *>("OpenFile1");
        QVERIFY(selected && plain);
        menu->popup(w->mapToGlobal(QPoint(200, 60)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(selected);
        const QRect sel = menu->actionGeometry(selected).translated(menu->geometry().topLeft());
        const QRect other = menu->actionGeometry(plain).translated(menu->geometry().topLeft());
        auto pixel = [&](int x, int y) {
            const QImage shot = w->screen()->grabWindow(0).toImage();
            return shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()).name();
        };
        // The main window's menus: a 38-pixel gutter whose ramp is darkest at
        // line 18, and a selection ramp of six colours over the selected item.
        const QString gutterMiddle = QColor(0xB9, 0xB9, 0xB9).name();
        QVERIFY2(waitUntil([&] { return pixel(other.left() + 18, other.top() + 2) == gutterMiddle; }, 5000),
                 qPrintable(pixel(other.left() + 18, other.top() + 2)));
        QCOMPARE(pixel(other.left() + 40, other.top() + 2), QColor(0xF3, 0xF3, 0xF3).name());
        const int s = qRound(sel.height() / 5.0);
        QVERIFY2(waitUntil([&] { return pixel(sel.left() + 18, sel.top() + 2 * s) == QColor(0xD8, 0xD8, 0xD8).name(); },
                           5000),
                 qPrintable(pixel(sel.left() + 18, sel.top() + 2 * s)));
        QCOMPARE(pixel(sel.right() - 4, sel.top() + 3 * s), QColor(0xE8, 0xE8, 0xE8).name());
        QCOMPARE(pixel(sel.left(), sel.center().y()), QColor(0xB5, 0xB5, 0xB5).name());
        menu->close();
    }
};

int main(int argc, char *argv[])
{
    // This test looks at real pixels: use the X server when there is one.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    prepareTestProcess();
    // The second run of this test: the raster painting that machines without
    // a graphics processor get.
    if (qEnvironmentVariableIsSet("TARVOLO_TEST_SOFTWARE_COMPOSITING"))
        applyCompositing(Compositing::Software);
    QApplication app(argc, argv);
    releaseCompositingEnvironment();
    configureTestApplication("TestWindowPixels");
    TestWindowPixels tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_windowpixels.moc"
