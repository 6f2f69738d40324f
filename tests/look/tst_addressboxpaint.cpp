// The address box's own painting, checked pixel by pixel against a plain
// line edit that draws the same text natively: the expected characters
// selected, the selection in the scheme's colour on the box's background.
#include "look/AddressBox.h"
#include "look/AddressColouring.h"
#include "support/TestApp.h"

#include <QImage>
#include <QLineEdit>

namespace {

// Both the painted box and its reference are sized to this, so their grabs compare pixel for
// pixel; differingPixels rejects any size mismatch.
const QSize BOX_SIZE(640, 41);

// The plain edit drawing `text` with its first `count` characters in `colour`.
QImage reference(const TAddressBox &box, const QString &text, int count, const QColor &colour)
{
    // The reference is a frameless QLineEdit with the box's font and palette. Its Highlight is set
    // to the Base colour, so a selection of the first count characters shows only their text in
    // the scheme colour over the normal background. This is the look the box must produce by its
    // own painting.
    QLineEdit edit;
    edit.setFrame(false);
    edit.setFont(box.font());
    QPalette pal = box.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        // Both Active and Inactive are set, so the reference looks the same whichever group the
        // widget paints with when it is grabbed.
        pal.setColor(group, QPalette::Highlight, pal.color(group, QPalette::Base));
        pal.setColor(group, QPalette::HighlightedText, colour);
    }
    edit.setPalette(pal);
    edit.resize(BOX_SIZE);
    edit.setText(text);
    if (count > 0)
        edit.setSelection(0, count);
    else
        edit.setCursorPosition(0);
    // Both images are converted to Format_RGB32, so pixel() compares values of one format.
    return edit.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage painted(TAddressBox &box, const QString &text)
{
    box.resize(BOX_SIZE);
    box.setText(text);
    // Cursor position 0 keeps the start of the text in view, the same scroll position as the
    // reference.
    box.setCursorPosition(0);
    return box.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage &a, const QImage &b)
{
    // -1 for different sizes makes the QCOMPARE against 0 fail instead of reading pixels out of
    // range.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Pixels clearly of one hue (anti-aliased edges included).
int pixelsOfHue(const QImage &image, const QColor &hue)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            // A pixel counts when its dominant channel exceeds both others by more than 40. Any
            // colour other than the HTTPS and HTTP colours is tested as blue, which is how
            // FILE_COLOUR is checked.
            if (hue == AddressColouring::HTTPS_COLOUR)
                count += g > r + 40 && g > b + 40;
            else if (hue == AddressColouring::HTTP_COLOUR)
                count += r > g + 40 && r > b + 40;
            else
                count += b > r + 40 && b > g + 40;
        }
    }
    return count;
}

} // namespace

class TestAddressBoxPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schemeColoursCoverExactlyTheirCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QColor>("colour");
        const QColor green = AddressColouring::HTTPS_COLOUR;
        const QColor red = AddressColouring::HTTP_COLOUR;
        const QColor blue = AddressColouring::FILE_COLOUR;
        QTest::newRow("https") << "https://example.com/path" << 6 << green;
        QTest::newRow("http") << "http://example.com/" << 5 << red;
        QTest::newRow("file") << "file:///home/user/page.html" << 5 << blue;
        QTest::newRow("capitals stay grey") << "HTTPS://EXAMPLE.COM" << 0 << QColor();
        QTest::newRow("page name") << "Tarvolo Surfing History" << 0 << QColor();
        QTest::newRow("exactly https") << "https" << 5 << green;
        QTest::newRow("http later in text") << "see http pages" << 5 << red;
        QTest::newRow("empty") << "" << 0 << QColor();
    }
    void schemeColoursCoverExactlyTheirCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QColor, colour);
        TAddressBox box;
        const QImage got = painted(box, text);
        const QImage want = reference(box, text, count, colour);
        QCOMPARE(differingPixels(got, want), 0);
        // Matching images alone would also pass if neither drew any colour, so rows with a
        // coloured prefix must show more than 10 pixels of that hue.
        if (count > 0)
            QVERIFY(pixelsOfHue(got, colour) > 10);
    }

    void darkBackgroundIsKeptBehindTheColouredCharacters()
    {
        TAddressBox box;
        QPalette pal = box.palette();
        // The reference takes its Highlight from Base too, so a black Base must also remain black
        // behind the coloured scheme.
        pal.setColor(QPalette::Base, Qt::black);
        box.setPalette(pal);
        const QString text = "https://dark.example/";
        QCOMPARE(differingPixels(painted(box, text),
                                 reference(box, text, 6, AddressColouring::HTTPS_COLOUR)),
                 0);
    }

    void caretStaysVisibleInsideTheColouredScheme()
    {
        QApplication::setCursorFlashTime(0); // a caret that never blinks
        TAddressBox box;
        box.resize(BOX_SIZE);
        box.setText("https://example.com/");
        box.show();
        box.activateWindow();
        // The caret is only checked once the window is active and the box has focus; QTRY_VERIFY
        // waits for the focus to arrive.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.setFocus();
        QTRY_VERIFY(box.hasFocus());
        box.setCursorPosition(3);
        const QImage image = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The caret: one dark column from the top of the line to its
        // bottom, among the green characters.
        const auto isCaret = [](QRgb c) { return qRed(c) < 0x40 && qGreen(c) < 0x40 && qBlue(c) < 0x40; };
        int longestRun = 0;
        // Only the left quarter is scanned, where position 3 inside "https" lies. longestRun is
        // the tallest unbroken vertical run of dark pixels, and it must exceed half the font's
        // height to count as a caret.
        for (int x = 0; x < image.width() / 4; ++x) {
            int run = 0;
            for (int y = 0; y < image.height(); ++y) {
                run = isCaret(image.pixel(x, y)) ? run + 1 : 0;
                longestRun = qMax(longestRun, run);
            }
        }
        QVERIFY2(longestRun > QFontMetrics(box.font()).height() / 2, qPrintable(QString::number(longestRun)));
        QVERIFY(pixelsOfHue(image, AddressColouring::HTTPS_COLOUR) > 10);
    }

    void scrolledOutSchemeIsNotPainted()
    {
        // A long address scrolled to its end: the scheme is out of view, so
        // nothing green may appear over the visible part of the text.
        TAddressBox box;
        box.resize(BOX_SIZE);
        box.setText("https://example.com/" + QString(300, QLatin1Char('a')));
        // Putting the cursor at the end scrolls the text so that the 300 trailing letters, not the
        // scheme, fill the box.
        box.setCursorPosition(box.text().size());
        const QImage image = box.grab().toImage();
        QCOMPARE(pixelsOfHue(image, AddressColouring::HTTPS_COLOUR), 0);
    }
};

TARVOLO_TEST_MAIN(TestAddressBoxPaint)
#include "tst_addressboxpaint.moc"
