// The browser as it reaches the screen: the tool bar, the tab strip and the
// page must all be composed into the real window on a plain X server. Runs
// where an X display exists (scripts/test.sh gives it Xvfb) and skips otherwise.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVWindowParent.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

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
};

int main(int argc, char *argv[])
{
    // This test looks at real pixels: use the X server when there is one.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    prepareTestProcess();
    QApplication app(argc, argv);
    configureTestApplication("TestWindowPixels");
    TestWindowPixels tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_windowpixels.moc"
