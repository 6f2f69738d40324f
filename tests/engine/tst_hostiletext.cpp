// Text from outside (addresses, titles, list and media entries, origins,
// extension files, window-open targets, typed text) never changes what the
// HTML, script, SQL or command line it is put into does. One table of hostile
// texts runs through every place where such text enters another language.
#include "app/CommandLine.h"
#include "pagerules/MakerSite.h"
#include "app/NewWindowScript.h"
#include "storage/BookmarkStore.h"
#include "engine/BrowserPages.h"
#include "engine/BrowsingData.h"
#include "engine/ExtensionStore.h"
#include "storage/HistoryStore.h"
#include "engine/MakerPages.h"
#include "engine/MakerSiteRedirect.h"
#include "engine/SignInScripts.h"
#include "look/PlainTextToolTip.h"
#include "media/PlayPage.h"

#include <QJSEngine>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrlQuery>
#include <QtTest>

namespace {

const QList<std::pair<const char *, QString>> HOSTILE = {
    {"quotes", QStringLiteral("it's \"quoted\" `back`")},
    {"angle brackets", QStringLiteral("<b>bold</b> <img src=x onerror=alert(1)>")},
    {"attribute break", QStringLiteral("\"><script>alert(1)</script><a href=\"")},
    {"single-quote break", QStringLiteral("'><svg onload=alert(1)>")},
    {"script end", QStringLiteral("</script><script>alert(document.cookie)</script>")},
    {"comment", QStringLiteral("<!-- x --> <![CDATA[ y ]]>")},
    {"backslashes", QStringLiteral("C:\\dir\\\"\\\\\\u0022")},
    {"line breaks", QStringLiteral("a\nb\r\nc\u2028d\u2029e")},
    {"NUL", QString::fromUtf16(u"a\0b<c", 5)},
    {"entities", QStringLiteral("&lt;&amp;&#60;&quot;")},
    {"template and format", QStringLiteral("${alert(1)} %1 %2 {{x}}")},
    {"javascript address", QStringLiteral("javascript:alert(1)//\"")},
    {"web address", QStringLiteral("https://a.example/?q=\"><script>alert(1)</script>&x='1'#<b>")},
    {"file address", QStringLiteral("file:///tmp/<b>\"'.html")},
    {"lone surrogate", QString(QChar(0xD800)) + QStringLiteral("<x>")},
    {"option", QStringLiteral("--renderer-cmd-prefix=xterm -e sh")},
    {"SQL", QStringLiteral("x'); DROP TABLE visits; --")},
};

template<typename Row>
void addHostileRows(Row &&row)
{
    QTest::addColumn<QString>("text");
    for (const auto &[name, text] : HOSTILE)
        row(name, text);
}

// The markup of a page: its tags in order and how many attribute quotes it
// holds. Text that stays text changes neither.
struct Markup
{
    QStringList tags;
    qsizetype quotes = 0;
    bool operator==(const Markup &) const = default;
};

// A plain scan (a regular expression gives up on text with lone surrogates):
// "<" followed by a letter, "/", "!" or "?" opens a tag, as it does for HTML.
Markup markupOf(const QString &html)
{
    Markup markup;
    for (qsizetype i = 0; i + 1 < html.size(); ++i) {
        if (html[i] != u'<')
            continue;
        const QChar next = html[i + 1];
        if (!(next.isLetter() || next == u'/' || next == u'!' || next == u'?'))
            continue;
        qsizetype end = i + 2;
        while (end < html.size() && !html[end].isSpace() && html[end] != u'>' && html[end] != u'/')
            ++end;
        markup.tags << html.mid(i + 1, end - i - 1).toLower();
    }
    markup.quotes = html.count(u'"');
    return markup;
}

// Harmless text that the pages treat the same way as `text` (a link or not).
QString harmlessLike(const QString &text)
{
    return BrowserPages::isLinkable(text) ? QStringLiteral("https://h.example/") : QStringLiteral("x");
}

#define COMPARE_MARKUP(hostilePage, harmlessPage)                                                  \
    do {                                                                                           \
        const Markup got = markupOf(hostilePage);                                                  \
        const Markup expected = markupOf(harmlessPage);                                            \
        QCOMPARE(got.tags, expected.tags);                                                         \
        QCOMPARE(got.quotes, expected.quotes);                                                     \
    } while (false)

QDateTime when(int minute)
{
    return QDateTime(QDate(2026, 1, 2), QTime(10, minute), Qt::UTC);
}

} // namespace

class TestHostileText : public QObject
{
    Q_OBJECT

private slots:
    void historyPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void historyPage()
    {
        QFETCH(QString, text);
        const auto pageWith = [](const QString &url, const QString &title) {
            return BrowserPages::historyPage({{url, title, when(1)}, {url, QString(), when(2)}});
        };
        COMPARE_MARKUP(pageWith(text, text), pageWith(harmlessLike(text), QStringLiteral("x")));
    }

    // The search field's text, and the delete links that carry it back.
    void historySearchPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void historySearchPage()
    {
        QFETCH(QString, text);
        const auto pageWith = [](const QString &url, const QString &title, const QString &search) {
            return BrowserPages::historyPage({{url, title, when(1), 7}}, search, BrowserPages::actionKey());
        };
        COMPARE_MARKUP(pageWith(text, text, text), pageWith(harmlessLike(text), QStringLiteral("x"), QStringLiteral("x")));
    }

    // Bookmark titles and addresses in the bookmarks page (links, rename
    // fields, the folder lists) and in the search field.
    void bookmarksPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void bookmarksPage()
    {
        QFETCH(QString, text);
        const auto pageWith = [](const QString &url, const QString &title, const QString &search) {
            QTemporaryDir dir;
            BookmarkStore store(dir.path());
            const qint64 folder = store.addFolder(BookmarkStore::TOP_LEVEL, title);
            store.addLink(folder, title, url);
            store.addLink(BookmarkStore::TOP_LEVEL, title, url);
            // The tree, then the search results (the harmless text matches too).
            return BrowserPages::bookmarksPage(&store, {}, BrowserPages::actionKey(), title)
                   + BrowserPages::bookmarksPage(&store, search, BrowserPages::actionKey());
        };
        COMPARE_MARKUP(pageWith(text, text, text), pageWith(harmlessLike(text), QStringLiteral("x"), QStringLiteral("x")));
    }

    // Bookmarks are bound to the statements, and the exported file reads
    // back as they were, adding no tag or quote.
    void bookmarkStoreAndFile_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void bookmarkStoreAndFile()
    {
        QFETCH(QString, text);
        const auto exported = [](const QString &url, const QString &title) {
            QTemporaryDir dir;
            BookmarkStore store(dir.path());
            const qint64 folder = store.addFolder(BookmarkStore::TOP_LEVEL, title);
            store.addLink(folder, title, url);
            return store.exportNodes();
        };
        const std::vector<BookmarkNode> nodes = exported(text, text);
        QString stored = text;
        if (text.startsWith(QChar(0xD800)))
            stored[0] = QChar::ReplacementCharacter;
        QCOMPARE(nodes.size(), size_t(1));
        QCOMPARE(nodes[0].title, stored);
        QCOMPARE(nodes[0].children.at(0).url, stored.trimmed());
        const QByteArray file = BookmarkFile::write(nodes);
        COMPARE_MARKUP(QString::fromUtf8(file),
                       QString::fromUtf8(BookmarkFile::write(exported(QStringLiteral("https://h.example/"), QStringLiteral("x")))));
        const BookmarkFile::Reading back = BookmarkFile::read(file);
        QVERIFY(back.ok());
        QCOMPARE(back.nodes.at(0).title, stored.trimmed());
        QCOMPARE(back.nodes.at(0).children.at(0).url, stored.trimmed());
    }

    void downloadsPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void downloadsPage()
    {
        QFETCH(QString, text);
        const auto pageWith = [](const QString &name, const QString &url, const QString &state) {
            return BrowserPages::downloadsPage({{name, url, state}, {QString(), url, state}});
        };
        COMPARE_MARKUP(pageWith(text, text, text),
                       pageWith(QStringLiteral("x"), harmlessLike(text), QStringLiteral("x")));
    }

    void unknownAndFlagsPages_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void unknownAndFlagsPages()
    {
        QFETCH(QString, text);
        COMPARE_MARKUP(BrowserPages::unknownPage(QUrl(QStringLiteral("edge://") + text)),
                       BrowserPages::unknownPage(QUrl(QStringLiteral("edge://x"))));
        COMPARE_MARKUP(BrowserPages::flagsPage({}, text), BrowserPages::flagsPage({}, QStringLiteral("x")));
    }

    // The Password Manager shows sites, user names and, asked for, a password.
    void walletPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void walletPage()
    {
        QFETCH(QString, text);
        const auto pageWith = [](const QString &site, const QString &user, const QString &password) {
            BrowserPages::WalletContent content;
            content.signIns = {{site, user}, {QStringLiteral("https://b.example"), user}};
            content.shown = std::make_pair(site, user);
            content.shownPassword = password;
            content.neverSites = {site};
            content.keyringAnswered = false;
            content.keyringError = password;
            content.token = QStringLiteral("0123abcd");
            return BrowserPages::walletPage(content);
        };
        COMPARE_MARKUP(pageWith(text, text, text),
                       pageWith(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")));
        // A link's site and user name read back as they went in (as UTF-8,
        // which is what the keyring holds: a lone surrogate becomes U+FFFD).
        const QUrl link = BrowserPages::walletCommand(QStringLiteral("delete"), text, text + QStringLiteral("&do=show"),
                                                      QStringLiteral("t"));
        const QUrlQuery query(link);
        const QString kept = QString::fromUtf8(text.toUtf8());
        QCOMPARE(query.queryItemValue(QStringLiteral("site"), QUrl::FullyDecoded), kept);
        QCOMPARE(query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), kept + QStringLiteral("&do=show"));
        QCOMPARE(query.queryItemValue(QStringLiteral("do"), QUrl::FullyDecoded), QStringLiteral("delete"));
    }

    // The sign-in filling script, run against a stand-in document: nothing
    // is filled until the user presses on a field of the form (an event a
    // script made does nothing), then the fields get exactly the saved texts,
    // and only in a document of the site.
    void signInFillScript_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void signInFillScript()
    {
        QFETCH(QString, text);
        const QString document = QStringLiteral(R"JS(
var window = { innerWidth: 800, innerHeight: 600,
               getComputedStyle: function () { return { display: 'block', visibility: 'visible', opacity: '1' }; } };
window.top = window;
var location = { origin: %1 };
function Event(type) { this.type = type; }
function field(type) {
  return { type: type, value: '', tagName: 'INPUT', form: null, nodeType: 1, parentElement: null,
           getAttribute: function () { return type; }, dispatchEvent: function () {},
           getBoundingClientRect: function () { return { left: 10, top: 10, right: 200, bottom: 30, width: 190, height: 20 }; } };
}
var user = field('text'), pass = field('password');
var listeners = [];
var document = { querySelectorAll: function () { return [user, pass]; },
                 addEventListener: function (type, f) { listeners.push(f); },
                 removeEventListener: function (type, f) { listeners = listeners.filter(function (g) { return g !== f; }); } };
function press(target, trusted) { listeners.slice().forEach(function (f) { f({ isTrusted: trusted, target: target }); }); }
)JS");
        for (const QString &origin : {text, QStringLiteral("https://other.example")}) {
            QJSEngine js;
            const QJSValue prepared = js.evaluate(document.arg(SignInScripts::scriptString(origin)));
            QVERIFY2(!prepared.isError(), qPrintable(prepared.toString()));
            const QJSValue armed = js.evaluate(SignInScripts::fillScript(text, text, text + text));
            QVERIFY2(!armed.isError(), qPrintable(armed.toString()));
            const bool sameSite = origin == text;
            QCOMPARE(armed.toBool(), sameSite);
            QCOMPARE(js.evaluate(QStringLiteral("pass.value")).toString(), QString());
            QVERIFY(!js.evaluate(QStringLiteral("press(pass, false)")).isError());
            QCOMPARE(js.evaluate(QStringLiteral("pass.value")).toString(), QString());
            QVERIFY(!js.evaluate(QStringLiteral("press(user, true)")).isError());
            QCOMPARE(js.evaluate(QStringLiteral("user.value")).toString(), sameSite ? text : QString());
            QCOMPARE(js.evaluate(QStringLiteral("pass.value")).toString(), sameSite ? text + text : QString());
        }
    }

    // The start pages list the most visited pages of the history.
    void startPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void startPage()
    {
        QFETCH(QString, text);
        const QUrl own = *MakerSiteRedirect::redirectFor(QUrl(MakerSite::baseUrl()));
        const auto pageWith = [&own](const QString &url, const QString &title) {
            const MakerPagesSource source{[=](int, const std::function<bool(const QString &)> &skip) {
                QList<HistoryMatch> pages;
                for (const QString &address : {url, QStringLiteral("https://other.example/")})
                    if (!skip(address))
                        pages << HistoryMatch{address, title, 1, 0, when(1), 1};
                return pages;
            }};
            return QString::fromUtf8(*makerPageContent(own, "GET", source));
        };
        // Only web pages are listed; harmless text stands for the same kind.
        const QString scheme = QUrl(text).scheme();
        const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
        COMPARE_MARKUP(pageWith(text, text),
                       pageWith(web ? QStringLiteral("https://h.example/") : QStringLiteral("x"),
                                QStringLiteral("x")));
    }

    void playPage_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void playPage()
    {
        QFETCH(QString, text);
        COMPARE_MARKUP(playPageText({text, QStringLiteral("https://v.example/a.mp4"), text}),
                       playPageText({QStringLiteral("x"), QStringLiteral("https://v.example/a.mp4"), QStringLiteral("x")}));
    }

    // The script behind "open in a new window": the page opens exactly the address.
    void newWindowScript_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void newWindowScript()
    {
        QFETCH(QString, text);
        QJSEngine js;
        js.evaluate(QStringLiteral("var opened = []; var window = {screen: {width: 1920, height: 1080},"
                                   " open: function (a, t, f) { opened.push(a, t); }};"));
        const QJSValue result = js.evaluate(::newWindowScript(text));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QJSValue opened = js.globalObject().property(QStringLiteral("opened"));
        QCOMPARE(opened.property(QStringLiteral("length")).toInt(), 2);
        QCOMPARE(opened.property(0).toString(), text);
        QCOMPARE(opened.property(1).toString(), QStringLiteral("_blank"));
    }

    // The call that clears a site's storage, run against stand-ins of the
    // developer tools' page: the protocol message it sends names exactly the
    // origin, whatever its text.
    void originClearingCall_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void originClearingCall()
    {
        QFETCH(QString, text);
        QJSEngine js;
        js.evaluate(QStringLiteral("var self = this; var sent = [];"
                                   "var DevToolsHost = {sendMessageToEmbedder: function (m) { sent.push(m); }};"
                                   "var DevToolsAPI = {dispatchMessage: function () {}};"));
        const QJSValue result = js.evaluate(::originClearingCall(text, 1000000007));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QVERIFY(result.toBool());
        const QJSValue sent = js.globalObject().property(QStringLiteral("sent"));
        QCOMPARE(sent.property(QStringLiteral("length")).toInt(), 1);
        // Read as the engine reads it: JSON inside JSON.
        const QJSValue call = js.evaluate(QStringLiteral(
            "var outer = JSON.parse(sent[0]);"
            "outer.method === 'dispatchProtocolMessage' ? JSON.parse(outer.params[0]) : null"));
        QVERIFY(call.isObject());
        QCOMPARE(call.property("method").toString(), QStringLiteral("Storage.clearDataForOrigin"));
        QCOMPARE(call.property("id").toInt(), 1000000007);
        QCOMPARE(call.property("params").property("origin").toString(), text);
        // The answer to the call is kept for the browser, not passed to the tools.
        js.evaluate(QStringLiteral("DevToolsAPI.dispatchMessage('{\"id\":1000000007,\"result\":{}}')"));
        QCOMPARE(js.evaluate(::originClearingAnswer(1000000007)).toBool(), true);
    }

    // An extension's style sheets become a style element's text, unchanged.
    void contentScriptStyle_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void contentScriptStyle()
    {
        QFETCH(QString, text);
        ContentScript script;
        script.matches = {QStringLiteral("<all_urls>")};
        script.excludeMatches = {QStringLiteral("*://excluded.example/*")};
        QJSEngine js;
        js.evaluate(QStringLiteral(
            "var location = {href: 'https://page.example/'}; var added = [];"
            "var document = {documentElement: {appendChild: function (e) { added.push(e.textContent); }},"
            " createElement: function () { return {}; }};"));
        const QJSValue result = js.evaluate(contentScriptSource(script, {}, {text, text}));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QJSValue added = js.globalObject().property(QStringLiteral("added"));
        QCOMPARE(added.property(QStringLiteral("length")).toInt(), 1);
        QCOMPARE(added.property(0).toString(), text + u'\n' + text);
    }

    // Qt reads text that starts like markup as rich text: a page title in the
    // frame's tool tip shows as written.
    void pageTitleToolTip_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void pageTitleToolTip()
    {
        QFETCH(QString, text);
        for (const QString &title : {text, QStringLiteral("  ") + text, QStringLiteral("<b>") + text}) {
            const QString tip = plainTextToolTip(title);
            QTextDocument shown;
            if (Qt::mightBeRichText(tip))
                shown.setHtml(tip);
            else
                shown.setPlainText(tip);
            QTextDocument asWritten;
            asWritten.setPlainText(title);
            QCOMPARE(shown.toPlainText(), asWritten.toPlainText());
        }
        QCOMPARE(plainTextToolTip(QStringLiteral("Slow page")), QStringLiteral("Slow page"));
    }

    // Visits are bound to the statement, never spliced into it.
    void historyStore_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void historyStore()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        {
            HistoryStore store(dir.path());
            QVERIFY(store.record(text, text, when(1)));
            QVERIFY(store.record(QStringLiteral("https://after.example/"), QStringLiteral("after"), when(2)));
        }
        HistoryStore reopened(dir.path());
        const QList<HistoryEntry> entries = reopened.entries();
        QCOMPARE(entries.size(), 2);
        // A lone surrogate cannot be stored as text; it becomes U+FFFD and
        // takes nothing else with it.
        QString stored = text;
        if (text.startsWith(QChar(0xD800)))
            stored[0] = QChar::ReplacementCharacter;
        QCOMPARE(entries[1].url, stored);
        QCOMPARE(entries[1].title, stored);
        // A search for the text finds that visit and nothing else.
        const QList<HistoryEntry> found = reopened.visits(text, std::nullopt, 10).visits;
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].url, stored);
        // Typed into the address box, the text is words, never the word
        // index's query language.
        for (const HistoryMatch &match : reopened.suggest(text, 5))
            QVERIFY(match.url == stored || match.url == QStringLiteral("https://after.example/"));
    }

    // The address handed to a second copy of the browser is one argument it
    // reads as its start address, never as one of its options.
    void secondCopyArguments_data() { addHostileRows([](const char *n, const QString &t) { QTest::newRow(n) << t; }); }
    void secondCopyArguments()
    {
        QFETCH(QString, text);
        for (const QString &address : {text, QStringLiteral("-") + text, QStringLiteral(" --") + text}) {
            const QStringList arguments = argumentsForSecondCopy(address);
            QCOMPARE(arguments.size(), 1);
            QVERIFY2(!arguments.first().trimmed().startsWith(u'-'), qPrintable(arguments.first()));
            // It still opens what was typed: the same address or the same file.
            const QString start = startAddressFromArguments(arguments);
            if (address.contains(QLatin1String("http"), Qt::CaseInsensitive) && !address.trimmed().startsWith(u'-'))
                QCOMPARE(start, address);
            else if (!address.contains(QLatin1String("http"), Qt::CaseInsensitive))
                QCOMPARE(QDir::cleanPath(start), QDir::cleanPath(startAddressFromArguments({address})));
        }
        QCOMPARE(argumentsForSecondCopy(QString()), QStringList());
    }
};

QTEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
