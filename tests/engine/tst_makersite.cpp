// Which requests the browser answers for the maker's site, where a search goes,
// and the built-in pages that stand in for the site.
#include "pagerules/HomePages.h"
#include "pagerules/MakerSite.h"
#include "engine/MakerPages.h"
#include "engine/MakerPictures.h"
#include "engine/MakerSiteRedirect.h"
#include "pagerules/NavigationRules.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace MakerSiteRedirect;

class TestMakerSite : public QObject
{
    Q_OBJECT

    QString redirected(const QString &address)
    {
        const std::optional<QUrl> target = redirectFor(QUrl(address));
        return target ? target->toString(QUrl::FullyEncoded) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        MakerSite::setBaseUrl(QStringLiteral("https://www.maker.example/"));
        MakerSite::setSearchEngineUrl(QStringLiteral("https://search.example/html/?q="));
    }

    void makerPagesGoToTheOwnSchemeAndNothingElseDoes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("target"); // empty: left alone
        QTest::newRow("interlude") << "https://www.maker.example/interlude.html" << "tarvolo://www.maker.example/interlude.html";
        QTest::newRow("home page") << "https://www.maker.example/home.html" << "tarvolo://www.maker.example/home.html";
        QTest::newRow("host in capitals") << "https://WWW.MAKER.EXAMPLE/start.html" << "tarvolo://www.maker.example/start.html";
        QTest::newRow("plain http") << "http://www.maker.example/news.html" << "tarvolo://www.maker.example/news.html";
        QTest::newRow("search page without query") << "https://www.maker.example/search/" << "tarvolo://www.maker.example/search/";
        QTest::newRow("empty query") << "https://www.maker.example/#gsc.tab=0&gsc.sort=&gsc.q=" << "tarvolo://www.maker.example/#gsc.tab=0&gsc.sort=&gsc.q=";
        QTest::newRow("fragment kept") << "https://www.maker.example/apps.html#top" << "tarvolo://www.maker.example/apps.html#top";
        QTest::newRow("web-apps overview") << "https://www.maker.example/categories/webapps.htm" << "tarvolo://www.maker.example/categories/webapps.htm";
        QTest::newRow("web app") << "https://www.maker.example/webapps/notes.htm" << "tarvolo://www.maker.example/webapps/notes.htm";
        QTest::newRow("query") << "https://www.maker.example/#gsc.tab=0&gsc.sort=&gsc.q=cats & dogs" << "https://search.example/html/?q=cats%20%26%20dogs";
        QTest::newRow("query on search/") << "https://www.maker.example/search/#gsc.q=tea" << "https://search.example/html/?q=tea";
        QTest::newRow("play page background") << "https://www.maker.example/wallpaper/dark/D59.jpg" << "tarvolo://www.maker.example/wallpaper/dark/D59.jpg";
        QTest::newRow("play page poster") << "https://www.maker.example/images/screenshots/MediaPlayerBackground.jpg" << "tarvolo://www.maker.example/images/screenshots/MediaPlayerBackground.jpg";
        QTest::newRow("other picture on maker host") << "https://www.maker.example/wallpaper/dark/D60.jpg" << "";
        QTest::newRow("other page on maker host") << "https://www.maker.example/donate.htm" << "";
        QTest::newRow("version file") << "https://www.maker.example/TarvoloXUpdate.txt" << "";
        QTest::newRow("other port") << "https://www.maker.example:8443/home.html" << "";
        QTest::newRow("other host") << "https://maker.example/home.html" << "";
        QTest::newRow("look-alike host") << "https://www.maker.example.evil.test/home.html" << "";
        QTest::newRow("other scheme") << "ftp://www.maker.example/home.html" << "";
        QTest::newRow("own scheme") << "tarvolo://www.maker.example/home.html" << "";
    }
    void makerPagesGoToTheOwnSchemeAndNothingElseDoes()
    {
        QFETCH(QString, address);
        QFETCH(QString, target);
        QCOMPARE(redirected(address), target);
    }

    void searchTextIsEverythingAfterTheKeyEncodedForTheEngine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("ampersand") << "cats & dogs" << "cats%20%26%20dogs";
        QTest::newRow("plus signs") << "c++" << "c%2B%2B";
        QTest::newRow("percent sign") << "100% cotton" << "100%25%20cotton";
        QTest::newRow("hash and equals") << "a=b #1" << "a%3Db%20%231";
        QTest::newRow("key again") << "gsc.q=x" << "gsc.q%3Dx";
        QTest::newRow("non-ASCII") << "Grüße" << "Gr%C3%BC%C3%9Fe";
    }
    void searchTextIsEverythingAfterTheKeyEncodedForTheEngine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // The address box's text becomes an address the way the engine reads it.
        const QUrl address(NavigationRules::go(typed, NavigationRules::vurdleSearchPrefix()));
        QCOMPARE(searchQueryOf(address), typed);
        QCOMPARE(redirectFor(address)->toString(QUrl::FullyEncoded),
                 "https://search.example/html/?q=" + sent);
    }

    void ownPagesShowTheMakerAddress()
    {
        for (const QString &address : {QStringLiteral("https://www.maker.example/interlude.html"),
                                       QStringLiteral("https://www.maker.example/#gsc.q="),
                                       QStringLiteral("https://www.maker.example/categories/webapps.htm")})
            QCOMPARE(makerAddressOf(*redirectFor(QUrl(address))), QUrl(address));
        QCOMPARE(makerAddressOf(QUrl("https://other.example/x")), QUrl("https://other.example/x"));
    }

    void everyBuiltInPathHasAPage()
    {
        for (const QString &path : MakerSite::builtInPagePaths()) {
            const QUrl own = *redirectFor(QUrl(MakerSite::baseUrl() + path));
            const std::optional<QByteArray> html = makerPageContent(own, "GET", {});
            QVERIFY2(html && html->contains("<title>") && !html->contains("%TITLE%")
                         && !html->contains("%STYLE%"),
                     qPrintable(path));
        }
        const QByteArray home = *makerPageContent(QUrl("tarvolo://www.maker.example/home.html"), "GET", {});
        QVERIFY(home.contains("<title>" + homePageEntry(1).caption.toUtf8() + "</title>"));
        QVERIFY(home.contains("href=\"edge://history\""));
        QVERIFY(home.contains("prefers-color-scheme: dark"));
        QVERIFY(!makerPageContent(QUrl("tarvolo://www.maker.example/donate.htm"), "GET", {}));
        QVERIFY(!makerPageContent(QUrl("tarvolo://www.maker.example/home.html"), "POST", {}));
    }

    void picturesAreJpegsOfTheirSize()
    {
        const std::pair<QString, QSize> pictures[] = {
            {MakerSite::PLAY_PAGE_BACKGROUND, QSize(1920, 1080)},
            {MakerSite::PLAY_PAGE_POSTER, QSize(1280, 720)},
        };
        for (const auto &[path, size] : pictures) {
            const std::optional<QByteArray> bytes = makerPictureContent(path);
            QVERIFY2(bytes && bytes->startsWith("\xFF\xD8\xFF"), qPrintable(path));
            QCOMPARE(QImage::fromData(*bytes, "JPEG").size(), size);
        }
        QVERIFY(!makerPictureContent(QStringLiteral("home.html")));
    }

    void startPageListsTheMostVisitedPagesEscaped()
    {
        QTemporaryDir dir;
        HistoryStore history(dir.path());
        const QDateTime t0 = QDateTime::currentDateTime();
        const QList<HistoryEntry> visits{
            {"https://a.example/", "Old A", t0.addSecs(-50)},
            {"https://b.example/", "B <b>", t0.addSecs(-40)},
            {"https://a.example/", "New A", t0.addSecs(-30)},
            {"https://c.example/", "C", t0.addSecs(-20)},
            {"edge://history", "History", t0},
            {"https://www.maker.example/home.html", "Maker", t0},
            {"javascript:alert(1)", "Script", t0},
            {"edge://history", "History", t0},
        };
        for (const HistoryEntry &visit : visits)
            QVERIFY(history.record(visit.url, visit.title, visit.visited));
        const QList<HistoryMatch> top = history.mostVisited(2, isOwnOrMakerPage);
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].url, QString("https://a.example/"));
        QCOMPARE(top[0].title, QString("New A"));
        QCOMPARE(top[1].url, QString("https://c.example/")); // the later of the single visits

        MakerPagesSource source;
        source.mostVisited = [&](int count, const std::function<bool(const QString &)> &skip) {
            return history.mostVisited(count, skip);
        };
        const QString page = QString::fromUtf8(
            *makerPageContent(QUrl("tarvolo://www.maker.example/start.html"), "GET", source));
        QVERIFY(page.contains("B &lt;b&gt;"));
        QVERIFY(!page.contains("B <b>"));
        QVERIFY(!page.contains("alert(1)"));
        QVERIFY(QString::fromUtf8(*makerPageContent(QUrl("tarvolo://www.maker.example/start.html"), "GET", {}))
                    .contains("Pages you visit often"));
    }
};

QTEST_GUILESS_MAIN(TestMakerSite)
#include "tst_makersite.moc"
