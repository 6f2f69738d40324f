/*
 * These tests check addressColourRanges by turning its ranges into one letter per character and
 * comparing that string with each table row. colourMap rejects overlapping or out-of-range ranges,
 * and any character left uncovered stays '?', so matching rows also prove that the ranges cover
 * the whole text. Separate tests pin down how ranges are merged and what empty text gives.
 */
#include "look/AddressColouring.h"

#include <QTest>

using namespace AddressColouring;

namespace {

// Expected colours written out from their RGB values, not taken from the code.
const QColor GREEN(QStringLiteral("#00BF00"));
const QColor RED_ORANGE(QStringLiteral("#FF2606"));
const QColor BLUE(QStringLiteral("#0080FF"));
const QColor GREY(QStringLiteral("#808080"));

// One letter per character: g green, r red-orange, b blue, . grey.
QString colourMap(const QString &text)
{
    // '?' marks characters no range has reached yet; an unknown colour is written as '!', so it
    // shows up in the compared string.
    QString map(text.size(), QLatin1Char('?'));
    for (const ColouredRange &range : addressColourRanges(text)) {
        const QChar letter = range.colour == GREEN        ? QLatin1Char('g')
                             : range.colour == RED_ORANGE ? QLatin1Char('r')
                             : range.colour == BLUE       ? QLatin1Char('b')
                             : range.colour == GREY       ? QLatin1Char('.')
                                                          : QLatin1Char('!');
        for (int i = range.start; i < range.start + range.length; ++i) {
            // Any range that reaches outside the text or over an already coloured character
            // replaces the whole map, so that row fails.
            if (i < 0 || i >= map.size() || map.at(i) != QLatin1Char('?'))
                return QStringLiteral("bad range");
            map[i] = letter;
        }
    }
    return map;
}

} // namespace

class TestAddressColouring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schemeColoursFollowTheRule_data();
    void schemeColoursFollowTheRule();
    void rangesAreMergedRuns();
    void emptyTextHasNoRanges();
};

// The rows show the rule: when "http" appears anywhere, the start of the text goes green for six
// characters if the fifth character is a lower-case s, otherwise red-orange for five. When only
// "file" appears, the start goes blue for five. Matching is case-sensitive, and the span is cut at
// the end of the text ("http" gives four).
void TestAddressColouring::schemeColoursFollowTheRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colours");

    QTest::newRow("https address") << "https://a.b" << "gggggg.....";
    QTest::newRow("http address") << "http://a.b" << "rrrrr.....";
    QTest::newRow("file address") << "file:///x" << "bbbbb....";
    QTest::newRow("page name") << "Tarvolo Surfing History" << QString(23, QLatin1Char('.'));
    QTest::newRow("HTTPS in capitals") << "HTTPS://A.B" << "...........";
    QTest::newRow("HTTP in capitals") << "HTTP://a.b" << "..........";
    QTest::newRow("FILE in capitals") << "FILE:///x" << ".........";
    QTest::newRow("http later, fifth not s")
        << "see http://x" << "rrrrr.......";
    QTest::newRow("https later, fifth not s colours as http")
        << "go to https://x" << "rrrrr..........";
    QTest::newRow("https later, fifth is s")
        << "links https" << "gggggg.....";
    QTest::newRow("fifth is S in capitals")
        << "httpS://x https" << "rrrrr..........";
    QTest::newRow("exactly https") << "https" << "ggggg";
    QTest::newRow("exactly http") << "http" << "rrrr";
    QTest::newRow("exactly file") << "file" << "bbbb";
    QTest::newRow("short grey") << "abc" << "...";
    QTest::newRow("file later") << "my file" << "bbbbb..";
    QTest::newRow("http wins over file") << "file://http" << "rrrrr......";
    QTest::newRow("fifth s without https") << "abcds" << ".....";
    QTest::newRow("leading space https") << " https://x" << "rrrrr.....";
}

void TestAddressColouring::schemeColoursFollowTheRule()
{
    QFETCH(QString, text);
    QFETCH(QString, colours);
    QCOMPARE(colourMap(text), colours);
}

void TestAddressColouring::rangesAreMergedRuns()
{
    const QList<ColouredRange> expected{{0, 6, GREEN}, {6, 7, GREY}};
    QCOMPARE(addressColourRanges(QStringLiteral("https://a.com")), expected);

    const QList<ColouredRange> grey{{0, 3, GREY}};
    QCOMPARE(addressColourRanges(QStringLiteral("abc")), grey);
}

void TestAddressColouring::emptyTextHasNoRanges()
{
    // Empty text gives no ranges at all, not a zero-length grey range.
    QVERIFY(addressColourRanges(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(TestAddressColouring)
#include "tst_addresscolouring.moc"
