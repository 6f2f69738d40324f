// Find in page: the bar at the bottom of the frame, its count, its keys, and
// the highlight it leaves (or not) in the page.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/FindBar.h"
#include "frame/FindBarRules.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>
#include <QWebEngineView>

using FindBarRules::FindKey;

namespace {

// 17 occurrences of "needle" when case is ignored, 15 when it counts.
QByteArray needlePage()
{
    // Seventeen paragraphs, one per line number. Only i = 8 and i = 16 satisfy i % 8 == 0 and get
    // the capital "Needle", which leaves 15 lowercase matches. That gives the 17 (case ignored)
    // and 15 (case counted) totals the tests expect.
    QByteArray body;
    for (int i = 1; i <= 17; ++i)
        body += "<p>line " + QByteArray::number(i) + ": the " + (i % 8 == 0 ? "Needle" : "needle")
                + " in the hay</p>\n";
    // The white page background has full blue, so yellowPixels never counts it; only highlight
    // paint can turn the count above zero.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Hay</title></head>"
           "<body style=\"background:#fff;font-size:14px\">"
           + body + "</body></html>";
}

// Chromium paints the matches that are not the active one in pure yellow.
int yellowPixels(const QImage &image)
{
    // Every second row and column is sampled, so the result is about a quarter of the yellow area;
    // the tests only compare it with zero, so the sampling just saves time.
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // Near-full red and green with almost no blue. White (255, 255, 255) fails the blue
            // test, and black fails the red and green tests.
            if (c.red() > 230 && c.green() > 230 && c.blue() < 40)
                ++count;
        }
    return count;
}

} // namespace

// FindKey is stored in a QTest data column and read back with QFETCH, and both need it registered
// as a metatype.
Q_DECLARE_METATYPE(FindKey)

class TestFindInPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // Each call opens a fresh window on the hay page, so a test never sees find state left by an
    // earlier one.
    TBrowserTab *openTab() { return fx->openWindowOn(fx->server.url(QStringLiteral("/hay.html"))); }

    // Grabs what the view widget shows on screen, which includes the renderer's find highlight,
    // for the pixel checks.
    static QImage pagePicture(TBrowserTab *tab) { return tab->FBrowser->view()->grab().toImage(); }

private Q_SLOTS:
    void initTestCase()
    {
        // One fixture serves every test function; the page route is registered before the engine
        // starts so the first load can already reach it.
        fx = std::make_unique<BrowserFixture>();
        fx->server.route(QStringLiteral("/hay.html"), HttpResponse::html(needlePage()));
        // Every later test needs a running engine, so initialisation fails here rather than in
        // each test.
        QVERIFY(fx->startEngine());
    }
    void cleanupTestCase()
    {
        // The main window goes before the fixture that owns the engine and server it uses.
        fx->destroyMainWindow();
        fx.reset();
    }

    // The label text depends on the field as well as the counts: an empty field shows nothing even
    // when a result (2 of 5) arrives after the field was cleared.
    void countText_data()
    {
        QTest::addColumn<QString>("searched");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("found") << "a" << 3 << 17 << "3 of 17";
        QTest::newRow("none") << "a" << 0 << 0 << "No matches";
        QTest::newRow("empty field") << "" << 0 << 0 << "";
        QTest::newRow("empty field, late result") << "" << 2 << 5 << "";
    }
    void countText()
    {
        QFETCH(QString, searched);
        QFETCH(int, active);
        QFETCH(int, total);
        QFETCH(QString, shown);
        // matchCountText is checked on its own, without a bar or page.
        QCOMPARE(FindBarRules::matchCountText(searched, active, total), shown);
    }

    void fieldKeys_data()
    {
        // Keys and modifiers are stored as plain ints and converted back in fieldKeys.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<FindKey>("action");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << FindKey::Next;
        // Keypad Enter carries KeypadModifier, and it must still count as Next rather than as a
        // modified Enter.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << FindKey::Next;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << FindKey::Previous;
        QTest::newRow("F3") << int(Qt::Key_F3) << int(Qt::NoModifier) << FindKey::Next;
        QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << FindKey::Previous;
        // Only Shift changes the direction; Ctrl+Enter is no find key at all.
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << FindKey::None;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << FindKey::Close;
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << FindKey::None;
    }
    void fieldKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(FindKey, action);
        QCOMPARE(FindBarRules::findKeyFor(key, Qt::KeyboardModifiers(modifiers)), action);
    }

    void findsCountsAndStepsBothWays()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        // The bar may not exist before the first Ctrl+F, so either no bar or a hidden bar is
        // accepted.
        QVERIFY(!frame->findBar() || !frame->findBar()->isVisible());

        pressInPage(tab, Qt::Key_F, Qt::ControlModifier, true);
        FindBar *bar = frame->findBar();
        QVERIFY(bar);
        // The bar may become visible only after pending events run, hence the retrying check.
        QTRY_VERIFY(bar->isVisible());
        // Below the page, across the frame's width.
        QVERIFY(bar->geometry().top() >= frame->Splitter1->geometry().bottom());

        QTest::keyClicks(bar->edtFind, QStringLiteral("needle"));
        // The letters are typed one by one, so intermediate counts pass; the wait ends at the
        // final count, with a long timeout for the first search in a new renderer.
        QTRY_COMPARE_WITH_TIMEOUT(bar->lblMatches->text(), QStringLiteral("1 of 17"), 10000);

        // Stepping trace: Enter 1→2, F3 2→3, Shift+Enter 3→2, the Previous button 2→1, Shift+F3
        // wraps 1→17, the Next button wraps 17→1.
        QTest::keyClick(bar->edtFind, Qt::Key_Return);
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("2 of 17"));
        QTest::keyClick(bar->edtFind, Qt::Key_F3);
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("3 of 17"));
        QTest::keyClick(bar->edtFind, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("2 of 17"));
        bar->btnFindPrevious->click();
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("1 of 17"));
        // Before the first comes the last.
        QTest::keyClick(bar->edtFind, Qt::Key_F3, Qt::ShiftModifier);
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("17 of 17"));
        bar->btnFindNext->click();
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("1 of 17"));

        // F3 and Shift+F3 also work while the page has the focus.
        pressInPage(tab, Qt::Key_F3, Qt::NoModifier, true);
        // With the page focused, the keys reach the same bar and move the same active match.
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("2 of 17"));
        pressInPage(tab, Qt::Key_F3, Qt::ShiftModifier, true);
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("1 of 17"));

        // Case counts once the toggle is on.
        bar->btnMatchCase->click();
        // Only the total is pinned after the toggle; which match becomes active is not.
        QTRY_VERIFY(bar->lblMatches->text().endsWith(QStringLiteral(" of 15")));
        bar->btnMatchCase->click();
        QTRY_VERIFY(bar->lblMatches->text().endsWith(QStringLiteral(" of 17")));

        // setText with no key events still starts a search.
        bar->edtFind->setText(QStringLiteral("needles and pins"));
        QTRY_COMPARE(bar->lblMatches->text(), QStringLiteral("No matches"));
        bar->edtFind->clear();
        // No retry here: clearing the field must empty the label at once, not when a late result
        // comes back.
        QCOMPARE(bar->lblMatches->text(), QString());
    }

    void anotherPageDropsTheOldCount()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        pressInPage(tab, Qt::Key_F, Qt::ControlModifier, true);
        FindBar *bar = tab->FBrowserFrame->findBar();
        // Unlike the first test, this one assumes the bar exists as soon as the key press returns.
        QVERIFY(bar && bar->isVisible());
        bar->edtFind->setText(QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->lblMatches->text(), QStringLiteral("1 of 17"), 10000);
        // A page without the word.
        const QUrl other = fx->server.url(QStringLiteral("/search-engine?q=hay"));
        tab->FBrowser->Navigate(other);
        QVERIFY(fx->waitForLoaded(tab, other));
        // Gives any late result for the old page time to reach the label before it is read.
        QTest::qWait(200);
        // Only the old total is ruled out, so either an empty label or a new page's own count
        // passes.
        QVERIFY2(!bar->lblMatches->text().endsWith(QStringLiteral(" of 17")),
                 qPrintable(bar->lblMatches->text()));
    }

    // Ctrl+F works from the address box too, not only in the page.
    void ctrlFInTheAddressBoxOpensTheBar()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        QVERIFY(!frame->findBar() || !frame->findBar()->isVisible());
        // Key clicks go to the focus widget of the active window, so the window is made active
        // before focus moves into the address box.
        frame->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame->window()));
        frame->edtAddress->setFocus();
        QTest::keyClick(frame->edtAddress, Qt::Key_F, Qt::ControlModifier);
        // Checked without retrying: the shortcut from the address box opens the bar before
        // keyClick returns.
        QVERIFY(frame->findBar() && frame->findBar()->isVisible());
    }

    void escapeClearsTheHighlightAndKeepsTheText()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        // Sets a baseline: with no search yet, no yellow at all.
        QTRY_VERIFY(yellowPixels(pagePicture(tab)) == 0);

        pressInPage(tab, Qt::Key_F3, Qt::NoModifier, true); // F3 opens the bar too
        FindBar *bar = frame->findBar();
        QVERIFY(bar && bar->isVisible());
        bar->edtFind->setText(QStringLiteral("needle"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->lblMatches->text(), QStringLiteral("1 of 17"), 10000);
        // Other matches are painted yellow only after the renderer has repainted, which can lag
        // behind the count.
        QTRY_VERIFY_WITH_TIMEOUT(yellowPixels(pagePicture(tab)) > 0, 10000);

        QTest::keyClick(bar->edtFind, Qt::Key_Escape);
        // Escape hides the bar at once; the highlight then has to go away in the page.
        QVERIFY(!bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(yellowPixels(pagePicture(tab)) == 0, 10000);
        // The highlight and the selection are cleared by two separate requests
        // to the renderer; the selection may go a moment after the highlight.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluateScript(tab, QStringLiteral("window.getSelection().toString()")).toString(),
            QString(), 5000);

        // The bar keeps its text for the tab and searches again when reopened.
        pressInPage(tab, Qt::Key_F, Qt::ControlModifier, true);
        QVERIFY(bar->isVisible());
        // The text survives the close because the same bar object is shown again.
        QCOMPARE(bar->text(), QStringLiteral("needle"));
        QTRY_VERIFY(bar->lblMatches->text().endsWith(QStringLiteral(" of 17")));
        QTRY_VERIFY_WITH_TIMEOUT(yellowPixels(pagePicture(tab)) > 0, 10000);
        // On reopening, the kept text is fully selected, so typing replaces it.
        QCOMPARE(bar->edtFind->selectedText(), QStringLiteral("needle"));
    }

    void followsDarkMode()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        tab->FBrowserFrame->showFindBar();
        FindBar *bar = tab->FBrowserFrame->findBar();
        // Window colour of the bar in the starting mode, used to prove the switch and the switch
        // back.
        const QColor light = bar->palette().color(QPalette::Window);
        w->FDarkMode = !w->FDarkMode;
        // Only the flag is flipped by hand; setDarkMode is expected to push the matching palette
        // to the bar.
        w->setDarkMode();
        const QColor switched = bar->palette().color(QPalette::Window);
        QVERIFY(light != switched);
        // Dark mode must give a dark window colour (lightness under 128) and light mode a light
        // one.
        QCOMPARE(switched.lightness() < 128, bool(w->FDarkMode));
        w->FDarkMode = !w->FDarkMode;
        w->setDarkMode();
        // Switching back must restore exactly the starting colour.
        QCOMPARE(bar->palette().color(QPalette::Window), light);
    }
};

// Builds the test's main function around the test class.
TARVOLO_TEST_MAIN(TestFindInPage)
#include "tst_findinpage.moc"
