#include "pagerules/TitleRules.h"

#include <QTest>

using namespace TitleRules;

namespace {

SpecialSites testSites()
{
    SpecialSites sites;
    sites.searchRedirect = QStringLiteral("searchprovider.example/url");
    sites.makerMainDomain = QStringLiteral("maker.example");
    sites.makerSecondDomain = QStringLiteral("maker-office.example");
    sites.donationButtonId = QStringLiteral("BTN42");
    return sites;
}

QString padded(const char *text)
{
    return QString::fromUtf8(text).leftJustified(27, QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(TitleRules::TabPicture)

class TestTitleRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getTitleTextCutsOrPadsTo27_data();
    void getTitleTextCutsOrPadsTo27();
    void getTitleTextNeverSplitsASurrogatePair();
    void addressBoxTextNamesSpecialPages_data();
    void addressBoxTextNamesSpecialPages();
    void emptySiteEntriesMatchNothing();
    void fileExtensionStopsAtBackslashOrColon_data();
    void fileExtensionStopsAtBackslashOrColon();
    void chooseFaviconPicksPictureAndCaption_data();
    void chooseFaviconPicksPictureAndCaption();
};

void TestTitleRules::getTitleTextCutsOrPadsTo27_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");

    QTest::newRow("empty") << QString() << QString(27, QLatin1Char(' '));
    QTest::newRow("3 characters") << "abc" << QStringLiteral("abc") + QString(24, QLatin1Char(' '));
    const QString exact = QStringLiteral("123456789012345678901234567");
    QTest::newRow("exactly 27") << exact << exact;
    QTest::newRow("28 cut") << exact + "8" << exact;
    QTest::newRow("long cut") << exact + " and a great deal more" << exact;
    QTest::newRow("trailing spaces kept") << "a  " << padded("a");
}

void TestTitleRules::getTitleTextCutsOrPadsTo27()
{
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QCOMPARE(getTitleText(title), caption);
    QCOMPARE(getTitleText(title).size(), TABTEXTWIDTH);
}

void TestTitleRules::getTitleTextNeverSplitsASurrogatePair()
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units
    const QString title = QString(26, QLatin1Char('x')) + smile + QStringLiteral("tail");
    const QString caption = getTitleText(title);
    QCOMPARE(caption.size(), TABTEXTWIDTH);
    QCOMPARE(caption, QString(26, QLatin1Char('x')) + QLatin1Char(' '));

    const QString fits = QString(25, QLatin1Char('x')) + smile + QStringLiteral("tail");
    QCOMPARE(getTitleText(fits), QString(25, QLatin1Char('x')) + smile);
}

void TestTitleRules::addressBoxTextNamesSpecialPages_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no view") << QString() << QString();
    QTest::newRow("ordinary page") << "https://example.com/a?b=c" << "https://example.com/a?b=c";
    QTest::newRow("search redirect")
        << "https://www.searchprovider.example/url?q=https://x.example" << "Vurdle Search Results";
    QTest::newRow("play page")
        << "file:///home/u/OmbrixMediaPlayer.htm" << "Ombrix Media-Player";
    QTest::newRow("play page other case")
        << "file:///home/u/ombrixmediaplayer.HTM" << "Ombrix Media-Player";
    QTest::newRow("downloads") << "edge://downloads/" << "Tarvolo Download History";
    QTest::newRow("history") << "edge://history/" << "Tarvolo Surfing History";
    QTest::newRow("history in capitals") << "EDGE://HISTORY" << "Tarvolo Surfing History";
    QTest::newRow("wallet") << "edge://wallet/" << "Tarvolo Password Manager";
    QTest::newRow("wallet needs its slash") << "edge://wallet" << "edge://wallet";
    QTest::newRow("flags") << "edge://flags/" << "Tarvolo Experimental Flags";
    QTest::newRow("donation")
        << "https://pay.example/donate?hosted_button_id=BTN42" << "Ombrix Office Software - Donations";
    QTest::newRow("other donation button")
        << "https://pay.example/donate?hosted_button_id=OTHER" << "https://pay.example/donate?hosted_button_id=OTHER";
    QTest::newRow("first row wins")
        << "https://searchprovider.example/url?q=edge://history" << "Vurdle Search Results";
}

void TestTitleRules::addressBoxTextNamesSpecialPages()
{
    QFETCH(QString, source);
    QFETCH(QString, shown);
    QCOMPARE(addressBoxText(source, testSites()), shown);
}

void TestTitleRules::emptySiteEntriesMatchNothing()
{
    const SpecialSites none{QString(), QString(), QString(), QString()};
    const QString page = QStringLiteral("https://example.com/?hosted_button_id=");
    QCOMPARE(addressBoxText(page, none), page);
    const FaviconChoice choice = chooseFavicon(page, none);
    QVERIFY(choice.usePageIcon);
    QCOMPARE(choice.picture, TabPicture::GenericPage);
}

void TestTitleRules::fileExtensionStopsAtBackslashOrColon_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extension");

    QTest::newRow("pdf") << "https://a.example/doc.pdf" << ".pdf";
    QTest::newRow("pdf with query") << "https://a.example/doc.pdf?x=1" << ".pdf?x=1";
    QTest::newRow("no dot") << "Tarvolo Surfing History" << "";
    QTest::newRow("colon after dot") << "https://a.example:8080" << "";
    QTest::newRow("backslash after dot") << "C:\\dir.d\\file" << "";
    QTest::newRow("slash does not stop it") << "https://a.example/path" << ".example/path";
    QTest::newRow("trailing dot") << "name." << ".";
    QTest::newRow("empty") << "" << "";
}

void TestTitleRules::fileExtensionStopsAtBackslashOrColon()
{
    QFETCH(QString, text);
    QFETCH(QString, extension);
    QCOMPARE(fileExtension(text), extension);
}

void TestTitleRules::chooseFaviconPicksPictureAndCaption_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<TabPicture>("picture");
    QTest::addColumn<bool>("usePageIcon");
    QTest::addColumn<QString>("caption"); // null: caption left alone

    const QString none;
    const QString localFile = padded("Local File");
    const QString media = padded("Multi-Media File");

    QTest::newRow("pdf") << "https://a.example/doc.pdf" << TabPicture::PdfDocument << false << none;
    QTest::newRow("local pdf") << "file:///home/u/doc.pdf" << TabPicture::PdfDocument << false << none;
    QTest::newRow("pdf with query is ordinary")
        << "https://a.example/doc.pdf?page=2" << TabPicture::GenericPage << true << none;
    QTest::newRow("PDF in capitals is ordinary")
        << "https://a.example/DOC.PDF" << TabPicture::GenericPage << true << none;
    QTest::newRow("local text file") << "file:///home/u/notes.txt" << TabPicture::LocalFile << false << localFile;
    QTest::newRow("local file without extension")
        << "file:///home/u/README" << TabPicture::LocalFile << false << localFile;
    QTest::newRow("FILE in capitals is not local")
        << "FILE:///home/u/notes.txt" << TabPicture::GenericPage << true << none;
    QTest::newRow("local mp4") << "file:///home/u/clip.mp4" << TabPicture::MultiMedia << false << media;
    QTest::newRow("web mkv") << "https://a.example/v.mkv" << TabPicture::MultiMedia << false << media;
    QTest::newRow("web mp3") << "https://a.example/s.mp3" << TabPicture::MultiMedia << false << media;
    QTest::newRow("MP4 in capitals is ordinary")
        << "https://a.example/v.MP4" << TabPicture::GenericPage << true << none;
    QTest::newRow("interlude") << "https://maker.example/interlude.html" << TabPicture::InterludePage << false << none;
    QTest::newRow("second domain") << "https://www.maker-office.example/x" << TabPicture::MakerIcon << false << none;
    QTest::newRow("main domain") << "https://MAKER.example/home.html" << TabPicture::MakerIcon << false << none;
    QTest::newRow("surfing history") << "Tarvolo Surfing History" << TabPicture::SurfingHistory << false << none;
    QTest::newRow("download history") << "Tarvolo Download History" << TabPicture::DownloadHistory << false << none;
    QTest::newRow("play page") << "Ombrix Media-Player" << TabPicture::MultiMedia << false << none;
    QTest::newRow("donations") << "Ombrix Office Software - Donations" << TabPicture::MakerIcon << false << none;
    QTest::newRow("password manager uses page icon")
        << "Tarvolo Password Manager" << TabPicture::GenericPage << true << none;
    QTest::newRow("search results use page icon")
        << "Vurdle Search Results" << TabPicture::GenericPage << true << none;
    QTest::newRow("ordinary page") << "https://example.com/" << TabPicture::GenericPage << true << none;
    QTest::newRow("empty box") << "" << TabPicture::GenericPage << true << none;
}

void TestTitleRules::chooseFaviconPicksPictureAndCaption()
{
    QFETCH(QString, boxText);
    QFETCH(TabPicture, picture);
    QFETCH(bool, usePageIcon);
    QFETCH(QString, caption);

    const FaviconChoice choice = chooseFavicon(boxText, testSites());
    QCOMPARE(choice.picture, picture);
    QCOMPARE(choice.usePageIcon, usePageIcon);
    QCOMPARE(choice.caption.has_value(), !caption.isNull());
    if (choice.caption)
        QCOMPARE(*choice.caption, caption);
}

QTEST_GUILESS_MAIN(TestTitleRules)
#include "tst_titlerules.moc"
