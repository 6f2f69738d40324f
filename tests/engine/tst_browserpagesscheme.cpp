// What the "edge" scheme answers: which requests get a page, and that each
// page reads its content from the source at the time of the request.
#include "engine/BrowserPagesScheme.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The addresses of the page's links of one class, as the engine reads them.
QList<QUrl> linksWith(const QString &html, const QString &attribute, const QString &value)
{
    QList<QUrl> out;
    const QRegularExpression link(QStringLiteral("%1=\"%2\" href=\"([^\"]+)\"").arg(attribute, value));
    for (const QRegularExpressionMatch &m : link.globalMatch(html)) {
        QString href = m.captured(1);
        // Only "&amp;" is turned back into "&", so "?id=7&amp;key=k" becomes two query items, id
        // and key; any other entity stays as written in the address.
        href.replace(QLatin1String("&amp;"), QLatin1String("&"));
        out << QUrl(href);
    }
    return out;
}

// Finds the per-entry links such as "delete" and "up", which the tests then follow as if clicked.
QList<QUrl> linksOfClass(const QString &html, const QString &cls)
{
    return linksWith(html, QStringLiteral("class"), cls);
}

// Finds single links such as "older", which occur at most once on a page.
QList<QUrl> linksWithId(const QString &html, const QString &id)
{
    return linksWith(html, QStringLiteral("id"), id);
}

QString withKey(QString url)
{
    // Appends the run's key as one more query item, so the address passed in must already carry a
    // query; every caller here passes one.
    return url + QStringLiteral("&key=") + BrowserPages::actionKey();
}

} // namespace

class TestBrowserPagesScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an address and a method with whether any content comes back: an unknown host
    // and a capitalised one are still served, while a path below a page root or a POST is not.
    void onlyPageRootsAnswerToGet_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("served");
        QTest::newRow("history") << "edge://history" << QByteArray("GET") << true;
        QTest::newRow("wallet with slash") << "edge://wallet/" << QByteArray("GET") << true;
        QTest::newRow("password manager") << "edge://wallet/passwords?do=show" << QByteArray("GET") << true;
        QTest::newRow("below the password manager") << "edge://wallet/passwords/x" << QByteArray("GET") << false;
        QTest::newRow("capital host") << "edge://FLAGS" << QByteArray("GET") << true;
        QTest::newRow("unknown page") << "edge://settings" << QByteArray("GET") << true;
        QTest::newRow("icon below a page") << "edge://history/favicon.ico" << QByteArray("GET") << false;
        QTest::newRow("post") << "edge://history" << QByteArray("POST") << false;
    }
    void onlyPageRootsAnswerToGet()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, method);
        QFETCH(bool, served);
        // An empty source is passed; only whether a value comes back is checked, not what the page
        // says.
        QCOMPARE(browserPageContent(QUrl(url), method, {}).has_value(), served);
    }

    void pagesReadTheirSourceOnEveryRequest()
    {
        QList<HistoryEntry> visits;
        QList<DownloadRecord> downloads;
        EngineOptions options;
        BrowserPagesSource source;
        // The lambdas capture the local lists by reference, so appending to them between requests
        // changes what the next request reads, which is what the test checks.
        source.visits = [&](const QString &, const std::optional<HistoryCursor> &) { return HistoryPage{visits, {}}; };
        source.downloads = [&] { return downloads; };
        source.options = [&] { return options; };

        auto page = [&](const char *url) {
            return QString::fromUtf8(*browserPageContent(QUrl(url), "GET", source));
        };
        QVERIFY(page("edge://history").contains("No pages visited"));
        // The angle brackets in the title must come back escaped on the page.
        visits << HistoryEntry{"http://127.0.0.1/seen.html", "Seen <page>", QDateTime::currentDateTime()};
        QVERIFY(page("edge://history").contains("Seen &lt;page&gt;"));

        QVERIFY(page("edge://downloads").contains("No downloads"));
        downloads << DownloadRecord{"report.pdf", "http://127.0.0.1/report.pdf", "Completed"};
        QVERIFY(page("edge://downloads").contains("report.pdf"));

        // Only the muteAudio option is flipped, so any change in the flags page comes from it.
        options.muteAudio = false;
        const QString before = page("edge://flags");
        options.muteAudio = true;
        QVERIFY(page("edge://flags") != before);

        // A page without a source is the empty list.
        QVERIFY(QString::fromUtf8(*browserPageContent(QUrl("edge://history"), "GET", {}))
                    .contains("No pages visited"));
    }

    void historySearchesAndDeletesOnlyWithTheKey()
    {
        // The fourth field is each visit's id, 7 and 8, which the delete links carry.
        QList<HistoryEntry> visits{{"https://a.example/", "Alpha & Co", QDateTime::currentDateTime(), 7},
                                   {"https://b.example/", "Beta", QDateTime::currentDateTime(), 8}};
        QStringList searches;
        QList<qint64> deleted;
        BrowserPagesSource source;
        QList<std::optional<HistoryCursor>> starts;
        // Records every start cursor it is asked for; with no text it returns both visits and the
        // cursor {1234, 8} for the next page, and with a search only the first visit and no
        // cursor.
        source.visits = [&](const QString &text, const std::optional<HistoryCursor> &before) {
            starts << before;
            if (text.isEmpty())
                return HistoryPage{visits, HistoryCursor{1234, 8}};
            searches << text;
            return HistoryPage{visits.mid(0, 1), {}};
        };
        source.deleteVisit = [&](qint64 id) {
            deleted << id;
            return true;
        };
        // As a form sends it: "+" is a blank, "%2B" a plus sign.
        const QString found = QString::fromUtf8(*browserPageContent(QUrl("edge://history/?q=alpha+%26+co%2B"), "GET", source));
        // The decoded query "alpha+%26+co%2B" reaches the source as "alpha & co+".
        QCOMPARE(searches, QStringList{"alpha & co+"});
        QVERIFY(found.contains("value=\"alpha &amp; co+\""));
        QVERIFY(found.contains("Alpha &amp; Co"));
        QVERIFY(!found.contains("Beta"));

        // Only Alpha is listed, so its delete link is the only one; following it deletes id 7 and
        // leads back to the history page with the search kept.
        const QList<QUrl> deletes = linksOfClass(found, "delete");
        QCOMPARE(deletes.size(), 1);
        const std::optional<QUrl> next = browserPageAction(deletes[0], "GET", source);
        QCOMPARE(deleted, QList<qint64>{7});
        QVERIFY(next.has_value());
        QCOMPARE(next->host(), QStringLiteral("history"));
        QCOMPARE(QUrlQuery(*next).queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("alpha & co+"));

        // Without the run's key, or by another method, nothing happens.
        for (const QUrl &forged : {QUrl("edge://history/delete?id=8"), QUrl("edge://history/delete?id=8&key=0"),
                                   QUrl("edge://history/delete?id=8&key=" + BrowserPages::actionKey().toUpper())}) {
            // Missing key, key "0" and the key in upper case are all refused, by the action and by
            // the content request alike.
            QVERIFY(!browserPageAction(forged, "GET", source));
            QVERIFY(!browserPageContent(forged, "GET", source));
        }
        // With the right key, a POST and a delete under another page are still refused, so the
        // deleted list stays at the one id.
        QVERIFY(!browserPageAction(QUrl(withKey("edge://history/delete?id=8")), "POST", source));
        QVERIFY(!browserPageAction(QUrl(withKey("edge://flags/delete?id=8")), "GET", source));
        QCOMPARE(deleted, QList<qint64>{7});

        // The menu's address of the whole list is served too, one page at a
        // time: the "Older" link goes on from where the page ended.
        const QString all = QString::fromUtf8(*browserPageContent(QUrl("edge://history/all"), "GET", source));
        // The whole-list address asks with empty text, so both visits, and the cursor, come back.
        QVERIFY(all.contains("Beta"));
        // The search page got no cursor from the source, so it carries no Older link.
        QVERIFY(!found.contains("id=\"older\""));
        const QList<QUrl> older = linksWithId(all, "older");
        QCOMPARE(older.size(), 1);
        starts.clear();
        QVERIFY(browserPageContent(older[0], "GET", source));
        QCOMPARE(starts.size(), 1);
        QVERIFY(starts[0].has_value());
        // Following Older hands the page's cursor back to the source unchanged, 1234 and 8.
        QCOMPARE(starts[0]->visitedMs, 1234);
        QCOMPARE(starts[0]->id, 8);
        // A start that is no cursor is the first page.
        starts.clear();
        // "12x" is no cursor, so the source is asked for the first page rather than the request
        // being refused.
        QVERIFY(browserPageContent(QUrl("edge://history/?before=12x"), "GET", source));
        QCOMPARE(starts.size(), 1);
        QVERIFY(!starts[0].has_value());
    }

    // Pages found by words read on them follow the search's visits, marked
    // as such, everything the page chose escaped, none listed twice, and
    // only under the first page of a search.
    void historySearchListsPagesFoundInTheirText()
    {
        BrowserPagesSource source;
        source.visits = [](const QString &, const std::optional<HistoryCursor> &) {
            // The single visit here is also among the text matches, so that the list of text
            // matches must leave it out.
            return HistoryPage{{{"https://a.example/", "Alpha", QDateTime::currentDateTime(), 7}}, {}};
        };
        QStringList asked;
        source.pageTexts = [&](const QString &text) {
            asked << text;
            return QList<HistoryMatch>{
                {"https://a.example/", "Alpha", 1, 0, QDateTime::currentDateTime(), 1},
                {"https://evil.example/?a=1&b=<2>", "<script>alert(1)</script> & \"more\"", 1, 0,
                 QDateTime::currentDateTime(), 1}};
        };
        const QString html = QString::fromUtf8(*browserPageContent(QUrl("edge://history/?q=kenya"), "GET", source));
        QCOMPARE(asked, QStringList{"kenya"});
        QVERIFY(html.contains("found in the page's text"));
        QVERIFY(!html.contains("<script>alert"));
        // Title and address of the matched page both come out escaped, with no raw markup left.
        QVERIFY(html.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;more&quot;"));
        QVERIFY(html.contains("https://evil.example/?a=1&amp;b=&lt;2&gt;"));
        const qsizetype textList = html.indexOf("id=\"text-matches\"");
        // The text-matches list follows the visits, and after its start a.example appears nowhere.
        QVERIFY(textList > html.indexOf("id=\"visits\""));
        QCOMPARE(html.mid(textList).count("https://a.example/"), 0);

        // No search, or a later page of one: no text matches.
        QVERIFY(!QString::fromUtf8(*browserPageContent(QUrl("edge://history/"), "GET", source)).contains("text-matches"));
        // A later page, here any "before" value, skips the text search, so the source was asked
        // only once in all.
        QVERIFY(!QString::fromUtf8(*browserPageContent(QUrl("edge://history/?q=kenya&before=5.6"), "GET", source))
                     .contains("text-matches"));
        QCOMPARE(asked.size(), 1);

        // Found only in the text, the page still lists it.
        source.visits = [](const QString &, const std::optional<HistoryCursor> &) { return HistoryPage{}; };
        const QString onlyText = QString::fromUtf8(*browserPageContent(QUrl("edge://history/?q=kenya"), "GET", source));
        // With no visits but a text match, the empty-search message is replaced by the
        // text-matches list.
        QVERIFY(!onlyText.contains("No visited page matches"));
        QVERIFY(onlyText.contains("id=\"text-matches\""));
    }

    void bookmarksPageChangesTheStoreOnlyWithTheKey()
    {
        QTemporaryDir dir;
        BookmarkStore store(dir.path());
        const qint64 folder = store.addFolder(BookmarkStore::TOP_LEVEL, "Folder");
        // A title built to break out of an attribute value, checked below to appear escaped inside
        // value="...".
        const qint64 a = store.addLink(BookmarkStore::TOP_LEVEL, "\"><script>alert(1)</script>", "https://a.example/");
        const qint64 b = store.addLink(BookmarkStore::TOP_LEVEL, "B", "https://b.example/");
        BrowserPagesSource source;
        source.bookmarks = [&] { return &store; };
        const auto page = [&](const QString &url) { return QString::fromUtf8(*browserPageContent(QUrl(url), "GET", source)); };
        const auto act = [&](const QString &url) { return browserPageAction(QUrl(withKey(url)), "GET", source); };

        const QString html = page("edge://bookmarks");
        QVERIFY(!html.contains("<script>"));
        QVERIFY(html.contains("value=\"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""));
        // The page embeds the run's key, so its own links and forms can change the store.
        QVERIFY(html.contains(BrowserPages::actionKey()));

        // Without the key the rename is refused and the title stays as it was.
        QVERIFY(!browserPageAction(QUrl(QStringLiteral("edge://bookmarks/rename?id=%1&title=X").arg(a)), "GET", source));
        QCOMPARE(store.item(a)->title, QStringLiteral("\"><script>alert(1)</script>"));

        // "Caf%C3%A9+%26+bar" decodes to "Café & bar"; after success the answer is the bookmarks
        // page with no query.
        std::optional<QUrl> next = act(QStringLiteral("edge://bookmarks/rename?id=%1&title=Caf%C3%A9+%26+bar").arg(a));
        QVERIFY(next);
        QCOMPARE(next->toString(), QStringLiteral("edge://bookmarks/"));
        QCOMPARE(store.item(a)->title, QStringLiteral("Café & bar"));

        QVERIFY(act(QStringLiteral("edge://bookmarks/move?id=%1&folder=%2").arg(b).arg(folder)));
        QCOMPARE(store.item(b)->parent, folder);
        // The page's "Up" link moves the entry one place up in its folder.
        const QList<QUrl> ups = linksOfClass(page("edge://bookmarks"), "up");
        QCOMPARE(ups.size(), 1); // the second entry of the top level
        QVERIFY(browserPageAction(ups[0], "GET", source));
        QCOMPARE(store.children(BookmarkStore::TOP_LEVEL).first().id, a);

        QVERIFY(act(QStringLiteral("edge://bookmarks/newfolder?title=Sub&folder=%1").arg(folder)));
        QCOMPARE(store.children(folder).last().title, QStringLiteral("Sub"));

        // A refused change comes back as a message on the page.
        next = act(QStringLiteral("edge://bookmarks/move?id=%1&folder=%2&q=x").arg(folder).arg(store.children(folder).last().id));
        // Moving a folder into its own child Sub is refused; the answer keeps q=x and the page
        // shows the refusal.
        QVERIFY(next);
        QCOMPARE(QUrlQuery(*next).queryItemValue("q"), QStringLiteral("x"));
        QVERIFY(page(next->toString()).contains("A folder cannot go into itself"));

        // Deleting the folder takes b with it, leaving only a at the top level.
        QVERIFY(act(QStringLiteral("edge://bookmarks/delete?id=%1").arg(folder)));
        QVERIFY(!store.item(b));
        QCOMPARE(store.children(BookmarkStore::TOP_LEVEL).size(), 1);

        // Search lists the matching links only.
        const QString found = page("edge://bookmarks/?q=caf%C3%A9");
        // The search matches a's renamed title and lists it under the "found" id.
        QVERIFY(found.contains("id=\"found\""));
        QVERIFY(found.contains("https://a.example/"));
        QVERIFY(page("edge://bookmarks/?q=nothing").contains("No bookmark matches"));
    }
};

QTEST_GUILESS_MAIN(TestBrowserPagesScheme)
#include "tst_browserpagesscheme.moc"
