// Content-script extensions: the manifest and its match patterns, and real
// pages of the local server changed by an installed extension, through the
// extension manager window.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/TfrmExtensionManager.h"
#include "look/GradientPanel.h"
#include "support/MouseDrag.h"
#include "engine/ExtensionManifest.h"
#include "engine/ExtensionStore.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "look/GradientButton.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

const char *MANIFEST = "{\n"
    "  \"manifest_version\": 3, \"name\": \"%1\", \"version\": \"1.0\",\n"
    "  \"content_scripts\": [\n"
    "    {\"matches\": [\"http://127.0.0.1/*\"], \"exclude_matches\": [\"*://*/plain*\"],\n"
    "     \"js\": [\"mark.js\"], \"css\": [\"colour.css\"]},\n"
    "    {\"matches\": [\"<all_urls>\"], \"js\": [\"early.js\"], \"run_at\": \"document_start\"}\n"
    "  ]\n"
    "}";

// Writes an extension folder; `name` goes into the manifest.
QString writeExtension(const QString &root, const QString &name, const QString &folder)
{
    const QString dir = QDir(root).filePath(folder);
    QDir().mkpath(dir);
    const auto write = [&](const char *file, const QByteArray &text) {
        QFile f(QDir(dir).filePath(QLatin1String(file)));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    };
    write("manifest.json", QString::fromLatin1(MANIFEST).arg(name).toUtf8());
    write("mark.js", "document.documentElement.dataset.marked = 'yes';");
    write("colour.css", "body { background-color: rgb(1, 2, 3) !important; }");
    // At the document's start there is no element yet; the cookie is shared with the page.
    write("early.js", "document.cookie = 'early=yes; path=/';");
    return dir;
}

QVariant evaluateIn(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    waitUntil([&] { return done; }, 10000);
    return result;
}

const char *PAGE_STATE = "[document.documentElement.dataset.marked || 'no',"
                         " getComputedStyle(document.body).backgroundColor,"
                         " document.documentElement.dataset.sawEarly || 'no'].join('|')";

} // namespace

class TestExtensions : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    QTemporaryDir sources;

    QString stateOfNewTab(TfrmParent *w, const QString &path)
    {
        w->navigateURL = fx->server.url(path).toString();
        const int before = w->tabCount();
        w->createFrame();
        fx->waitForTabs(before + 1);
        TBrowserTab *tab = w->tabAt(w->tabCount() - 1);
        fx->waitForLoaded(tab, fx->server.url(path));
        return evaluateScript(tab, PAGE_STATE).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        // The page's own first script tells whether the early content script ran before it.
        const QString page = "<script>document.documentElement.dataset.sawEarly ="
                             " /early=yes/.test(document.cookie) ? 'yes' : 'no';"
                             " document.cookie = 'early=; max-age=0; path=/';</script>";
        fx->server.route("/page.html", HttpResponse::page("Page", page));
        fx->server.route("/plain.html", HttpResponse::page("Plain", page));
        QVERIFY(fx->startEngine());
        QVERIFY(fx->loader->extensions());
    }
    void cleanupTestCase() { fx.reset(); }
    void cleanup()
    {
        for (const ExtensionStore::Installed &e : fx->loader->extensions()->extensions())
            fx->loader->extensions()->remove(e.folder);
        destroyExtensionManagerWindow();
        fx->destroyMainWindow();
    }

    void manifestIsCheckedBeforeInstalling_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("valid") << QByteArray("{\"manifest_version\":2,\"name\":\"A\",\"content_scripts\":[{\"matches\":[\"<all_urls>\"],\"js\":[\"a.js\"]}]}") << QString();
        QTest::newRow("not json") << QByteArray("{name:") << "The manifest is not valid JSON.";
        QTest::newRow("old version") << QByteArray("{\"manifest_version\":1,\"name\":\"A\"}")
                                     << "Only manifest versions 2 and 3 are supported.";
        QTest::newRow("no name") << QByteArray("{\"manifest_version\":3,\"content_scripts\":[{\"matches\":[\"<all_urls>\"],\"js\":[\"a.js\"]}]}")
                                 << "The manifest gives the extension no name.";
        QTest::newRow("no content scripts") << QByteArray("{\"manifest_version\":3,\"name\":\"A\",\"background\":{}}")
                                            << "The extension has no content scripts that this browser can run.";
        QTest::newRow("script missing") << QByteArray("{\"manifest_version\":3,\"name\":\"A\",\"content_scripts\":[{\"matches\":[\"<all_urls>\"],\"js\":[\"gone.js\"]}]}")
                                        << "The file \"gone.js\" named by the manifest is missing.";
        QTest::newRow("outside the folder") << QByteArray("{\"manifest_version\":3,\"name\":\"A\",\"content_scripts\":[{\"matches\":[\"<all_urls>\"],\"js\":[\"../a.js\"]}]}")
                                            << "The file \"../a.js\" named by the manifest is missing.";
        // A folder beside it whose name starts with the extension's own.
        QTest::newRow("in a sibling folder") << QByteArray("{\"manifest_version\":3,\"name\":\"A\",\"content_scripts\":[{\"matches\":[\"<all_urls>\"],\"js\":[\"../sub2/a.js\"]}]}")
                                             << "The file \"../sub2/a.js\" named by the manifest is missing.";
        QTest::newRow("a link inside the folder") << QByteArray("{\"manifest_version\":3,\"name\":\"A\",\"content_scripts\":[{\"matches\":[\"<all_urls>\"],\"js\":[\"link.js\"]}]}")
                                                  << "The file \"link.js\" named by the manifest is a symbolic link, which is not installed.";
        QTest::newRow("bad pattern") << QByteArray("{\"manifest_version\":3,\"name\":\"A\",\"content_scripts\":[{\"matches\":[\"http://exa*mple.com/\"],\"js\":[\"a.js\"]}]}")
                                     << "The match pattern \"http://exa*mple.com/\" is not valid.";
    }
    void manifestIsCheckedBeforeInstalling()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("sub");
        QFile a(QDir(dir.path()).filePath("sub/a.js"));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.close();
        QFile outside(QDir(dir.path()).filePath("a.js"));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        QVERIFY(QFile::link(QDir(dir.path()).filePath("sub/a.js"),
                            QDir(dir.path()).filePath("sub/link.js")));
        QDir(dir.path()).mkdir("sub2");
        QFile sibling(QDir(dir.path()).filePath("sub2/a.js"));
        QVERIFY(sibling.open(QIODevice::WriteOnly));
        sibling.close();
        const ExtensionManifest manifest = readExtensionManifest(json, QDir(dir.path()).filePath("sub"));
        QCOMPARE(manifest.error, error);
        QCOMPARE(manifest.ok, error.isEmpty());
    }

    void matchPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("matches");
        QTest::newRow("all") << "<all_urls>" << "https://a.b/c" << true;
        QTest::newRow("all but not data") << "<all_urls>" << "data:text/html,x" << false;
        QTest::newRow("any scheme") << "*://example.com/*" << "http://example.com/x" << true;
        QTest::newRow("any scheme is web only") << "*://example.com/*" << "file://example.com/x" << false;
        QTest::newRow("subdomain") << "https://*.example.com/*" << "https://a.b.example.com/" << true;
        QTest::newRow("bare domain too") << "https://*.example.com/*" << "https://example.com/p" << true;
        QTest::newRow("not a suffix trick") << "https://*.example.com/*" << "https://badexample.com/" << false;
        QTest::newRow("port ignored") << "http://127.0.0.1/*" << "http://127.0.0.1:8080/a" << true;
        QTest::newRow("path") << "http://a.com/foo*bar" << "http://a.com/foo/x/bar" << true;
        QTest::newRow("path must match whole") << "http://a.com/foo" << "http://a.com/foo/x" << false;
        QTest::newRow("dots are literal") << "http://a.com/*" << "http://aXcom/" << false;
    }
    void matchPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, address);
        QFETCH(bool, matches);
        const QString expression = matchPatternExpression(pattern);
        QVERIFY(!expression.isEmpty());
        QCOMPARE(QRegularExpression(expression).match(address).hasMatch(), matches);
    }

    void localisedNameComesFromTheDefaultLanguage()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("_locales/de"));
        QFile js(QDir(dir.path()).filePath("a.js"));
        QVERIFY(js.open(QIODevice::WriteOnly));
        js.close();
        QFile messages(QDir(dir.path()).filePath("_locales/de/messages.json"));
        QVERIFY(messages.open(QIODevice::WriteOnly));
        messages.write(R"({"AppName": {"message": "Werbefilter <b>"}})");
        messages.close();
        const QByteArray scripts = R"("content_scripts":[{"matches":["<all_urls>"],"js":["a.js"]}])";
        const auto nameOf = [&](const QByteArray &head) {
            return readExtensionManifest("{\"manifest_version\":3," + head + "," + scripts + "}", dir.path()).name;
        };
        QCOMPARE(nameOf(R"("name":"__MSG_appName__","default_locale":"de")"), QString("Werbefilter <b>"));
        // A message that is not there, or a language without messages: as written.
        QCOMPARE(nameOf(R"("name":"__MSG_other__","default_locale":"de")"), QString("__MSG_other__"));
        QCOMPARE(nameOf(R"("name":"__MSG_appName__","default_locale":"fr")"), QString("__MSG_appName__"));
        QCOMPARE(nameOf(R"("name":"__MSG_appName__","default_locale":"../de")"), QString("__MSG_appName__"));
    }

    void managerStaysWhereItOpens()
    {
        // Unlike the other tool windows, its background does not drag it.
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        createExtensionManagerWindow(w);
        TfrmExtensionManager *manager = frmExtensionManager;
        QVERIFY(manager);
        manager->show();
        manager->move(100, 100);
        const QPoint start = manager->pos();
        dragWithLeftButton(manager->CyPanel1, QPointF(5, 5), QPointF(40, 25));
        QCOMPARE(manager->pos(), start);
        manager->hide();
    }

    void installedExtensionChangesMatchingPagesUntilRemoved()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        createExtensionManagerWindow(w);
        TfrmExtensionManager *manager = frmExtensionManager;
        QVERIFY(manager);
        QCOMPARE(stateOfNewTab(w, "/page.html"), QString("no|rgba(0, 0, 0, 0)|no"));

        // Picked by any file of its folder; the list shows it among the others without regard to case.
        writeExtension(sources.path(), "beta marker", "beta");
        const QString marker = writeExtension(sources.path(), "Alpha marker", "alpha");
        fx->prompts.openFileAnswers.enqueue(QDir(marker).filePath("mark.js"));
        manager->btnAdd->click();
        QCOMPARE(fx->prompts.dialogs.last().caption, QString("Select Extension to Install"));
        QCOMPARE(fx->prompts.texts(), QStringList{"Alpha marker installed successfully."});
        QVERIFY(fx->prompts.dialogs.last().filter.contains("*.json"));
        QVERIFY(QDir(marker).removeRecursively()); // the browser keeps its own copy

        QCOMPARE(stateOfNewTab(w, "/page.html"), QString("yes|rgb(1, 2, 3)|yes"));
        QCOMPARE(stateOfNewTab(w, "/plain.html"), QString("no|rgba(0, 0, 0, 0)|yes")); // excluded

        // A profile started afresh over the same folder runs it too.
        ExtensionStore again(QDir(fx->loader->UserDataFolder).filePath("Extensions"));
        QWebEngineProfile fresh;
        again.attach(&fresh, false);
        QWebEnginePage page(&fresh);
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.load(fx->server.url("/page.html"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(evaluateIn(&page, PAGE_STATE).toString(), QString("yes|rgb(1, 2, 3)|yes"));

        // A manifest that cannot be installed says why.
        fx->prompts.messages.clear();
        QFile::remove(QDir(sources.path()).filePath("beta/mark.js"));
        fx->prompts.openFileAnswers.enqueue(QDir(sources.path()).filePath("beta/manifest.json"));
        manager->btnAdd->click();
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
        QVERIFY(fx->prompts.messages[0].text.contains("\"mark.js\""));

        // Removed after the user agrees, it changes pages no more.
        manager->refreshList();
        QCOMPARE(manager->lstExtensions->count(), 1);
        manager->lstExtensions->setCurrentRow(0);
        fx->prompts.messages.clear();
        fx->prompts.answers.enqueue(PromptAnswer::No);
        manager->btnRemove->click();
        QCOMPARE(fx->prompts.texts(), QStringList{"Remove Alpha marker Extension?"});
        QCOMPARE(manager->lstExtensions->count(), 1);
        fx->prompts.answers.enqueue(PromptAnswer::Yes);
        manager->lstExtensions->setCurrentRow(0);
        manager->btnRemove->click();
        QCOMPARE(manager->lstExtensions->count(), 0);
        QCOMPARE(stateOfNewTab(w, "/page.html"), QString("no|rgba(0, 0, 0, 0)|no"));
    }

    void listIsSortedWithoutRegardToCase()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        createExtensionManagerWindow(w);
        ExtensionStore *store = fx->loader->extensions();
        for (const char *name : {"zeta", "Beta", "alpha", "beta"})
            QVERIFY(store->install(writeExtension(sources.path(), name, QString("s-%1").arg(name))).code >= 0);
        frmExtensionManager->refreshList();
        QStringList names;
        for (int i = 0; i < frmExtensionManager->lstExtensions->count(); ++i)
            names << frmExtensionManager->lstExtensions->item(i)->text();
        QCOMPARE(names, (QStringList{"alpha", "Beta", "beta", "zeta"}));
    }
};

TARVOLO_TEST_MAIN(TestExtensions)
#include "tst_extensions.moc"
