// The rows of the address box's list: typed words in bold, text cut at the
// row's right end, and the list's selection look on the current row.
#include "look/OwnerDrawPalette.h"
#include "look/SuggestionRows.h"
#include "support/TestApp.h"

#include <QImage>
#include <QPainter>

namespace {

// A white, row-sized image; any pixel the painter leaves white counts as no ink.
QImage blank(int width = 400, int height = SUGGESTION_ROW_HEIGHT)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QFont rowFont()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(15);
    return f;
}

// Draws text from x 0 up to right and returns the end that drawTextWithBoldParts reports; when
// into is null the drawing goes to a throwaway image. Every call uses rowFont(), so the ends can
// be compared.
int endOfText(const QString &text, const QList<BoldRange> &bold, int right = 400, QImage *into = nullptr)
{
    QImage image = blank();
    QPainter painter(into ? into : &image);
    painter.setPen(Qt::black);
    return drawTextWithBoldParts(painter, text, bold, rowFont(), 0, right, 20);
}

// True when any non-white pixel lies at column x or to its right, on any line.
bool hasInkFrom(const QImage &image, int x)
{
    for (int y = 0; y < image.height(); ++y)
        for (int i = x; i < image.width(); ++i)
            if (image.pixelColor(i, y) != QColor(Qt::white))
                return true;
    return false;
}

} // namespace

class TestSuggestionRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boldPartsAreDrawnBoldAndCutAtTheRight()
    {
        // BoldRange pairs are a start and a length: {0, 6} covers the whole text and {3, 3} covers
        // the mmm. Wide letters make the widening from bold large enough to order the three ends.
        const QString text = QStringLiteral("wwwmmm");
        const int plain = endOfText(text, {});
        const int allBold = endOfText(text, {{0, 6}});
        const int partBold = endOfText(text, {{3, 3}});
        QVERIFY(allBold > partBold);
        QVERIFY(partBold > plain);
        // A range past the end is cut to the text.
        QCOMPARE(endOfText(text, {{3, 40}}), partBold);

        QImage image = blank();
        // With right = 12 the reported end is the limit itself, and no ink falls at or past column
        // 12.
        QCOMPARE(endOfText(text, {}, 12, &image), 12);
        QVERIFY(hasInkFrom(image, 0));
        QVERIFY(!hasInkFrom(image, 12));
    }

    void theCurrentRowHasTheListSelection()
    {
        SuggestionRowLook row;
        row.rect = QRect(0, 0, 400, SUGGESTION_ROW_HEIGHT);
        row.title = QStringLiteral("Tea");
        row.font = rowFont();
        QImage plain = blank();
        {
            QPainter painter(&plain);
            drawSuggestionRow(painter, row);
        }
        row.selected = true;
        QImage selected = blank();
        {
            QPainter painter(&selected);
            drawSuggestionRow(painter, row);
        }
        // Beyond the short title, where only the row's background shows.
        QCOMPARE(plain.pixelColor(300, 15), OwnerDrawPalette::RICHMENU_ITEM_BACKGROUND_COLOR);
        // x = 300 lies past the short title, so only the row's background is compared.
        QVERIFY(selected.pixelColor(300, 15) != OwnerDrawPalette::RICHMENU_ITEM_BACKGROUND_COLOR);
        // y = 0 is the row's top line, where the selected row carries the list's outline colour.
        QCOMPARE(selected.pixelColor(300, 0), OwnerDrawPalette::LIST_SELECTION_OUTLINE_COLOR);
    }
};

TARVOLO_TEST_MAIN(TestSuggestionRows)
#include "tst_suggestionrows.moc"
