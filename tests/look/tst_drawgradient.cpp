// The one gradient routine: segment lengths, shared boundary lines, the
// truncated blend, the refusal of a single colour and the degenerate sizes.
#include "look/DrawGradient.h"
#include "look/OwnerDrawPalette.h"
#include "support/TestApp.h"

#include <QImage>
#include <QPainter>

namespace {

// The image starts filled with this magenta, so any pixel still this colour was not painted.
const QColor UNTOUCHED(0xFF, 0x00, 0xFF);
const QPoint ORIGIN(3, 2); // the rectangle never starts at the image's corner

using Expected = QList<QPair<int, QColor>>; // position along the gradient, colour

// The image is 80×80 and the rectangle is 6 pixels thick across the gradient; DrawGradient's
// return value is passed back through drawn when a pointer is given.
QImage painted(const QList<QColor> &colours, int length, bool horizontal, bool *drawn = nullptr)
{
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(UNTOUCHED);
    QPainter p(&image);
    const QRect rect = horizontal ? QRect(ORIGIN, QSize(length, 6)) : QRect(ORIGIN, QSize(6, length));
    const bool ok = DrawGradient(p, rect, horizontal, colours);
    if (drawn)
        *drawn = ok;
    return image;
}

QColor lineColour(const QImage &image, int position, bool horizontal)
{
    // Sampling at offset 3 reads the middle of the 6-pixel thickness.
    return horizontal ? image.pixelColor(ORIGIN + QPoint(position, 3)) : image.pixelColor(ORIGIN + QPoint(3, position));
}

int untouchedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == UNTOUCHED;
    return count;
}

} // namespace

class TestDrawGradient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesFollowTheSegments_data()
    {
        QTest::addColumn<QList<QColor>>("colours");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<Expected>("expected");

        // s = 10, one segment with last step 9; the blend is truncated (255·5/9 = 141.7).
        QTest::newRow("two colours over 10") << QList<QColor>{Qt::black, QColor(0xFF, 0, 0)} << 10 << false
                                             << Expected{{0, Qt::black}, {5, QColor(141, 0, 0)},
                                                         {9, QColor(0xFF, 0, 0)}};
        // A list row of 31 pixels: segments 0–10, 10–20, 20–30.
        QTest::newRow("four over 31") << OwnerDrawPalette::LIST_RAMP << 31 << false
                                      << Expected{{0, QColor(0xE2, 0xE2, 0xE2)}, {10, QColor(0xE2, 0xE2, 0xE2)},
                                                  {15, QColor(0xCD, 0xCD, 0xCD)}, {20, QColor(0xB9, 0xB9, 0xB9)},
                                                  {30, QColor(0xE2, 0xE2, 0xE2)}};
        // 12.5 rounds to 12: segments 0–12 and 12–24 share line 12.
        QTest::newRow("three over 25") << QList<QColor>{Qt::black, QColor(0, 0xC0, 0), QColor(0, 0, 0xFF)} << 25
                                       << true
                                       << Expected{{0, Qt::black}, {6, QColor(0, 0x60, 0)}, {12, QColor(0, 0xC0, 0)},
                                                   {24, QColor(0, 0, 0xFF)}};
        // 13.5 rounds to 14, the even neighbour.
        QTest::newRow("three over 27") << QList<QColor>{Qt::black, Qt::white, Qt::black} << 27 << true
                                       << Expected{{14, Qt::white}, {26, Qt::black}};
        // A last segment of one line would divide nought by nought.
        QTest::newRow("two colours over 1") << QList<QColor>{Qt::black, Qt::white} << 1 << false
                                            << Expected{{0, Qt::black}};
    }
    void linesFollowTheSegments()
    {
        QFETCH(QList<QColor>, colours);
        QFETCH(int, length);
        QFETCH(bool, horizontal);
        QFETCH(Expected, expected);
        bool drawn = false;
        const QImage image = painted(colours, length, horizontal, &drawn);
        QVERIFY(drawn);
        // Colours are compared by name(), a #rrggbb string, so a failure prints readable values
        // and alpha is ignored.
        for (const auto &[position, colour] : expected)
            QCOMPARE(lineColour(image, position, horizontal).name(), colour.name());
        // Exactly the rectangle is covered: every line, nothing beyond.
        QCOMPARE(untouchedPixels(image), 80 * 80 - length * 6);
    }

    void aSingleColourIsRefusedAndNothingDrawn()
    {
        // The warning is expected: QTest hides it and fails the test if it is never emitted.
        QTest::ignoreMessage(QtWarningMsg, "At least two colours must be specified.");
        // drawn starts true, so the test only passes if DrawGradient actually returns false.
        bool drawn = true;
        const QImage image = painted({Qt::black}, 10, false, &drawn);
        QVERIFY(!drawn);
        QCOMPARE(untouchedPixels(image), 80 * 80);
    }

    // These rows cover zero and negative lengths and lengths shorter than the colour list. Only
    // coverage is checked, because their colours are not defined by the rows.
    void degenerateSizesDrawNothingOutsideTheRectangle_data()
    {
        QTest::addColumn<int>("colourCount");
        QTest::addColumn<int>("length");
        QTest::newRow("zero") << 2 << 0;
        QTest::newRow("negative") << 3 << -5;
        QTest::newRow("six colours over 2") << 6 << 2;
        QTest::newRow("three over 3") << 3 << 3;
        QTest::newRow("seven over 4") << 7 << 4;
    }
    void degenerateSizesDrawNothingOutsideTheRectangle()
    {
        QFETCH(int, colourCount);
        QFETCH(int, length);
        QList<QColor> colours;
        // Steps of 40 in red give at most 240 for seven colours, so no gradient colour can equal
        // the magenta marker.
        for (int i = 0; i < colourCount; ++i)
            colours << QColor(i * 40, 0, 0);
        for (bool horizontal : {false, true}) {
            const QImage image = painted(colours, length, horizontal);
            // qMax treats a negative length as an empty rectangle, so all 6400 pixels must stay
            // untouched; both orientations must hold.
            QCOMPARE(untouchedPixels(image), 80 * 80 - qMax(length, 0) * 6);
        }
    }
};

TARVOLO_TEST_MAIN(TestDrawGradient)
#include "tst_drawgradient.moc"
