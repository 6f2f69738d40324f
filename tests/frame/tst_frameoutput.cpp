// Snapshots, printing and saved pages, the window's view modes, zoom, and the
// keys the frame reacts to while the page has the focus.
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "platform/EventLoop.h"
#include "support/BrowserFixture.h"
#include "support/FileBytes.h"
#include "support/TestApp.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

const QByteArray CONTENT_PAGE =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Content</title></head>"
    "<body><p>Zeile eins</p>\n<p>Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x82\xac</p></body></html>";
const QByteArray NON_LATIN1 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x82\xac"; // 日本語 €

// Every line break is CR LF.
bool onlyCrLf(const QByteArray &bytes)
{
    // Walks every byte and fails at the first CR not followed by LF or LF not preceded by CR. For
    // example, "a\r\nb" passes, "a\nb" fails at the LF, and "a\rb" fails at the CR.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    // A text with no line break at all, the empty one included, fails here, so a save that lost
    // its line breaks cannot pass.
    return bytes.contains("\r\n");
}

// Some dark pixels where the page's first lines are.
bool showsText(const QImage &image)
{
    // Scans only the top-left region of at most 200 by 60 pixels and returns at the first pixel
    // with lightness below 128. An empty image or an all-light one gives false.
    for (int y = 0; y < qMin(60, image.height()); ++y)
        for (int x = 0; x < qMin(200, image.width()); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                return true;
    return false;
}

} // namespace

// Every slot shares one fixture and one started engine, so the per-test hooks must undo whatever a
// test leaves behind: recorded prompts, the settings file and the main window.
class TestFrameOutput : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    // Holds every file the tests write; as a QTemporaryDir it deletes itself, and everything in
    // it, when the test object is destroyed.
    QTemporaryDir out;

    QString address(const QString &path) const { return fx->server.url(path).toString(); }
    QString outPath(const QString &name) const { return out.filePath(name); }

    TBrowserTab *openTab(const QString &path = QStringLiteral("/content.html"))
    {
        return fx->openWindowOn(fx->server.url(path));
    }

    // The focus proxy of the view is the widget that really receives keyboard input, so key events
    // are sent there rather than to the view itself.
    static QWidget *pageWidget(TBrowserTab *tab) { return tab->FBrowser->view()->focusProxy(); }

    // Delivers a key event to the widget of the page, where the keyboard
    // focus is while the user reads, and waits until the frame has seen it.
    static void sendKey(TBrowserTab *tab, QEvent::Type type, int key,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false,
                        const QString &text = {})
    {
        // A guarded pointer, because a key such as Ctrl+W can destroy the frame before the signal
        // arrives. The wait then ends on the null pointer instead of running the full 5000 ms.
        QPointer<TFrameChild> frame = tab->FBrowserFrame;
        // The spy is made before the event is sent, so a synchronous emission during sendEvent is
        // still recorded.
        QSignalSpy handled(frame.data(), &TFrameChild::acceleratorKeyHandled);
        QKeyEvent event(type, key, modifiers, text, repeat);
        QCoreApplication::sendEvent(pageWidget(tab), &event);
        // Returns when the frame has reported the key or has gone, or after 5000 ms. That is why
        // callers can check state right after a key without a QTRY loop.
        waitUntil([&] { return !frame || !handled.isEmpty(); }, 5000);
    }
    static void pressAndRelease(TBrowserTab *tab, int key, Qt::KeyboardModifiers modifiers,
                                const QString &text = {})
    {
        // Both events carry the same text and no repeat flag, as a single quick tap would.
        sendKey(tab, QEvent::KeyPress, key, modifiers, false, text);
        sendKey(tab, QEvent::KeyRelease, key, modifiers, false, text);
    }

    QByteArray settingsFile() const { return readBytes(settingsFilePath()); }

private Q_SLOTS:
    // Runs once before all slots. The engine is started only after both routes exist, so the first
    // page any test opens is already served.
    void initTestCase()
    {
        QVERIFY(out.isValid());
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/content.html", HttpResponse::html(CONTENT_PAGE));
        // This page asks for full screen from its own keydown handler on "f". That lets a test
        // trigger page-initiated full screen with a real key rather than a script call.
        fx->server.route("/fullscreen.html", HttpResponse::html(R"(<!DOCTYPE html><html><head>
            <title>Full</title></head><body><p>Video</p><script>
            document.addEventListener('keydown', function (e) {
              if (e.key === 'f') document.documentElement.requestFullscreen();
            });
            </script></body></html>)"));
        QVERIFY(fx->startEngine());
    }
    // Resetting the fixture here, while the application still exists, tears the engine down before
    // the test run ends.
    void cleanupTestCase() { fx.reset(); }
    // Clears every recorded and queued prompt, so each test's dialog and message counts start at
    // zero. It also deletes the settings file, so checks that it is still empty see only what the
    // running test wrote.
    void init()
    {
        fx->prompts.messages.clear();
        fx->prompts.dialogs.clear();
        fx->prompts.saveFileAnswers.clear();
        fx->prompts.saveFilterAnswers.clear();
        fx->prompts.printAnswers.clear();
        QFile::remove(settingsFilePath());
    }
    // Each test opens its own window through openTab, so the window is destroyed after every slot,
    // along with any mode the test switched on.
    void cleanup() { fx->destroyMainWindow(); }

    void snapshotIsAPngOfTheView()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        const QString path = outPath("shot.png");
        // The user sees the page before taking its picture.
        QTRY_VERIFY_WITH_TIMEOUT(showsText(tab->FBrowser->view()->grab().toImage()), 10000);
        // The queued answer is what the scripted save dialog returns, so the snapshot is written
        // to this path.
        fx->prompts.saveFileAnswers << path;
        frame->btnScreenshot->click();

        QCOMPARE(fx->prompts.dialogs.size(), 1);
        const ScriptedPrompter::Dialog &d = fx->prompts.dialogs.first();
        QCOMPARE(d.caption, QString("Save File"));
        // The proposed name carries an eight-digit and a six-digit group, so the pattern checks
        // the shape, not a fixed time.
        QVERIFY2(QRegularExpression("^Tarvolo Snapshot-\\d{8}-\\d{6}\\.png$")
                     .match(QFileInfo(d.path).fileName()).hasMatch(), qPrintable(d.path));
        QCOMPARE(d.filter, QString("PNG files (*.png)"));
        QCOMPARE(d.overwrite, OverwritePrompt::Ask);

        // The frame keeps the open file only while the capture is writing, so its going away marks
        // the end of the write.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->snapshotFile(), 10000);
        QImage shot;
        QVERIFY(shot.loadFromData(readBytes(path), "PNG"));
        // The PNG is in device pixels. An 800 by 600 view at ratio 2 must give a 1600 by 1200
        // image.
        QCOMPARE(shot.size(), tab->FBrowser->view()->size() * tab->FBrowser->view()->devicePixelRatio());
        // The page is white behind its dark text.
        QCOMPARE(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(Qt::white));
        QVERIFY(showsText(shot));
        QVERIFY(fx->prompts.messages.isEmpty());
    }

    void secondSnapshotGivesUpTheFirstFile()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        const QString first = outPath("first.png"), second = outPath("second.png");
        fx->prompts.saveFileAnswers << first << second;
        // The second starts before the first has written anything.
        QSignalSpy completions(tab->FBrowser, &TWVBrowser::CapturePreviewCompleted);
        // The slot is called directly, not through the button, so both clicks run back to back
        // with no event processing in between.
        frame->btnScreenshotClick();
        QPointer<QFile> firstFile = frame->snapshotFile();
        QVERIFY(firstFile);
        frame->btnScreenshotClick();
        // The guarded pointer reads null only if the first QFile object was deleted during the
        // second click.
        QVERIFY(!firstFile); // closed and freed before the second file was made
        QCOMPARE(frame->snapshotFile()->fileName(), second);

        QTRY_VERIFY_WITH_TIMEOUT(!frame->snapshotFile(), 10000);
        // Both captures still report completion, even though only the second has a file left to
        // receive it.
        QTRY_COMPARE_WITH_TIMEOUT(completions.size(), 2, 10000);
        QImage shot;
        QVERIFY(shot.loadFromData(readBytes(second), "PNG"));
        // The first file only has to exist; its contents are not checked, since the second click
        // gave it up.
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(fx->prompts.messages.isEmpty());
    }

    void cancelledDialogsDoNothing()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        QSignalSpy retrieved(tab->FBrowser, &TWVBrowser::RetrieveHTMLCompleted);
        // No answers are queued, so each of these four dialogs is the cancelled case this test
        // covers.
        frame->btnScreenshotClick();
        frame->PrinttoPDF1Click();
        frame->SaveToFile1Click();
        frame->Print1Click();
        QCOMPARE(fx->prompts.dialogs.size(), 4);
        // This gives any wrongly started capture or retrieval time to show itself before the
        // checks below.
        QTest::qWait(300);
        QVERIFY(!frame->snapshotFile());
        QVERIFY(retrieved.isEmpty());
        QVERIFY(fx->prompts.messages.isEmpty());
        // Default names begin with "Tarvolo", so a file whose name contains it would mean a
        // dialog's proposed path was used after all.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).filter("Tarvolo").size(), 0);
    }

    void printToPdfWritesAPdf_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("created") << true;
        // The "missing" subfolder is never created, so writing into it must fail.
        QTest::newRow("folder missing") << false;
    }
    void printToPdfWritesAPdf()
    {
        QFETCH(bool, writable);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        const QString path = writable ? outPath("page.pdf") : outPath("missing/page.pdf");
        fx->prompts.saveFileAnswers << path;
        tab->FBrowserFrame->commandAction("PrinttoPDF1")->trigger(); // Tools menu
        const ScriptedPrompter::Dialog &d = fx->prompts.dialogs.first();
        QVERIFY(QRegularExpression("^Tarvolo PDF-\\d{8}-\\d{6}\\.pdf$")
                    .match(QFileInfo(d.path).fileName()).hasMatch());
        QCOMPARE(d.filter, QString("PDF files (*.pdf)"));
        // One message is expected in either row, so waiting for it also waits for the PDF to
        // finish.
        QTRY_COMPARE_WITH_TIMEOUT(fx->prompts.messages.size(), 1, 20000);
        const ScriptedPrompter::Shown &m = fx->prompts.messages.first();
        if (writable) {
            QCOMPARE(m.text, QString("PDF was created successfully."));
            QCOMPARE(m.kind, MessageKind::Information);
            QVERIFY(readBytes(path).startsWith("%PDF"));
            // The header names the browser in place of the page's title;
            // the footer has the address and the page number.
            QPdfDocument document;
            QCOMPARE(document.load(path), QPdfDocument::Error::None);
            const QString printed = document.getAllText(0).text();
            // Page numbers are written as current/total, so a one-page PDF must contain "1/1".
            QVERIFY2(printed.contains("Tarvolo") && printed.contains(tab->FBrowser->Source())
                         && printed.contains(QStringLiteral("1/%1").arg(document.pageCount())),
                     qPrintable(printed));
        } else {
            QCOMPARE(m.text, QString("PDF could not be created."));
            QCOMPARE(m.kind, MessageKind::Error);
        }
    }

    void printGoesToThePrinterChosen()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        const QString path = outPath("printed.pdf");
        // For print dialogs the queued answer names the output. A PDF path here lets the test read
        // back what the chosen printer received.
        fx->prompts.printAnswers << path;
        QSignalSpy printed(tab->FBrowser, &TWVBrowser::PrintCompleted);
        tab->FBrowserFrame->commandAction("Print1")->trigger(); // Tools menu
        QCOMPARE(fx->prompts.dialogs.last().kind, ScriptedPrompter::DialogKind::Print);
        QTRY_COMPARE_WITH_TIMEOUT(printed.size(), 1, 30000);
        // The first argument of PrintCompleted is taken as the success flag.
        QVERIFY(printed.first().first().toBool());
        QVERIFY(readBytes(path).startsWith("%PDF"));
        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        QVERIFY(document.pageCount() >= 1);
        QVERIFY(fx->prompts.messages.isEmpty());
    }

    void saveToFileWritesByTheSelectedFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("mustHave");
        QTest::addColumn<QByteArray>("mustLack");
        // The name's extension never decides what is written.
        QTest::newRow("HTML, named .txt") << "" << "a.txt" << QByteArray("<p>Zeile eins</p>") << QByteArray();
        QTest::newRow("text, named .html") << "Text files (*.txt)" << "b.html"
                                           << QByteArray("Zeile eins\r\n") << QByteArray("<p>");
        QTest::newRow("MHTML, named .txt") << "MHTML files (*.MHTML)" << "c.txt"
                                           << QByteArray("Content-Type: multipart/related") << QByteArray();
    }
    void saveToFileWritesByTheSelectedFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QByteArray, mustHave);
        QFETCH(QByteArray, mustLack);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        const QString path = outPath(name);
        fx->prompts.saveFileAnswers << path;
        if (!filter.isEmpty())
            fx->prompts.saveFilterAnswers << filter;
        QSignalSpy finished(tab->FBrowserFrame, &TFrameChild::saveFileFinished);
        tab->FBrowserFrame->commandAction("SaveToFile1")->trigger(); // Tools menu

        const ScriptedPrompter::Dialog &d = fx->prompts.dialogs.first();
        QVERIFY(QRegularExpression("^Tarvolo HTML-\\d{8}-\\d{6}\\.html$")
                    .match(QFileInfo(d.path).fileName()).hasMatch());
        // The three filters are joined by ";;", the usual Qt file-dialog separator, in this order.
        QCOMPARE(d.filter, QString("HTML files (*.html);;Text files (*.txt);;MHTML files (*.MHTML)"));
        QCOMPARE(d.selectedFilter, QString("HTML files (*.html)"));

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(finished.first().first().toBool());
        const QByteArray bytes = readBytes(path);
        // On failure, the first 400 bytes are printed to show what was written instead.
        QVERIFY2(bytes.contains(mustHave), bytes.left(400).constData());
        if (!mustLack.isEmpty())
            QVERIFY(!bytes.contains(mustLack));
        // These three bytes are the UTF-8 byte order mark, which must not start any of the saved
        // files.
        QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
        QVERIFY(onlyCrLf(bytes));
        // HTML and text keep the characters as raw UTF-8, so the same bytes as in CONTENT_PAGE
        // must appear.
        if (filter.isEmpty() || filter.startsWith("Text"))
            QVERIFY(bytes.contains(NON_LATIN1));
        else // MHTML carries the page's UTF-8 bytes quoted-printable
            QVERIFY(bytes.contains("=E6=97=A5=E6=9C=AC=E8=AA=9E"));
        QVERIFY(fx->prompts.messages.isEmpty());
    }

    void failedSaveIsShown()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        // The folder is never created, so the save must report failure through both the signal and
        // a message.
        const QString path = outPath("no-such-folder/page.html");
        fx->prompts.saveFileAnswers << path;
        QSignalSpy finished(tab->FBrowserFrame, &TFrameChild::saveFileFinished);
        tab->FBrowserFrame->SaveToFile1Click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!finished.first().first().toBool());
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages.first().kind, MessageKind::Error);
        // The error message must name the path the user chose.
        QVERIFY(fx->prompts.messages.first().text.contains(path));
    }

    void pageFullScreenTakesTheWholeScreenAndGivesItBack()
    {
        TBrowserTab *tab = openTab("/fullscreen.html");
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        w->move(40, 30);
        w->resize(900, 600);
        // This waits for the window manager to apply the size before taking the geometry that must
        // come back later.
        QTRY_COMPARE(w->geometry().size(), QSize(900, 600));
        const QRect before = w->geometry();

        // A key in the page lets it ask for full screen, as a video's button does.
        pressAndRelease(tab, Qt::Key_F, Qt::NoModifier, "f");
        // Full screen is entered asynchronously, through the page's request, so this polls.
        QTRY_VERIFY_WITH_TIMEOUT(frame->fullScreenMode, 10000);
        // In full screen the window covers the whole screen without a frame. The tab strip, this
        // frame's tool bar panel and the menu bar are all hidden.
        QCOMPARE(w->geometry(), w->screen()->geometry());
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->tabStrip->isHidden());
        QVERIFY(frame->Panel1->isHidden());
        QVERIFY(w->menuBar()->isHidden());

        // Leaving is also started by the page, so both directions go through the page's
        // full-screen requests.
        evaluateScript(tab, "document.exitFullscreen()");
        QTRY_VERIFY_WITH_TIMEOUT(!frame->fullScreenMode, 10000);
        QTRY_COMPARE(w->geometry(), before);
        QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!w->tabStrip->isHidden());
        QVERIFY(!frame->Panel1->isHidden());
        // Full screen is a passing state and is never written to the settings file.
        QVERIFY(settingsFile().isEmpty());
    }

    void leavingFullScreenInBigScreenModeGivesABorder()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        // The main menu is set off first, so the check below shows that leaving full screen does
        // not bring it back.
        w->FMenuToolbar = false;
        frame->BigScreen1Click();
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Each call switches the mode, as the two checks after them show: first on, then off.
        frame->setFullScreenMode();
        QVERIFY(frame->fullScreenMode);
        frame->setFullScreenMode();
        QVERIFY(!frame->fullScreenMode);
        QVERIFY(w->FGoBigScreen);
        // Big-screen mode stays on, but the frameless flag is cleared, so the window gets its
        // border back.
        QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(w->menuBar()->isHidden());
    }

    void f11AsksThePageAndF11WithCtrlDoesNothing()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        pressAndRelease(tab, Qt::Key_F11, Qt::ControlModifier);
        // The wait gives Ctrl+F11 time to act if it wrongly did, before the check that nothing
        // changed.
        QTest::qWait(300);
        QVERIFY(!frame->fullScreenMode);
        pressAndRelease(tab, Qt::Key_F11, Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(frame->fullScreenMode, 10000);
        // F11 goes through the page: the document itself must now have a full-screen element.
        QVERIFY(evaluateScript(tab, "document.fullscreenElement !== null").toBool());
        pressAndRelease(tab, Qt::Key_F11, Qt::NoModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!frame->fullScreenMode, 10000);
    }

    void f10ModeKeepsTheTabsAndShowsTheToolBarAfter()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        w->move(20, 20);
        w->resize(800, 500);
        QTRY_COMPARE(w->geometry().size(), QSize(800, 500));
        const QRect before = w->geometry();
        // This is set before entering, so that leaving can be shown to clear it.
        w->FHideToolbar = true; // leaving the mode shows the tool bar whatever it was

        pressAndRelease(tab, Qt::Key_F10, Qt::NoModifier);
        // The mode switches synchronously; sendKey has already waited for the frame to handle the
        // key.
        QVERIFY(frame->f10FullScreenMode);
        QVERIFY(w->FHideToolbar);
        QCOMPARE(w->geometry(), w->screen()->geometry());
        // Unlike page full screen, F10 mode keeps the tab strip visible and hides only this
        // frame's tool bar panel.
        QVERIFY(!w->tabStrip->isHidden());
        QVERIFY(frame->Panel1->isHidden());

        // Held down, the key switches once.
        sendKey(tab, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        // If the repeated press switched the mode too, it would end on again and the checks below
        // would fail.
        sendKey(tab, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, true);
        sendKey(tab, QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
        QVERIFY(!frame->f10FullScreenMode);
        QVERIFY(!w->FHideToolbar);
        QVERIFY(!frame->Panel1->isHidden());
        QTRY_COMPARE(w->geometry(), before);
        // Neither F10 mode nor the tool bar state it changes is written to the settings file.
        QVERIFY(settingsFile().isEmpty());
    }

    void bigScreenAndMainMenu()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        w->FMenuToolbar = true;
        w->menuBar()->show();
        // Ctrl+Alt+B switches big-screen mode on and the main menu off together, without writing
        // either.
        pressAndRelease(tab, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(w->FGoBigScreen);
        QVERIFY(!w->FMenuToolbar);
        QVERIFY(w->menuBar()->isHidden());
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(settingsFile().isEmpty());

        // The main menu ends big-screen mode and is written.
        frame->MenuToolbar1Click();
        QVERIFY(w->FMenuToolbar);
        QVERIFY(!w->FGoBigScreen);
        QVERIFY(!w->menuBar()->isHidden());
        QVERIFY(!w->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Only the main-menu command writes its key, as "MenuToolbar=1".
        QVERIFY(settingsFile().contains("MenuToolbar=1"));
    }

    void togglesWriteTheirKey_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("key");
        // Only the link status bar and private mode show a message, one for each switch.
        QTest::addColumn<QStringList>("messages"); // after switching on, then off
        QTest::newRow("Main Menu") << "MenuToolbar1" << QByteArray("MenuToolbar") << QStringList();
        QTest::newRow("Toolbar Hints") << "ToolbarHints1" << QByteArray("ToolbarHints") << QStringList();
        QTest::newRow("Dark Mode") << "DarkMode1" << QByteArray("DarkMode") << QStringList();
        QTest::newRow("View Link Statusbar")
            << "ViewLinkStatusbar1" << QByteArray("BrowserStatusBar")
            << QStringList{"Browser Link Statusbar will be Active on New Tabs from now on.",
                           "Browser Link Statusbar will be InActive on New Tabs from now on."};
        QTest::newRow("Private Mode")
            << "PrivateMode1" << QByteArray("PrivateMode")
            << QStringList{"Private Mode will be Active on New Tabs from now on.",
                           "Private Mode will be InActive on New Tabs from now on."};
    }
    void togglesWriteTheirKey()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, key);
        QFETCH(QStringList, messages);
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        // Start from off, so the first use switches on.
        w->FMenuToolbar = w->FToolbarHints = w->FDarkMode = w->FBrowserStatusBar = w->FPrivateMode = false;
        QAction *item = frame->commandAction(command); // in the Settings menu
        QVERIFY(item);
        const QByteArray section = "[Environment Settings]";
        item->trigger();
        QByteArray file = settingsFile();
        // Exactly one entry per key: a second trigger must overwrite the entry, not append
        // another.
        QCOMPARE(file.count(key + "="), 1);
        // The key must directly follow the section header; either line ending is accepted here.
        QVERIFY(file.contains(section + "\n" + key + "=1") || file.contains(section + "\r\n" + key + "=1"));
        item->trigger();
        file = settingsFile();
        QCOMPARE(file.count(key + "="), 1);
        QVERIFY(file.contains(key + "=0"));
        QCOMPARE(fx->prompts.texts(), messages);
    }

    void aToggleThatCannotBeStoredSaysSoAndNothingElse()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FPrivateMode = false;
        // A folder where the settings file should be: no user can write it.
        QFile::remove(settingsFilePath());
        // A directory at the settings file's path makes writing it fail. The init hook removes
        // only files, so it could not clear this.
        QVERIFY(QDir().mkpath(settingsFilePath()));
        // The guard deletes the directory even when a check returns early, so later tests can
        // still write settings.
        const auto restore = qScopeGuard([] { QDir(settingsFilePath()).removeRecursively(); });
        tab->FBrowserFrame->commandAction("PrivateMode1")->trigger();
        // Exactly one message: the failure report, with no "will be Active" confirmation.
        QCOMPARE(fx->prompts.texts().size(), 1);
        QVERIFY2(!fx->prompts.texts().first().contains("Private Mode will be"),
                 qPrintable(fx->prompts.texts().first()));
        QVERIFY(QFileInfo(settingsFilePath()).isDir());
    }

    void hintsFollowTheirToggle()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        fx->window()->FToolbarHints = true;
        // The hints start on, so this click switches them off and clears the button's tool tip.
        frame->ToolbarHints1Click();
        QVERIFY(frame->btnScreenshot->toolTip().isEmpty());
        frame->ToolbarHints1Click();
        QCOMPARE(frame->btnScreenshot->toolTip(), QString("Take Snapshot"));
    }

    void privateModeMakesTheNextTabOffTheRecord()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        w->FPrivateMode = false;
        // Ctrl+M switches private mode on for tabs created afterwards.
        pressAndRelease(tab, Qt::Key_M, Qt::ControlModifier);
        QVERIFY(w->FPrivateMode);
        w->navigateURL = address("/content.html");
        // createFrame opens the new tab on navigateURL, set just above.
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        // The tab opened before the switch keeps its normal profile; only the new tab is off the
        // record.
        QVERIFY(!tab->FBrowser->profile()->isOffTheRecord());
        QVERIFY(w->tabAt(1)->FBrowser->profile()->isOffTheRecord());
        // History is refused while private mode is on.
        tab->FBrowserFrame->History1Click();
        QCOMPARE(fx->prompts.texts().last(), QString("There Is No History In Private Mode."));
    }

    void zoomCommandsStartFromTheDefaultZoom()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TFrameChild *frame = tab->FBrowserFrame;
        // The Tools menu's Zoom submenu.
        QAction *increment = frame->commandAction("IncrementZoom1");
        QAction *decrement = frame->commandAction("DecrementZoom1");
        QAction *reset = frame->commandAction("ResetZoom1");
        QVERIFY(increment && decrement && reset);
        fx->window()->FZoom = 125;
        // Each step is taken from FZoom, not from the view's current zoom, so a second increment
        // from 125 still gives 150.
        increment->trigger();
        QCOMPARE(qRound(tab->FBrowser->ZoomPercent()), 150);
        increment->trigger();
        QCOMPARE(qRound(tab->FBrowser->ZoomPercent()), 150);
        decrement->trigger();
        // Decrement from 125 gives 110, and reset gives 100 rather than FZoom.
        QCOMPARE(qRound(tab->FBrowser->ZoomPercent()), 110);
        reset->trigger();
        QCOMPARE(qRound(tab->FBrowser->ZoomPercent()), 100);
        fx->window()->FZoom = 700; // out of range: one step from the view's zoom
        decrement->trigger();
        // With FZoom out of range, the step is taken from the view's 100, which gives 90.
        QCOMPARE(qRound(tab->FBrowser->ZoomPercent()), 90);
    }

    void keysReachTheFrameFromThePage()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        TfrmParent *w = fx->window();
        TFrameChild *frame = tab->FBrowserFrame;
        QVERIFY(pageWidget(tab));
        // The page has the keyboard focus, where the user's typing goes.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        tab->FBrowser->view()->setFocus();
        // The focus moves asynchronously after window activation, so this polls until the page
        // widget holds it.
        QTRY_COMPARE(QApplication::focusWidget(), pageWidget(tab));

        // Ctrl+Alt+T hides and shows this tab's tool bar and is not written.
        pressAndRelease(tab, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(frame->Panel1->isHidden());
        QVERIFY(w->FHideToolbar);
        pressAndRelease(tab, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!frame->Panel1->isHidden());
        QVERIFY(!w->FHideToolbar);
        QVERIFY(settingsFile().isEmpty());

        // Held Ctrl+D switches once, however often the key repeats.
        const bool dark = w->FDarkMode;
        sendKey(tab, QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
        sendKey(tab, QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, true);
        sendKey(tab, QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, true);
        sendKey(tab, QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier);
        // Three presses and one release switch dark mode once, so the value ends up opposite to
        // its start.
        QCOMPARE(w->FDarkMode, !dark);

        // Ctrl+Shift+N is not Ctrl+N.
        pressAndRelease(tab, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // With Shift held, neither a new window request nor any dialog may result.
        QVERIFY(!w->newWindowRequested);
        QVERIFY(fx->prompts.dialogs.isEmpty());

        // Ctrl+S opens the save dialog; Ctrl+Alt+P the PDF one.
        pressAndRelease(tab, Qt::Key_S, Qt::ControlModifier);
        pressAndRelease(tab, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        // With no answers queued, both dialogs are only recorded, in the order of the keys.
        QCOMPARE(fx->prompts.dialogs.size(), 2);
        QVERIFY(fx->prompts.dialogs[0].path.contains("Tarvolo HTML-"));
        QVERIFY(fx->prompts.dialogs[1].path.contains("Tarvolo PDF-"));

        // Ctrl+T opens a tab, Ctrl+W closes the active one.
        pressAndRelease(tab, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *second = w->activeTab();
        QVERIFY(second != tab);
        QVERIFY(fx->waitForLoaded(second, QUrl(w->getHomePage())));
        // Only the press is sent: Ctrl+W destroys the tab, and a release sent to its deleted
        // widget would not be safe.
        sendKey(second, QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE(w->tabCount(), 1);

        // Ctrl+J and Ctrl+H open the downloads and the history page in new tabs.
        w->FPrivateMode = false;
        pressAndRelease(tab, Qt::Key_J, Qt::ControlModifier);
        QVERIFY(fx->waitForTabs(2));
        // Every navigation start writes navigateURL: let this page finish before
        // the next key steers it, or the next tab may follow this one's address.
        QVERIFY(fx->waitForLoaded(w->tabAt(1), QUrl("edge://downloads/all")));
        pressAndRelease(tab, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(fx->waitForTabs(3));
        // Polls the third tab's address; the load itself is not awaited here.
        QTRY_COMPARE(w->tabAt(2)->FBrowser->Source(), QString("edge://history/all"));

        // Ctrl+Alt+N starts a second copy with the address.
        BrowserFixture::launches.clear();
        pressAndRelease(tab, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(BrowserFixture::launches.size(), 1);
        // The second program copy receives exactly one argument: the text currently in this tab's
        // address box.
        QCOMPARE(BrowserFixture::launches.first().second, QStringList{tab->FEditAddress->text()});
    }
};

TARVOLO_TEST_MAIN(TestFrameOutput)
#include "tst_frameoutput.moc"
