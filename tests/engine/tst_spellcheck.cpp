// Spell checking: which dictionary is used, the custom-words file, and in a
// real page a misspelt word in a field gets the engine's suggestions and
// "Add to Dictionary" in the context menu, while a word of the custom-words
// file is not flagged.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/SpellCheck.h"
#include "engine/SpellLanguages.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

class TestSpellCheck : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // Right-clicks the middle of the `index`-th word of the field and gives
    // the menu that opens (null when none did).
    QMenu *contextMenuOnWord(TBrowserTab *tab, int index)
    {
        const QVariantList rect = evaluateScript(tab, QStringLiteral(
            "(function(){var t=document.getElementById('field').firstChild;var words=t.data.split(' ');"
            "var start=0;for(var i=0;i<%1;++i)start+=words[i].length+1;var r=document.createRange();"
            "r.setStart(t,start);r.setEnd(t,start+words[%1].length);var b=r.getBoundingClientRect();"
            "return [b.left+b.width/2,b.top+b.height/2];})()").arg(index)).toList();
        if (rect.size() != 2)
            return nullptr;
        QWidget *page = tab->FBrowser->view()->focusProxy();
        const QPoint at(int(rect[0].toDouble()), int(rect[1].toDouble()));
        for (QMenu *old : tab->FBrowser->view()->findChildren<QMenu *>())
            delete old;
        QTest::mouseClick(page, Qt::RightButton, {}, at);
        QMenu *menu = nullptr;
        waitUntil([&] {
            const QList<QMenu *> menus = tab->FBrowser->view()->findChildren<QMenu *>();
            menu = menus.isEmpty() ? nullptr : menus.last();
            return menu != nullptr;
        }, 5000);
        return menu;
    }

private Q_SLOTS:
    void languageFollowsTheChoiceThenTheSystem_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("used");
        const QStringList three{"de-DE", "en-GB", "en-US"};
        QTest::newRow("system exactly") << three << "" << "en_US" << "en-US";
        QTest::newRow("choice wins") << three << "de-DE" << "en_US" << "de-DE";
        QTest::newRow("choice not installed") << three << "fr-FR" << "en_GB" << "en-GB";
        QTest::newRow("same language, other country") << three << "" << "de_AT" << "de-DE";
        QTest::newRow("system not installed") << three << "" << "fr_FR" << "de-DE";
        QTest::newRow("C locale") << QStringList{"en-US"} << "" << "C" << "en-US";
        QTest::newRow("none installed") << QStringList{} << "en-US" << "en_US" << "";
    }
    void languageFollowsTheChoiceThenTheSystem()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        QFETCH(QString, system);
        QFETCH(QString, used);
        QCOMPARE(SpellLanguages::chooseLanguage(installed, chosen, system), used);
    }

    void customWordsFileKeepsEachWordOnce()
    {
        QByteArray file = SpellLanguages::withCustomWord({}, QStringLiteral("Tarvolo"));
        QCOMPARE(file, QByteArray("Tarvolo\n"));
        file = SpellLanguages::withCustomWord(file + "checksum_v1 = 0123\n", QStringLiteral("Grüße"));
        QCOMPARE(file, QByteArray("Tarvolo\nGrüße\n"));
        QCOMPARE(SpellLanguages::withCustomWord(file, QStringLiteral("Tarvolo")), file);
        QVERIFY(!SpellLanguages::isAcceptableCustomWord(QStringLiteral("two\nlines")));
        QVERIFY(!SpellLanguages::isAcceptableCustomWord(QStringLiteral(" padded")));
        QVERIFY(!SpellLanguages::isAcceptableCustomWord(QString(100, QLatin1Char('a'))));
        QVERIFY(SpellLanguages::isAcceptableCustomWord(QStringLiteral("Kölsch")));
    }

    void dictionariesAreBuiltAndFound()
    {
        const QString folder = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
        QVERIFY2(!folder.isEmpty(), "no dictionary folder: is hunspell-en-us installed?");
        QVERIFY(SpellLanguages::installedLanguages(folder).contains(QStringLiteral("en-US")));
        QCOMPARE(SpellLanguages::languageOfDictionaryFile(QStringLiteral("en_US")), QStringLiteral("en-US"));
    }

    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        // The engine reads the custom words when its spell checker starts.
        const QString cache = QDir(fx->exeDir.path()).filePath(QStringLiteral("Tarvolo Cache"));
        QVERIFY(QDir().mkpath(cache));
        QFile words(QDir(cache).filePath(SpellLanguages::CUSTOM_WORDS_FILE));
        QVERIFY(words.open(QIODevice::WriteOnly));
        words.write("Wobbleblatt\n");
        words.close();
        fx->server.route("/field.html", HttpResponse::html(
            "<!DOCTYPE html><html><head><title>Field</title></head><body>"
            "<div id=\"field\" contenteditable=\"true\" spellcheck=\"true\" "
            "style=\"font-size:32px;width:900px\">Thiss Wobbleblatt recieve wrold</div>"
            "<script>document.getElementById('field').focus();</script></body></html>"));
        QVERIFY(fx->startEngine());
        QVERIFY(fx->loader->profile()->isSpellCheckEnabled());
        QCOMPARE(fx->loader->profile()->spellCheckLanguages(), QStringList{"en-US"});
    }
    void cleanupTestCase() { fx.reset(); }

    void misspeltWordGetsSuggestionsAndAddToDictionary()
    {
        TBrowserTab *tab = fx->openWindowOn(fx->server.url("/field.html"));
        QVERIFY(tab);
        QWebEngineView *view = tab->FBrowser->view();
        // The dictionary reaches the page's process a moment after the page.
        QMenu *menu = nullptr;
        QVERIFY(waitUntil([&] {
            menu = contextMenuOnWord(tab, 2);
            return menu && view->lastContextMenuRequest()
                   && !view->lastContextMenuRequest()->misspelledWord().isEmpty();
        }, 30000));
        QCOMPARE(view->lastContextMenuRequest()->misspelledWord(), QStringLiteral("recieve"));
        QVERIFY(view->lastContextMenuRequest()->spellCheckerSuggestions().contains(QStringLiteral("receive")));
        QStringList shown = menuCaptions(menu);
        QVERIFY2(shown.contains(QStringLiteral("receive")), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(QStringLiteral("Add to Dictionary")), qPrintable(shown.join('|')));
        // Suggestions first, then "Add to Dictionary", then the editing commands.
        QVERIFY(shown.indexOf(QStringLiteral("receive")) < shown.indexOf(QStringLiteral("Add to Dictionary")));
        QCOMPARE(shown.at(shown.indexOf(QStringLiteral("Add to Dictionary")) + 1), QStringLiteral("-"));

        // A suggestion replaces the word in the field.
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("receive"))
                action->trigger();
        menu->close();
        QTRY_COMPARE_WITH_TIMEOUT(evaluateScript(tab, "document.getElementById('field').textContent").toString(),
                                  QStringLiteral("Thiss Wobbleblatt receive wrold"), 10000);

        // The word of the custom-words file is not flagged.
        menu = contextMenuOnWord(tab, 1);
        QVERIFY(menu);
        QVERIFY(view->lastContextMenuRequest()->misspelledWord().isEmpty());
        QVERIFY(!menuCaptions(menu).contains(QStringLiteral("Add to Dictionary")));
        menu->close();

        // "Add to Dictionary" keeps the word in that file.
        menu = contextMenuOnWord(tab, 3);
        QVERIFY(menu);
        QCOMPARE(view->lastContextMenuRequest()->misspelledWord(), QStringLiteral("wrold"));
        QAction *add = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Add to Dictionary"))
                add = action;
        QVERIFY(add);
        add->trigger();
        menu->close();
        QFile words(QDir(fx->loader->UserDataFolder).filePath(SpellLanguages::CUSTOM_WORDS_FILE));
        QVERIFY(words.open(QIODevice::ReadOnly));
        QCOMPARE(words.readAll(), QByteArray("Wobbleblatt\nwrold\n"));
        QVERIFY(SpellCheck::isCustomWord(QStringLiteral("wrold")));
        menu = contextMenuOnWord(tab, 3);
        QVERIFY(menu);
        QVERIFY(!menuCaptions(menu).contains(QStringLiteral("Add to Dictionary")));
        menu->close();
    }
};

TARVOLO_TEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"
