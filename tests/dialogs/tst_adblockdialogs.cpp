// The ad-block settings window and its two input windows, driven through
// their handlers against a main window without tabs (and one with a real
// tab): the switch with its messages and settings keys, the copy-back to the
// main window's lists and files, find, the online update from the local
// server, import and export, and dragging the borderless windows.
#include "pagerules/MakerSite.h"
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/BlockListBox.h"
#include "dialogs/TfrmAdBlocker.h"
#include "dialogs/TfrmAddURL.h"
#include "dialogs/TfrmAddWLURL.h"
#include "engine/TWVBrowser.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "support/MouseDrag.h"
#include "platform/ExecutableDir.h"
#include "platform/IniFile.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineProfile>

namespace {

// Message texts the handlers are expected to show. They are kept here so rows and checks compare
// the same strings.
const QString ACTIVATE = QStringLiteral("Ad-Blocker will activate on New Tab.");
const QString IMAGES_OFF = QStringLiteral("Image Blocker will be disabled.");
const QString UPDATE_FAILED =
    QStringLiteral("Unable to locate update file.\r\n\r\nDownload File From Tarvolo's Web Page");
// The leading space is there because the handler prefixes the change in line count, as in "2" +
// UPDATED.
const QString UPDATED = QStringLiteral(" Ad-Block URL lines have been successfully updated.");

// Builds the bytes a list file is expected to hold. Every line, the last included, ends in CRLF,
// and an empty list gives empty bytes.
QByteArray crlfLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// Reads a key from the settings file beside the executable. The "<absent>" default lets a check
// tell a key never written apart from one written empty.
QString iniValue(const QString &section, const QString &key)
{
    return IniFile(settingsFilePath()).readString(section, key, QStringLiteral("<absent>"));
}

// Answers the next modal input window from inside its own event loop: types
// `text` and confirms with Enter or "Add", or leaves with "Close".
enum class InputAction { Enter, AddButton, CloseButton };
// The zero-delay timer is queued before the handler opens the modal window, so it fires inside
// that window's own event loop. The visibility guard makes it do nothing if the window never
// appeared.
void answerInput(TAddListEntryForm *form, QLineEdit *edit, const QString &text, InputAction action)
{
    QTimer::singleShot(0, form, [=] {
        if (!form->isVisible())
            return;
        edit->setText(text);
        switch (action) {
        case InputAction::Enter: QTest::keyClick(edit, Qt::Key_Return); break;
        case InputAction::AddButton: form->btnAdd->click(); break;
        case InputAction::CloseButton: form->btnClose->click(); break;
        }
        // An empty text leaves the window open: close it so the test goes on.
        if (form->isVisible())
            form->btnClose->click();
    });
}

// Asks the system for a free port by listening on port 0, then closes it. The "no server" row uses
// that port so the download fails without reaching the fixture server.
quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestAdBlockDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    // Points at the shared settings window created once in initTestCase. Every test reuses it,
    // which is why cleanup hides it.
    TfrmAdBlocker *dlg = nullptr;

    // A main window without tabs whose lists and switches are given here,
    // with the settings window shown over it.
    TfrmParent *openWith(bool adBlocker, const QStringList &blockList,
                         const QStringList &whitelist, bool blockImages = false)
    {
        // The fields are set before show() because showing copies the lists and the switch from
        // the main window into the settings window.
        TfrmParent *w = fx->openMainWindow({}, false);
        w->FAdBlocker = adBlocker;
        w->FBlockImages = blockImages;
        w->adBlockLists.setBlockList(blockList);
        w->adBlockLists.setWhitelist(whitelist);
        dlg->show();
        return w;
    }

    // Some tests create a folder under a list or settings file's name to make writes fail. Removal
    // therefore handles folders as well as files.
    void removeBeside(const QString &name)
    {
        const QString path = fx->exeDir.filePath(name);
        QFileInfo(path).isDir() ? void(QDir(path).removeRecursively()) : void(QFile::remove(path));
    }

private Q_SLOTS:
    // Creates the three shared windows through their global pointers. All three must exist before
    // any test drives them.
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        createAdBlockWindows();
        dlg = frmAdBlocker;
        QVERIFY(dlg && frmAddURL && frmAddWLURL);
    }
    void cleanupTestCase()
    {
        // Destroying the windows must also null the global pointers, which the check confirms.
        destroyAdBlockWindows();
        QVERIFY(!frmAdBlocker && !frmAddURL && !frmAddWLURL);
        fx.reset();
    }
    // Deletes the settings and list files beside the executable so each test starts with none. It
    // also clears every recorded prompt, dialog and queued answer.
    void init()
    {
        for (const char *name : {"Settings.ini", "AdBlockURLs.txt", "AdBlockWhitelistURLs.txt"})
            removeBeside(QLatin1String(name));
        fx->prompts.messages.clear();
        fx->prompts.dialogs.clear();
        fx->prompts.answers.clear();
    }
    void cleanup()
    {
        dlg->hide();
        fx->destroyMainWindow();
        MakerSite::setBaseUrl(fx->server.url(QStringLiteral("/")).toString());
    }

    void windowsAreBorderlessAtTheirSize()
    {
        QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dlg->size(), QSize(575, 600));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("AdBlocker Settings"));
        QVERIFY(frmAddURL->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(frmAddWLURL->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(frmAddURL->size(), QSize(583, 150));
        QCOMPARE(frmAddWLURL->size(), QSize(584, 150));
        // The frames are drawn around the controls, not holding them.
        QCOMPARE(dlg->lstURLs->parentWidget(), dlg->CyPanel1);
        QCOMPARE(dlg->grpURLs->parentWidget(), dlg->CyPanel1);
    }

    void formShowMirrorsMainWindow_data()
    {
        QTest::addColumn<bool>("adBlocker");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // Showing sorts the block list case-insensitively and keeps duplicates. For example,
    // {"b.com","c.com","A.com","b.com"} becomes A.com, b.com, b.com, c.com. An absent whitelist
    // empties rows left from before. Setting the checkbox on show must not run the switch handler.
    // The 12 ad-block controls follow the switch, while find, the switch itself and Close stay
    // enabled.
    void formShowMirrorsMainWindow()
    {
        QFETCH(bool, adBlocker);
        // Without list files the main window starts with both lists absent.
        TfrmParent *w = fx->openMainWindow({}, false);
        QVERIFY(!w->adBlockLists.whitelist());
        w->FAdBlocker = adBlocker;
        w->adBlockLists.setBlockList({"b.com", "c.com", "A.com", "b.com"});
        dlg->lstWLURLs->setEntries({"left over"});
        dlg->show();

        QCOMPARE(dlg->chkEnableAdBlocker->isChecked(), adBlocker);
        QCOMPARE(w->FAdBlocker, adBlocker); // ticking the box switched nothing
        QVERIFY(fx->prompts.messages.isEmpty());
        const QList<QWidget *> controls = dlg->adBlockControls();
        QCOMPARE(controls.size(), 12);
        for (QWidget *c : controls)
            QVERIFY2(c->isEnabled() == adBlocker, qPrintable(c->objectName()));
        for (QWidget *c : {static_cast<QWidget *>(dlg->edtFind), static_cast<QWidget *>(dlg->btnFind),
                           static_cast<QWidget *>(dlg->chkEnableAdBlocker),
                           static_cast<QWidget *>(dlg->btnClose)})
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
        QCOMPARE(dlg->lstURLs->entries(), QStringList({"A.com", "b.com", "b.com", "c.com"}));
        QCOMPARE(dlg->lstWLURLs->count(), 0); // absent whitelist, old rows gone
    }

    // Turning the blocker on shows the activate message. If images were blocked, it also shows the
    // image message and writes BlockImages=0. Turning it off shows nothing and writes AdBlocker=0.
    // BlockImages is written only when it was on.
    void enableSwitch_data()
    {
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<bool>("blockImages");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("adBlockerKey");
        QTest::addColumn<QString>("blockImagesKey");

        QTest::newRow("on while images blocked")
            << false << true << QStringList{ACTIVATE, IMAGES_OFF} << "1" << "0";
        QTest::newRow("on") << false << false << QStringList{ACTIVATE} << "1" << "<absent>";
        QTest::newRow("off") << true << false << QStringList{} << "0" << "<absent>";
    }
    void enableSwitch()
    {
        QFETCH(bool, startOn);
        QFETCH(bool, blockImages);
        QFETCH(QStringList, messages);
        QFETCH(QString, adBlockerKey);
        QFETCH(QString, blockImagesKey);
        TfrmParent *w = openWith(startOn, {"ads"}, {"ok.org"}, blockImages);

        // Clicking goes through the checkbox's real handler rather than calling it directly.
        dlg->chkEnableAdBlocker->click();

        QCOMPARE(w->FAdBlocker, !startOn);
        QCOMPARE(dlg->chkEnableAdBlocker->isChecked(), !startOn);
        QCOMPARE(fx->prompts.texts(), messages);
        for (const auto &m : fx->prompts.messages)
            QCOMPARE(m.kind, MessageKind::Information);
        // Image blocking ends up off in every row, whichever way the switch went.
        QVERIFY(!w->FBlockImages);
        QCOMPARE(iniValue("General Settings", "AdBlocker"), adBlockerKey);
        QCOMPARE(iniValue("Environment Settings", "BlockImages"), blockImagesKey);
        for (QWidget *c : dlg->adBlockControls())
            QCOMPARE(c->isEnabled(), !startOn);
    }

    void enableSwitchReportsRefusedSettingsWrite()
    {
        TfrmParent *w = openWith(false, {"ads"}, {});
        // A folder named Settings.ini makes the settings write fail.
        QVERIFY(QDir(fx->exeDir.path()).mkdir("Settings.ini")); // a folder cannot be written as a file

        dlg->chkEnableAdBlocker->click();

        // The switch still flips despite the failed write. The error comes first, then the usual
        // activate message.
        QVERIFY(w->FAdBlocker);
        QCOMPARE(fx->prompts.messages.size(), 2);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
        QVERIFY2(fx->prompts.messages[0].text.startsWith("Unable to write to"),
                 qPrintable(fx->prompts.messages[0].text));
        QCOMPARE(fx->prompts.messages[1].text, ACTIVATE);
        QVERIFY(dlg->grpURLs->isEnabled()); // the window still matches the switch
    }

    void addCopiesBackOnlyWhileOn_data()
    {
        QTest::addColumn<bool>("whitelist");
        QTest::addColumn<bool>("adBlocker");
        QTest::newRow("block list, on") << false << true;
        QTest::newRow("block list, off") << false << false;
        QTest::newRow("whitelist, on") << true << true;
        QTest::newRow("whitelist, off") << true << false;
    }
    void addCopiesBackOnlyWhileOn()
    {
        QFETCH(bool, whitelist);
        QFETCH(bool, adBlocker);
        const QStringList before{"Zed.net", "b.com"};
        // The other list gets one entry, so both lists exist in the main window.
        TfrmParent *w = openWith(adBlocker, whitelist ? QStringList{"x"} : before,
                                 whitelist ? before : QStringList{"x"});
        TAddListEntryForm *form = whitelist ? static_cast<TAddListEntryForm *>(frmAddWLURL)
                                            : static_cast<TAddListEntryForm *>(frmAddURL);
        QLineEdit *edit = whitelist ? frmAddWLURL->edtWLURL : frmAddURL->edtURL;
        TBlockListBox *box = whitelist ? dlg->lstWLURLs : dlg->lstURLs;
        // Each handler opens its modal input window. The answerInput call made just before it
        // types and confirms inside that window.
        auto add = [&] { whitelist ? dlg->btnAddWLClick() : dlg->btnAddClick(); };
        const QString fileName = whitelist ? "AdBlockWhitelistURLs.txt" : "AdBlockURLs.txt";

        // A leading blank and a repeat are kept exactly as typed.
        for (const QString &text : {QStringLiteral(" lead.com"), QStringLiteral("dup.org"),
                                    QStringLiteral("dup.org")}) {
            answerInput(form, edit, text, InputAction::Enter);
            add();
        }
        // The box comes out sorted case-insensitively with duplicates kept. " lead.com" sorts
        // first because a space precedes letters. The main list and the list file take this result
        // only while the blocker is on. When off, the main list stays as before and no file is
        // written.
        const QStringList expected{" lead.com", "b.com", "dup.org", "dup.org", "Zed.net"};
        QCOMPARE(box->entries(), expected);
        const QStringList *main = whitelist ? w->adBlockLists.whitelist() : w->adBlockLists.blockList();
        QVERIFY(main);
        QCOMPARE(*main, adBlocker ? expected : before);
        QCOMPARE(fx->exeDir.readFile(fileName), adBlocker ? crlfLines(expected) : QByteArray());
        QVERIFY(fx->prompts.messages.isEmpty());
    }

    void inputWindowEdgeCases()
    {
        TfrmParent *w = openWith(true, {"b.com", "keep.me"}, {});
        QVERIFY(dlg->lstURLs->entries().contains("b.com"));

        // Close adds nothing, yet the copy-back runs: a removal made before
        // reaches the main list and the file.
        dlg->lstURLs->setCurrentRow(0);
        // The queued Yes confirms removing row 0, "b.com".
        fx->prompts.answers.enqueue(PromptAnswer::Yes);
        dlg->btnRemoveClick();
        answerInput(frmAddURL, frmAddURL->edtURL, "not added", InputAction::CloseButton);
        dlg->btnAddClick();
        QCOMPARE(*w->adBlockLists.blockList(), QStringList{"keep.me"});
        QCOMPARE(fx->exeDir.readFile("AdBlockURLs.txt"), crlfLines({"keep.me"}));

        // An empty edit box adds nothing and leaves the window open.
        bool stayedOpen = false;
        // Runs inside the modal window. Add with an empty box must leave the window open, so the
        // lambda closes it itself.
        QTimer::singleShot(0, frmAddURL, [&] {
            frmAddURL->btnAdd->click();
            stayedOpen = frmAddURL->isVisible();
            frmAddURL->btnClose->click();
        });
        dlg->btnAddClick();
        QVERIFY(stayedOpen);
        QCOMPARE(dlg->lstURLs->entries(), QStringList{"keep.me"});

        // Showing empties the edit box; Paste replaces the selection at the caret.
        bool emptiedOnShow = false;
        QString pasted;
        frmAddURL->edtURL->setText("stale");
        // Paste puts the clipboard text in place of the selection. In "xx-XX-net", setSelection(3,
        // 3) selects "XX-", and "ads." replaces it to give "xx-ads.net".
        QTimer::singleShot(0, frmAddURL, [&] {
            emptiedOnShow = frmAddURL->edtURL->text().isEmpty();
            QGuiApplication::clipboard()->setText("ads.");
            frmAddURL->edtURL->setText("xx-XX-net");
            frmAddURL->edtURL->setSelection(3, 3);
            frmAddURL->btnPaste->click();
            pasted = frmAddURL->edtURL->text();
            frmAddURL->btnAdd->click();
        });
        dlg->btnAddClick();
        QVERIFY(emptiedOnShow);
        QCOMPARE(pasted, QStringLiteral("xx-ads.net"));
        QCOMPARE(dlg->lstURLs->entries(), QStringList({"keep.me", "xx-ads.net"}));
    }

    // With no selected row the handler asks nothing and removes nothing, even though a Yes is
    // queued. The whitelist uses its own question text.
    void removeAsksOnlyWithSelection_data()
    {
        QTest::addColumn<bool>("whitelist");
        QTest::addColumn<int>("row");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("left");
        const QString q = "Remove selected url?";
        const QString qwl = "Remove selected Whitelist url?";
        QTest::newRow("nothing selected") << false << -1 << PromptAnswer::Yes << QStringList{}
                                          << QStringList{"a", "b"};
        QTest::newRow("answered No") << false << 1 << PromptAnswer::No << QStringList{q}
                                     << QStringList{"a", "b"};
        QTest::newRow("answered Yes") << false << 1 << PromptAnswer::Yes << QStringList{q}
                                      << QStringList{"a"};
        QTest::newRow("whitelist Yes") << true << 0 << PromptAnswer::Yes << QStringList{qwl}
                                       << QStringList{"b"};
    }
    void removeAsksOnlyWithSelection()
    {
        QFETCH(bool, whitelist);
        QFETCH(int, row);
        QFETCH(PromptAnswer, answer);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, left);
        TfrmParent *w = openWith(true, {"a", "b"}, {"a", "b"});
        TBlockListBox *box = whitelist ? dlg->lstWLURLs : dlg->lstURLs;
        // Row -1 clears the selection.
        box->setCurrentRow(row);
        fx->prompts.answers.enqueue(answer);

        whitelist ? dlg->btnRemoveWLClick() : dlg->btnRemoveClick();

        QCOMPARE(fx->prompts.texts(), questions);
        for (const auto &m : fx->prompts.messages)
            QCOMPARE(m.kind, MessageKind::Question);
        QCOMPARE(box->entries(), left);
        // Nothing leaves the window before Add or Close.
        QCOMPARE(*w->adBlockLists.blockList(), QStringList({"a", "b"}));
        QCOMPARE(*w->adBlockLists.whitelist(), QStringList({"a", "b"}));
        QVERIFY(!fx->exeDir.exists("AdBlockURLs.txt"));
    }

    // Close sorts both lists case-insensitively with duplicates kept, copies them to the main
    // window, and writes CRLF files. It also empties the find box and hides the window.
    void closeWritesSortedListsWhileOn()
    {
        TfrmParent *w = openWith(true, {"c.net", "B.org", "a.com", "a.com"}, {"Zz.org", "mm.org"});
        dlg->edtFind->setText("a.c");
        dlg->btnCloseClick();

        QVERIFY(!dlg->isVisible());
        QVERIFY(dlg->edtFind->text().isEmpty());
        const QStringList block{"a.com", "a.com", "B.org", "c.net"};
        const QStringList white{"mm.org", "Zz.org"};
        QCOMPARE(*w->adBlockLists.blockList(), block);
        QCOMPARE(*w->adBlockLists.whitelist(), white);
        QCOMPARE(fx->exeDir.readFile("AdBlockURLs.txt"), crlfLines(block));
        QCOMPARE(fx->exeDir.readFile("AdBlockWhitelistURLs.txt"), crlfLines(white));
    }

    void removalsDroppedWhenSwitchedOffBeforeClose()
    {
        TfrmParent *w = openWith(true, {"a.com", "b.com"}, {"w.org"});
        // The file is written by hand to show that Close leaves it untouched once the blocker is
        // off.
        fx->exeDir.writeFile("AdBlockURLs.txt", "a.com\r\nb.com\r\n");
        dlg->lstURLs->setCurrentRow(0);
        dlg->lstWLURLs->setCurrentRow(0);
        fx->prompts.answers << PromptAnswer::Yes << PromptAnswer::Yes;
        dlg->btnRemoveClick();
        dlg->btnRemoveWLClick();
        // With the switch off, Close copies nothing back. Both removals are lost, and the
        // whitelist file is never created.
        dlg->chkEnableAdBlocker->click(); // off
        dlg->btnCloseClick();

        QVERIFY(!dlg->isVisible());
        QCOMPARE(*w->adBlockLists.blockList(), QStringList({"a.com", "b.com"}));
        QCOMPARE(*w->adBlockLists.whitelist(), QStringList{"w.org"});
        QCOMPARE(fx->exeDir.readFile("AdBlockURLs.txt"), QByteArray("a.com\r\nb.com\r\n"));
        QVERIFY(!fx->exeDir.exists("AdBlockWhitelistURLs.txt"));
        dlg->show(); // the next showing starts again from the main window
        QCOMPARE(dlg->lstURLs->entries(), QStringList({"a.com", "b.com"}));
        QCOMPARE(dlg->lstWLURLs->entries(), QStringList{"w.org"});
    }

    void closeStaysOpenWhenAListFileIsRefused()
    {
        TfrmParent *w = openWith(true, {"a.com"}, {"w.org"});
        // A folder in place of the block list file makes that write fail.
        QVERIFY(QDir(fx->exeDir.path()).mkdir("AdBlockURLs.txt"));
        dlg->btnCloseClick();

        // Close then shows one error and keeps the window open. The whitelist file is still
        // written, and the main block list keeps its old entries.
        QVERIFY(dlg->isVisible());
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
        QVERIFY(!fx->prompts.messages[0].text.isEmpty());
        QCOMPARE(fx->exeDir.readFile("AdBlockWhitelistURLs.txt"), crlfLines({"w.org"}));
        QCOMPARE(*w->adBlockLists.blockList(), QStringList{"a.com"});
    }

    void find_data()
    {
        QTest::addColumn<bool>("adBlocker");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("row");
        // Rows: 0 ads.example, 1 banner.net, 2 tracker.ads.org, 3 x-ADS.com
        QTest::newRow("first match from the top") << true << "ads" << false << 0;
        QTest::newRow("case-sensitive") << true << "ADS" << false << 3;
        QTest::newRow("inner text") << true << ".ads." << true << 2;
        QTest::newRow("no match selects the first") << true << "zzz" << false << 0;
        QTest::newRow("empty does nothing") << true << "" << true << -1;
        QTest::newRow("works while off") << false << "ner" << true << 1;
    }
    void find()
    {
        QFETCH(bool, adBlocker);
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(int, row);
        // The list is given unsorted. Showing sorts it into the rows listed above.
        openWith(adBlocker, {"x-ADS.com", "tracker.ads.org", "banner.net", "ads.example"}, {});
        dlg->lstURLs->setCurrentRow(-1);
        dlg->edtFind->setText(text);
        // Enter in the find box and the Find button are checked to give the same result.
        if (byEnter)
            QTest::keyClick(dlg->edtFind, Qt::Key_Return);
        else
            dlg->btnFind->click();
        // Search runs from the top and matches case-sensitively anywhere in the text. No match
        // selects row 0. Empty text leaves nothing selected. Find works with the blocker off.
        QCOMPARE(dlg->lstURLs->currentRow(), row);
        QCOMPARE(dlg->lstURLs->selectedItems().size(), row < 0 ? 0 : 1);
    }

    // The message starts with the new line count minus the old five, so seven lines give 2, five
    // give 0, and two give -3. Lines are sorted. LF endings and a missing final line end are
    // accepted, and a trailing line end adds no empty entry. Any body with status 200 is taken,
    // even an HTML page. A 404 or 500 keeps the held list without a message.
    void onlineUpdate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("entries");
        const QStringList held{"a", "b", "c", "d", "e"};
        QTest::newRow("longer") << 200 << QByteArray("z\r\ny\r\nx\r\nw\r\nv\r\nu\r\nt\r\n")
                                << QStringList{"2" + UPDATED}
                                << QStringList{"t", "u", "v", "w", "x", "y", "z"};
        QTest::newRow("equal") << 200 << QByteArray("5\n4\n3\n2\n1") << QStringList{"0" + UPDATED}
                               << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("shorter") << 200 << QByteArray("only\r\ntwo\r\n")
                                 << QStringList{"-3" + UPDATED} << QStringList{"only", "two"};
        QTest::newRow("error page taken line by line")
            << 200 << QByteArray("<html>\n</html>\n") << QStringList{"-3" + UPDATED}
            << QStringList{"</html>", "<html>"};
        QTest::newRow("404 is silent") << 404 << QByteArray("gone") << QStringList{} << held;
        QTest::newRow("500 is silent") << 500 << QByteArray("a\nb") << QStringList{} << held;
        QTest::newRow("no server") << 0 << QByteArray() << QStringList{UPDATE_FAILED} << held;
    }
    void onlineUpdate()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, entries);
        TfrmParent *w = openWith(true, {"a", "b", "c", "d", "e"}, {});
        fx->server.route("/AdBlockURLs.txt", HttpResponse::text(body, status));
        fx->server.clearRequests();
        // Status 0 stands for no server at all. The base URL moves to a closed port, so the
        // fixture server sees no request.
        if (status == 0)
            MakerSite::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/").arg(unusedLoopbackPort()));

        dlg->btnUpdate->click();

        QCOMPARE(fx->prompts.texts(), messages);
        for (const auto &m : fx->prompts.messages)
            QCOMPARE(m.kind, MessageKind::Information);
        QCOMPARE(dlg->lstURLs->entries(), entries);
        QCOMPARE(fx->server.requestCount("/AdBlockURLs.txt"), status == 0 ? 0 : 1);
        // The wait cursor must be gone after every outcome.
        QVERIFY(!QGuiApplication::overrideCursor());
        // The download stays in the window until Close or the next Add.
        QCOMPARE(*w->adBlockLists.blockList(), QStringList({"a", "b", "c", "d", "e"}));
        // Close copies the downloaded list, or the held one, back to the main window.
        dlg->btnCloseClick();
        QCOMPARE(*w->adBlockLists.blockList(), entries);
    }

    void onlineUpdateFailsOnSilenceAndOversize_data()
    {
        QTest::addColumn<bool>("oversize");
        QTest::newRow("server goes silent") << false;
        QTest::newRow("announces more than a list can hold") << true;
    }
    // The stalled reply sends pieces of 1024 bytes and then goes quiet. The 65 MiB reply announces
    // a size over the 64 MB limit and must fail with that error. The 4096-byte reply must instead
    // run into the time limit and show the usual failure message.
    void onlineUpdateFailsOnSilenceAndOversize()
    {
        QFETCH(bool, oversize);
        openWith(true, {"a"}, {});
        HttpResponse r = HttpResponse::text(QByteArray(oversize ? 65 * 1024 * 1024 : 4096, 'x'));
        r.stall = true;
        r.chunkSize = 1024;
        fx->server.route("/AdBlockURLs.txt", r);
        // The size is known from the first piece on; the time limit only has to
        // end the silent case, and must not beat the size check on a busy machine.
        dlg->updateTransferTimeoutMs = oversize ? 10000 : 500;

        dlg->updateUrlList();

        // A 30 s limit and a normal route are put back for the tests that follow. The list keeps
        // its single entry in both cases.
        dlg->updateTransferTimeoutMs = 30000;
        fx->server.route("/AdBlockURLs.txt", HttpResponse::text("a"));
        QCOMPARE(fx->prompts.messages.size(), 1);
        if (oversize) {
            QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
            QCOMPARE(fx->prompts.messages[0].text, QStringLiteral("The list is larger than 64 MB."));
        } else {
            QCOMPARE(fx->prompts.messages[0].text, UPDATE_FAILED);
        }
        QCOMPARE(dlg->lstURLs->entries(), QStringList{"a"});
    }

    // Two downloads in a row. The second request carries no Cookie header, so the Set-Cookie from
    // the first reply was not kept.
    void onlineUpdateKeepsNoCookies()
    {
        openWith(true, {}, {});
        fx->server.route("/AdBlockURLs.txt",
                         HttpResponse::text("a\n").withHeader("Set-Cookie", "session=1; Path=/"));
        fx->server.clearRequests();
        dlg->updateUrlList();
        dlg->updateUrlList();
        const QList<HttpRequest> requests = fx->server.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[1].header("Cookie").isEmpty());
    }

    void importAndExport()
    {
        TfrmParent *w = openWith(true, {"Keep", "old"}, {});
        const QString exported = fx->exeDir.filePath("export/list.txt");
        QDir(fx->exeDir.path()).mkdir("export");
        // Old content in the target file shows that export replaces it without asking.
        fx->exeDir.writeFile("export/list.txt", "overwritten");

        fx->prompts.saveFileAnswers.enqueue(exported);
        dlg->btnSave->click();
        QCOMPARE(fx->prompts.dialogs.size(), 1);
        QCOMPARE(fx->prompts.dialogs[0].kind, ScriptedPrompter::DialogKind::SaveFile);
        QCOMPARE(fx->prompts.dialogs[0].caption, QStringLiteral("Save Text File"));
        // With no tab open, the save dialog proposes the bare file name.
        QCOMPARE(fx->prompts.dialogs[0].path, QStringLiteral("AdBlockURLs.txt"));
        QCOMPARE(fx->prompts.dialogs[0].filter, QStringLiteral("Text File (*.txt)"));
        QCOMPARE(fx->prompts.dialogs[0].overwrite, OverwritePrompt::DontAsk);
        QCOMPARE(fx->exeDir.readFile("export/list.txt"), crlfLines({"Keep", "old"}));

        // The imported file has LF endings and a blank line. The blank line becomes an empty
        // entry, and case-insensitive sorting gives "", Alpha, alpha, zeta. The main list stays
        // unchanged until Close.
        fx->exeDir.writeFile("export/in.txt", "zeta\nAlpha\n\nalpha\n");
        fx->prompts.openFileAnswers.enqueue(fx->exeDir.filePath("export/in.txt"));
        dlg->btnUpdateWithFile->click();
        QCOMPARE(fx->prompts.dialogs.size(), 2);
        QCOMPARE(fx->prompts.dialogs[1].kind, ScriptedPrompter::DialogKind::OpenFile);
        QCOMPARE(fx->prompts.dialogs[1].caption, QStringLiteral("Open Text File"));
        QCOMPARE(fx->prompts.dialogs[1].filter, QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(dlg->lstURLs->entries(), QStringList({"", "Alpha", "alpha", "zeta"}));
        QVERIFY(fx->prompts.messages.isEmpty());
        QCOMPARE(*w->adBlockLists.blockList(), QStringList({"Keep", "old"}));

        // Cancelled dialogs change nothing; a file gone missing is an error.
        dlg->btnSave->click();
        dlg->btnUpdateWithFile->click();
        fx->prompts.openFileAnswers.enqueue(fx->exeDir.filePath("export/gone.txt"));
        dlg->btnUpdateWithFile->click();
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages[0].kind, MessageKind::Error);
        QCOMPARE(dlg->lstURLs->entries(), QStringList({"", "Alpha", "alpha", "zeta"}));
    }

    void draggingTheBackgroundMovesTheWindow_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("settings") << 0;
        QTest::newRow("add URL") << 1;
        QTest::newRow("add whitelist URL") << 2;
    }
    void draggingTheBackgroundMovesTheWindow()
    {
        QFETCH(int, which);
        openWith(true, {}, {});
        QWidget *win = which == 0 ? static_cast<QWidget *>(dlg)
                       : which == 1 ? static_cast<QWidget *>(frmAddURL)
                                    : static_cast<QWidget *>(frmAddWLURL);
        GradientPanel *panel = which == 0 ? dlg->CyPanel1
                               : which == 1 ? frmAddURL->CyPanel1
                                            : frmAddWLURL->CyPanel1;
        // The settings window is already shown by openWith. The input windows are shown here
        // without their modal loop.
        if (which != 0)
            win->show();
        win->move(100, 100);
        const QPoint start = win->pos();
        const QPointF local(5, 5);
        const QPointF global = panel->mapToGlobal(local);
        // Dragging by (40, 25) from a point on the background panel must move the whole window by
        // the same amount.
        dragWithLeftButton(panel, local, QPointF(40, 25));
        QCOMPARE(win->pos(), start + QPoint(40, 25));
        // After the release, moving the pointer no longer drags.
        QMouseEvent hover(QEvent::MouseMove, local, global + QPointF(90, 90), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &hover);
        QCOMPARE(win->pos(), start + QPoint(40, 25));
        win->hide();
    }

    // The parts that reach into the active tab.
    void withARealTab()
    {
        // The engine starts only here, so the earlier tests run with no browser behind them.
        QVERIFY(fx->startEngine());
        QByteArray userAgent;
        fx->server.route("/AdBlockURLs.txt", [&](const HttpRequest &request) {
            userAgent = request.header("User-Agent");
            return HttpResponse::text("a\n");
        });
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        TBrowserTab *tab = w->activeTab();
        QVERIFY(tab && tab->FAdBlockerBtn && tab->FAdListBox && tab->FAdListPanel);
        w->FAdBlocker = false;
        w->FBlockImages = false;
        dlg->show();

        // Switching on sets the tab's ad counter button to "0", and switching off empties it. The
        // third click leaves the blocker on for the rest of the test.
        dlg->chkEnableAdBlocker->click();
        QCOMPARE(tab->FAdBlockerBtn->text(), QStringLiteral("0"));
        dlg->chkEnableAdBlocker->click();
        QCOMPARE(tab->FAdBlockerBtn->text(), QString());
        dlg->chkEnableAdBlocker->click();

        tab->FAdListBox->addItem("https://old.example/");
        w->showPanelAdUrls = false;
        // The button sets showPanelAdUrls, empties the tab's ad list, and shows its panel, while
        // the settings window stays open.
        dlg->btnShowAdList->click();
        QVERIFY(w->showPanelAdUrls);
        QCOMPARE(tab->FAdListBox->count(), 0);
        QVERIFY(tab->FAdListPanel->isVisible());
        QVERIFY(dlg->isVisible());

        // The download request carries the user agent of the active tab's profile.
        dlg->updateUrlList();
        QVERIFY(!userAgent.isEmpty());
        QCOMPARE(QString::fromUtf8(userAgent), tab->FBrowser->profile()->httpUserAgent());

        // With a tab open, both file dialogs start in that profile's download folder. Save also
        // proposes AdBlockURLs.txt there.
        dlg->btnSave->click(); // cancelled
        QCOMPARE(fx->prompts.dialogs.last().path,
                 QDir(tab->FBrowser->profile()->downloadPath()).filePath("AdBlockURLs.txt"));
        dlg->btnUpdateWithFile->click();
        QCOMPARE(fx->prompts.dialogs.last().path, tab->FBrowser->profile()->downloadPath());
    }
};

TARVOLO_TEST_MAIN(TestAdBlockDialogs)
#include "tst_adblockdialogs.moc"
