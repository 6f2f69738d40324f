// The owner-drawn list rows: the media row's picture by extension, the
// selection gradient and outline of each kind of list, and the path-style
// shortening that keeps the file name.
#include "dialogs/BlockListBox.h"
#include "look/IconPainting.h"
#include "look/ImageListIcons.h"
#include "look/MediaRowIcon.h"
#include "look/OwnerDrawPalette.h"
#include "look/OwnerDrawRows.h"
#include "look/PathEllipsis.h"
#include "media/MediaListBox.h"
#include "support/TestApp.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>

using namespace OwnerDrawPalette;

namespace {

// Grabs the viewport rather than the whole widget because visualItemRect() is in viewport
// coordinates, so row rectangles index the image directly. The conversion to RGB32 drops alpha
// before colours are compared.
QImage shotOf(QListWidget &list)
{
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Colours are compared as "#rrggbb" names, so a mismatch prints as readable text.
QString at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).name();
}

} // namespace

class TestOwnerDrawRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The extension is matched regardless of case and anywhere in the entry, folders included.
    // .mkv beats the others, and .mp4 beats .mp3 whatever their order in the text. An entry with
    // none of them gets 3 here.
    void mediaPictureFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("picture");
        QTest::newRow("capital MKV") << "/home/me/Films/Holiday.MKV" << 1;
        QTest::newRow("mp4") << "/home/me/clip.mp4" << 2;
        QTest::newRow("mp3") << "/home/me/song.mp3" << 0;
        QTest::newRow("ogg") << "https://media.test/talk.OGG" << 4;
        QTest::newRow(".mkv anywhere comes first") << "/home/me/old.mkv.d/song.mp3" << 1;
        QTest::newRow("mp4 before mp3") << "/a.mp3/b.mp4" << 2;
        QTest::newRow("link without extension") << "https://media.test/stream" << 3;
    }
    void mediaPictureFollowsTheExtension()
    {
        QFETCH(QString, entry);
        QFETCH(int, picture);
        QCOMPARE(mediaIconIndex(entry), picture);
    }

    void mediaRowShowsItsPictureAndSelection()
    {
        MediaListBox list;
        list.resize(500, 200);
        // A white base and black text make the list's background match the expected image, which
        // is filled white before the picture is painted onto it.
        QPalette pal = list.palette();
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        list.setPalette(pal);
        list.setEntries({QStringLiteral("/home/me/Films/Holiday.MKV"), QStringLiteral("/home/me/song.mp3")});
        const QRect row = list.visualItemRect(list.item(0));
        QCOMPARE(row.height(), MediaListBox::ITEM_HEIGHT);

        // Unselected: the Matroska picture on the list's background at (7, 4).
        QImage expected(22, 22, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            // ImageList1[1] is the picture mediaIconIndex gives a .MKV entry, painted with
            // paintIcon at 22 by 22.
            paintIcon(p, list.ImageList1[1], QRect(0, 0, 22, 22));
        }
        const QImage plain = shotOf(list);
        QCOMPARE(plain.copy(row.left() + 7, row.top() + 4, 22, 22), expected);
        // Rows are ITEM_HEIGHT high, which is 31 as the media window's layout test shows, so top +
        // 35 is the picture spot of the second row, the .mp3 one, and it must differ.
        QVERIFY(plain.copy(row.left() + 7, row.top() + 4, 22, 22) != plain.copy(row.left() + 7, row.top() + 35, 22, 22));

        // Selected: the list ramp over 31 lines, the outline inside the right and bottom edges.
        list.setCurrentRow(0);
        const QImage selected = shotOf(list);
        // x lies 10 pixels inside the right edge, clear of the outline and, for these short
        // entries, of the text.
        const int x = row.right() - 10;
        QCOMPARE(at(selected, x, row.top() + 10), QColor(0xE2, 0xE2, 0xE2).name());
        QCOMPARE(at(selected, x, row.top() + 20), QColor(0xB9, 0xB9, 0xB9).name());
        QCOMPARE(at(selected, row.right(), row.top() + 15), LIST_SELECTION_OUTLINE_COLOR.name());
        QCOMPARE(at(selected, x, row.bottom()), LIST_SELECTION_OUTLINE_COLOR.name());
        // Five lines into the next, unselected row the white background shows again, so the
        // highlight ends at the row's bottom line.
        QCOMPARE(at(selected, x, row.bottom() + 5), QColor(Qt::white).name());
    }

    void selectedRowOutline_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("outlineInset"); // pixels between the outline and the row's right/bottom edge
        // Lists of the Entries kind draw the outline one pixel in from the right and bottom edges;
        // lists of the AdUrls kind draw it on the edges themselves.
        QTest::newRow("ad-block and extension lists") << int(TOwnerDrawRowDelegate::Kind::Entries) << 1;
        QTest::newRow("unblocked-URL panel") << int(TOwnerDrawRowDelegate::Kind::AdUrls) << 0;
    }
    void selectedRowOutline()
    {
        QFETCH(int, kind);
        QFETCH(int, outlineInset);
        QListWidget list;
        list.resize(400, 120);
        // The last argument sets the row height, which is checked right below.
        installOwnerDrawRows(&list, TOwnerDrawRowDelegate::Kind(kind), 24);
        list.addItems({QStringLiteral("ads.example"), QStringLiteral("tracker.example")});
        list.setCurrentRow(0);
        const QRect row = list.visualItemRect(list.item(0));
        QCOMPARE(row.height(), 24);
        const QImage image = shotOf(list);
        const int y = row.top() + 12;
        QCOMPARE(at(image, row.right() - outlineInset, y), LIST_SELECTION_OUTLINE_COLOR.name());
        QCOMPARE(at(image, row.right() - 20, row.bottom() - outlineInset), LIST_SELECTION_OUTLINE_COLOR.name());
        // With an inset, the edge column itself must not carry the outline, so an outline one
        // pixel wider would fail.
        if (outlineInset > 0)
            QVERIFY(at(image, row.right(), y) != LIST_SELECTION_OUTLINE_COLOR.name());
        // Four colours over 24 lines: segments of 8, the darkest line at 16.
        QCOMPARE(at(image, row.right() - 20, row.top() + 16), QColor(0xB9, 0xB9, 0xB9).name());
    }

    void blockListsDrawTheirRowsOwnerDrawn()
    {
        // No installOwnerDrawRows call is made here, yet the selected row must show the same
        // darkest ramp line at 16 as in the 24-line case.
        TBlockListBox list;
        list.resize(300, 100);
        list.setEntries({QStringLiteral("b.example"), QStringLiteral("a.example")});
        list.setCurrentRow(1);
        const QRect row = list.visualItemRect(list.item(1));
        QCOMPARE(row.height(), TBlockListBox::ITEM_HEIGHT);
        QCOMPARE(at(shotOf(list), row.right() - 20, row.top() + 16), QColor(0xB9, 0xB9, 0xB9).name());
    }

    void longPathIsShortenedInTheMiddle_data()
    {
        // Each row's kept end is the last separator with the file name after it, for slashes and
        // backslashes alike.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept"); // the end that stays visible
        QTest::newRow("local path") << "/home/someone/Videos/Family/2019 summer holiday by the sea/beach.mkv"
                                    << "/beach.mkv";
        QTest::newRow("link") << "https://media.example.org/archive/collections/2019/summer/recordings/talk.mp4"
                              << "/talk.mp4";
        QTest::newRow("backslashes") << "C:\\Users\\someone\\Music\\Albums\\A very long album name\\track01.mp3"
                                     << "\\track01.mp3";
    }
    void longPathIsShortenedInTheMiddle()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFont font(QStringLiteral("Calibri Light"));
        font.setPixelSize(16);
        const QFontMetrics fm(font);
        // Half the text's own width forces it to be shortened.
        const int width = fm.horizontalAdvance(text) / 2;
        const QString shown = pathEllipsis(text, fm, width);
        QVERIFY2(shown.endsWith(QStringLiteral("...") + kept), qPrintable(shown));
        // Everything before the "..." must be a prefix of the text, so the cut falls in the middle
        // rather than at the start.
        QVERIFY2(text.startsWith(shown.left(shown.indexOf(QStringLiteral("...")))), qPrintable(shown));
        // More than three characters of the start must remain.
        QVERIFY(shown.indexOf(QStringLiteral("...")) > 3);
        QVERIFY(fm.horizontalAdvance(shown) <= width);
        // Text that fits stays whole; a file name that alone is too wide loses its end.
        QCOMPARE(pathEllipsis(text, fm, fm.horizontalAdvance(text)), text);
        // A width equal to the text's advance keeps the text whole, so the limit is inclusive. At
        // half the file name's width not even the kept end fits, so the result starts with "..."
        // and the file name loses its end, still within the limit.
        const QString tiny = pathEllipsis(text, fm, fm.horizontalAdvance(kept) / 2);
        QVERIFY2(tiny.startsWith(QStringLiteral("...")) && fm.horizontalAdvance(tiny) <= fm.horizontalAdvance(kept) / 2,
                 qPrintable(tiny));
    }

    void mediaRowDrawsTheShortenedPath()
    {
        const QString path = QStringLiteral("/home/someone/Videos/Family/2019 summer holiday by the sea/beach.mkv");
        QFont font(QStringLiteral("Calibri Light"));
        font.setPixelSize(16);
        // render draws either a full media row or plain single-line text in a box from (40, 4),
        // 220 wide, on a 260 by 31 white image.
        auto render = [&](const QString &text, bool asRow) {
            QImage image(260, 31, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            if (asRow) {
                OwnerDrawRow row{image.rect(), false, text, font, Qt::white, Qt::black};
                // The row gets no picture; only the text box is compared below.
                lstMediaDrawItem(p, row, QIcon());
            } else {
                p.setFont(font);
                p.setPen(Qt::black);
                p.drawText(QRect(40, 4, 220, 27), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            }
            return image;
        };
        // 220 is the width of the row's text box, 260 minus 40.
        const QString shortened = pathEllipsis(path, QFontMetrics(font), 220);
        QVERIFY(shortened.endsWith(QStringLiteral(".../beach.mkv")));
        // The row keeps its text inside the text box.
        const QRect box(40, 0, 220, 31);
        // The row drawn with the full path must match plain text of the path shortened to 220
        // pixels. The row therefore shortens its text to the box and draws it at (40, 4).
        QCOMPARE(render(path, true).copy(box), render(shortened, false).copy(box));
    }
};

TARVOLO_TEST_MAIN(TestOwnerDrawRows)
#include "tst_ownerdrawrows.moc"
