// The media list window, its add-link dialog and the play page in a tab:
// every handler, the list files, Play from the frame's command, and two
// generated sound files playing one after the other.
#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "app/ToolWindows.h"
#include "engine/TWVBrowser.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "media/MediaListBox.h"
#include "media/MediaListFile.h"
#include "media/MediaPlayList.h"
#include "media/PlayPage.h"
#include "media/TfrmAddMediaLink.h"
#include "media/TfrmMediaPlayer.h"
#include "platform/ExecutableDir.h"
#include "support/BrowserFixture.h"
#include "support/FileBytes.h"
#include "support/TestApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QWebEngineHistory>
#include <QWebEngineHistoryItem>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>

namespace {

// A mono 16-bit PCM WAV file holding a tone of `ms` milliseconds.
QByteArray toneWav(int ms, double frequency)
{
    // 8000 samples a second: 1200 ms gives 9600 samples, which is 19,200 data bytes at two bytes
    // each.
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(ms) / 1000;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts the file after its first 8 bytes: the 36 header bytes that follow plus
    // the data, which is 19,236 for the 1200 ms tone.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk is 16 bytes long and holds format 1 (PCM), one channel, the sample rate, bytes
    // per second (rate × 2), 2 bytes per frame and 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(8000 * std::sin(2 * M_PI * frequency * i / rate));
    return bytes;
}

// Runs `step` once `window` is up (as a modal run shows it) and `ready` holds.
// It only looks now and then, never waits, so whatever runs meanwhile goes on.
void whenShown(QWidget *window, std::function<void()> step,
               std::function<bool()> ready = [] { return true; })
{
    // The timer is a child of window, so it is deleted with the window if step never runs.
    auto *poll = new QTimer(window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, step, ready] {
        // Until the window is visible and ready() holds, the timer simply tries again 10 ms later.
        if (!window->isVisible() || !ready())
            return;
        // The timer stops before step runs because step may spin a nested event loop, such as a
        // modal run or a wait, in which a running timer would fire step again. deleteLater lets
        // the timer go while its own slot is running.
        poll->deleteLater();
        poll->stop();
        step();
    });
    poll->start();
}

QStringList rowsOf(const MediaListBox *list)
{
    return list->entries();
}

} // namespace

// Each test opens at most one main window through the fixture, and cleanup() destroys it. The
// media and add-link windows live for the whole run.
class TestMediaPlayer : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    // The media window is created once in initTestCase and shared by every test; init() empties
    // its rows.
    TfrmMediaPlayer *dlg = nullptr;

    void setRows(const QStringList &rows) { dlg->lstMedia->setEntries(rows); }
    // The page scripts wrap numbers and booleans in String() or build strings themselves, so
    // results are compared as text.
    QString script(TBrowserTab *tab, const QString &code)
    {
        return evaluateScript(tab, code).toString();
    }
    TfrmParent *openWithOneTab()
    {
        // Waits for the single tab to finish loading the home page. Then the tab's profile is set
        // to play sound without a click, which every page of that profile shares, the play page
        // included.
        TfrmParent *w = fx->openMainWindow({});
        fx->waitForTabs(1);
        fx->waitForLoaded(w->tabAt(0), QUrl(w->getHomePage()));
        // Autoplay as with the media-autoplay setting on.
        w->tabAt(0)->FBrowser->profile()->settings()->setAttribute(
            QWebEngineSettings::PlaybackRequiresUserGesture, false);
        return w;
    }
    // Points $XDG_DATA_HOME elsewhere until the result goes.
    static auto dataHomeIs(const QByteArray &folder)
    {
        const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder);
        // The returned guard restores the old value when it is destroyed, or unsets the variable
        // if it was unset before. Callers keep it in a named variable so it lasts until the end of
        // the test.
        return qScopeGuard([had, old] {
            if (had)
                qputenv("XDG_DATA_HOME", old);
            else
                qunsetenv("XDG_DATA_HOME");
        });
    }
    QUrl pageUrl() const { return QUrl::fromLocalFile(fx->exeDir.filePath(PLAY_PAGE_FILE_NAME)); }
    bool waitForPlayPage(TfrmParent *w)
    {
        // The play page counts as shown once the active tab has its address, has stopped
        // navigating and reports the page's title.
        return waitUntil([&] {
            TBrowserTab *tab = w->activeTab();
            return tab && tab->FBrowser->view()->url() == pageUrl() && !tab->FBrowser->IsNavigating()
                   && tab->FBrowser->view()->title() == QStringLiteral("Play Media Content");
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        // createMediaWindows() fills the global window pointers and the tool-window registry; the
        // checks below make sure the registry holds the same media window.
        createMediaWindows();
        dlg = frmMediaPlayer;
        QVERIFY(dlg && frmAddMediaLink && toolWindows().showMediaPlayer);
        QCOMPARE(toolWindows().mediaPlayer.data(), dlg);
    }
    void cleanupTestCase()
    {
        // Destroying the media windows must clear the globals and the registry entry as well.
        destroyMediaWindows();
        QVERIFY(!frmMediaPlayer && !frmAddMediaLink && !toolWindows().showMediaPlayer);
        fx.reset();
    }
    void init()
    {
        // Each test starts with no rows, no recorded messages or dialogs, no queued answers and no
        // play page, so a test can check whether a page gets written.
        setRows({});
        fx->prompts.messages.clear();
        fx->prompts.dialogs.clear();
        fx->prompts.answers.clear();
        QFile::remove(fx->exeDir.filePath(PLAY_PAGE_FILE_NAME));
    }
    void cleanup()
    {
        dlg->hide();
        frmAddMediaLink->hide();
        // Two tests point the executable folder elsewhere, so it goes back to the fixture's folder
        // after each test.
        setExecutableDirOverride(fx->exeDir.path());
        fx->destroyMainWindow();
    }

    void layout()
    {
        // Sizes and positions are exact pixel values. Only GradientButton controls have their
        // caption checked, which leaves out the list and its empty caption.
        QCOMPARE(dlg->size(), QSize(896, 500));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Ombrix Media-Player"));
        QCOMPARE(dlg->grpURLs->title(), QStringLiteral("Media-Player"));
        const QList<std::tuple<QWidget *, QRect, QString>> controls{
            {dlg->btnClearAll, {16, 32, 105, 34}, "Clear All"},
            {dlg->btnClear, {141, 32, 105, 34}, "Remove"},
            {dlg->btnRandom, {268, 32, 157, 34}, "Randomize Playlist"},
            {dlg->btnAddMediaLink, {600, 32, 145, 34}, "Add Media Link"},
            {dlg->btnAddMedia, {768, 32, 113, 34}, "Add Media"},
            {dlg->lstMedia, {16, 72, 865, 361}, ""},
            {dlg->btnSave, {16, 453, 129, 34}, "Save To File..."},
            {dlg->btnOpenFile, {164, 453, 129, 34}, "Open File..."},
            {dlg->btnPlay, {421, 453, 76, 34}, "Play"},
            {dlg->btnClose, {806, 453, 75, 34}, "Close"},
        };
        for (const auto &[widget, geometry, caption] : controls) {
            QCOMPARE(widget->geometry(), geometry);
            if (auto *button = qobject_cast<GradientButton *>(widget))
                QCOMPARE(button->text(), caption);
        }
        QCOMPARE(dlg->lstMedia->selectionMode(), QAbstractItemView::ExtendedSelection);
        setRows({"a"});
        // A list row is 31 pixels high.
        QCOMPARE(dlg->lstMedia->visualItemRect(dlg->lstMedia->item(0)).height(), 31);

        TfrmAddMediaLink *link = frmAddMediaLink;
        QCOMPARE(link->size(), QSize(585, 150));
        QCOMPARE(link->windowTitle(), QStringLiteral("Add Media Link"));
        QCOMPARE(link->grpURL->geometry(), QRect(16, 19, 545, 73));
        QCOMPARE(link->edtURL->geometry(), QRect(32, 48, 513, 27));
        QCOMPARE(link->btnAdd->geometry(), QRect(16, 104, 89, 34));
        QCOMPARE(link->btnPaste->geometry(), QRect(248, 104, 89, 34));
        QCOMPARE(link->btnClose->geometry(), QRect(486, 104, 75, 34));
    }

    void coloursFollowDarkMode()
    {
        TfrmParent *w = fx->openMainWindow({}, false);
        for (bool dark : {true, false}) {
            // The media window reads dark mode from the main window when it is shown. show() also
            // resets modalResult, which was set to true just before.
            w->FDarkMode = dark;
            dlg->modalResult = true;
            dlg->show();
            QVERIFY(!dlg->modalResult);
            const QPalette p = dlg->lstMedia->palette();
            // Dark mode gives white on black and a gradient from grey to black; light mode gives
            // black on white and a gradient from the application's button colour to C0C0C0.
            QCOMPARE(p.color(QPalette::Base), dark ? QColor(Qt::black) : QColor(Qt::white));
            QCOMPARE(p.color(QPalette::Text), dark ? QColor(Qt::white) : QColor(Qt::black));
            QCOMPARE(dlg->pnlBackground->gradientFrom(),
                     dark ? QColor(0x80, 0x80, 0x80) : QGuiApplication::palette().color(QPalette::Button));
            QCOMPARE(dlg->pnlBackground->gradientTo(), dark ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0));
            dlg->hide();
        }
    }

    void addMediaAppendsEveryChosenFile()
    {
        setRows({"old"});
        // The queued answer stands for the files picked in the open dialog. They are appended
        // after the existing row in the order given, and only row 0 is selected afterwards.
        fx->prompts.openFilesAnswers.enqueue({"/m/b.mp3", "/m/a b.mp4", "/m/c.webm"});
        dlg->btnAddMedia->click();
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"old", "/m/b.mp3", "/m/a b.mp4", "/m/c.webm"}));
        QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});
        // The last recorded dialog has the caption, an empty starting path and a filter that
        // begins with all five media extensions.
        const auto dialog = fx->prompts.dialogs.last();
        QCOMPARE(dialog.caption, QStringLiteral("Add Media"));
        QVERIFY(dialog.path.isEmpty());
        QVERIFY(dialog.filter.startsWith("All Media Files (*.mp3 *.mp4 *.mkv *.ogg *.webm);;"));

        // Cancelled: nothing added, the first row selected all the same.
        dlg->lstMedia->setCurrentRow(2);
        // No answer is queued this time. Row 0 ends up selected even though row 2 was current.
        dlg->btnAddMediaClick();
        QCOMPARE(dlg->lstMedia->count(), 4);
        QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});
    }

    void addLinkDialog()
    {
        setRows({"first"});
        TfrmAddMediaLink *link = frmAddMediaLink;
        link->edtURL->setText("left over");
        link->show();
        // Showing the dialog clears whatever the address field held.
        QVERIFY(link->edtURL->text().isEmpty());

        // Nothing typed: Add does nothing and the dialog stays.
        link->btnAdd->click();
        QVERIFY(link->isVisible());
        QCOMPARE(dlg->lstMedia->count(), 1);

        // Enter adds the text as it stands, untrimmed.
        QTest::keyClicks(link->edtURL, " https://v.test/a.mp4 ");
        // Return works like Add and closes the dialog, and the text is added with its surrounding
        // spaces.
        QTest::keyClick(link->edtURL, Qt::Key_Return);
        QVERIFY(!link->isVisible());
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"first", " https://v.test/a.mp4 "}));

        // Paste replaces the selection at the caret.
        link->show();
        QGuiApplication::clipboard()->setText("https://v.test/b.webm");
        link->edtURL->setText("xx");
        link->edtURL->selectAll();
        // Paste puts the clipboard text in place of the selected xx, so the field holds only the
        // link.
        link->btnPaste->click();
        QCOMPARE(link->edtURL->text(), QStringLiteral("https://v.test/b.webm"));
        link->btnAdd->click();
        QCOMPARE(dlg->lstMedia->item(2)->text(), QStringLiteral("https://v.test/b.webm"));

        // Close adds nothing.
        link->show();
        link->edtURL->setText("https://v.test/c.ogg");
        link->btnClose->click();
        QVERIFY(!link->isVisible());
        QCOMPARE(dlg->lstMedia->count(), 3);

        // From the media window, modally; the first row is selected afterwards.
        whenShown(link, [link] {
            link->edtURL->setText("https://v.test/d.mp3");
            link->btnAddClick();
        });
        dlg->lstMedia->setCurrentRow(2);
        // btnAddMediaLinkClick() runs the add-link dialog modally. The step scheduled above types
        // a link and presses Add once the dialog shows, which ends that run.
        dlg->btnAddMediaLinkClick();
        QCOMPARE(dlg->lstMedia->item(3)->text(), QStringLiteral("https://v.test/d.mp3"));
        QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});
    }

    void removeAsksAndRemovesOnlyTheSelection()
    {
        setRows({"a", "b", "c", "d", "e"});
        // Rows b and d are selected, and the first answer, No, must leave every row in place.
        dlg->lstMedia->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        dlg->lstMedia->setCurrentRow(3, QItemSelectionModel::Select);
        fx->prompts.answers.enqueue(PromptAnswer::No);
        dlg->btnClear->click();
        QCOMPARE(fx->prompts.texts(), QStringList{"Remove selected media content from list?"});
        QCOMPARE(fx->prompts.messages.last().kind, MessageKind::Question);
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"a", "b", "c", "d", "e"}));

        dlg->lstMedia->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
        dlg->lstMedia->setCurrentRow(3, QItemSelectionModel::Select);
        // Yes removes exactly b and d and selects row 0.
        fx->prompts.answers.enqueue(PromptAnswer::Yes);
        dlg->btnClearClick();
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"a", "c", "e"}));
        QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});

        // An empty list asks nothing.
        setRows({});
        // With no rows the question is not asked at all.
        fx->prompts.messages.clear();
        dlg->btnClearClick();
        QVERIFY(fx->prompts.messages.isEmpty());
    }

    void clearAllAsksFirst()
    {
        dlg->btnClearAllClick();
        QVERIFY(fx->prompts.messages.isEmpty());
        setRows({"a", "b"});
        // Answers are used in order: No for the first click keeps both rows, and Yes for the
        // second clears them.
        fx->prompts.answers.enqueue(PromptAnswer::No);
        fx->prompts.answers.enqueue(PromptAnswer::Yes);
        dlg->btnClearAllClick();
        QCOMPARE(dlg->lstMedia->count(), 2);
        dlg->btnClearAllClick();
        QCOMPARE(dlg->lstMedia->count(), 0);
        QCOMPARE(fx->prompts.texts(), (QStringList{"Clear media list?", "Clear media list?"}));
    }

    void randomizeShufflesEveryEntryOnce()
    {
        setRows({"only"});
        dlg->btnRandomClick();
        QCOMPARE(rowsOf(dlg->lstMedia), QStringList{"only"});
        QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});

        const QStringList rows{"a", "b", "c", "d", "e", "f", "g", "h"};
        setRows(rows);
        // random() returns the window's generator by reference; seed 5 makes the five shuffles the
        // same on every run.
        dlg->random() = QRandomGenerator(5); // the same shuffles every run
        QSet<QString> orders;
        for (int i = 0; i < 5; ++i) {
            dlg->btnRandomClick();
            // Each shuffle sorted back must give the original rows, which are already in order, so
            // no row is lost or doubled.
            QStringList shuffled = rowsOf(dlg->lstMedia);
            orders.insert(shuffled.join(','));
            shuffled.sort();
            QCOMPARE(shuffled, rows);
            QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});
        }
        // At least two of the five orders must differ, so the rows really move.
        QVERIFY(orders.size() > 1);
    }

    void dropMovesTheSelection()
    {
        setRows({"a", "b", "c", "d", "e"});
        dlg->lstMedia->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        dlg->lstMedia->setCurrentRow(4, QItemSelectionModel::Select);
        // Dropping on row 2 moves the selected a and e, in their order, to just after c, and they
        // stay selected at rows 2 and 3.
        dlg->lstMediaDragDrop(2);
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"b", "c", "a", "e", "d"}));
        QCOMPARE(dlg->lstMedia->selectedRows(), (QList<int>{2, 3}));
        // A target of −1 moves the selection to the end.
        dlg->lstMediaDragDrop(-1);
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"b", "c", "d", "a", "e"}));
        QCOMPARE(dlg->lstMedia->selectedRows(), (QList<int>{3, 4}));
    }

    void listFilesKeepTheEncodingOfTheLastOpened()
    {
        const QString path = fx->exeDir.filePath("lists/OmbrixMediaPlayer.txt");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Nothing to save: no dialog.
        dlg->btnSaveClick();
        QVERIFY(fx->prompts.dialogs.isEmpty());

        // A non-ASCII character, an empty row and an address with & and = check that each row is
        // written unchanged.
        const QStringList rows{"/m/ä b.mp3", "", "https://v.test/x?a=1&b=2"};
        setRows(rows);
        fx->prompts.saveFileAnswers.enqueue(path);
        dlg->btnSave->click();
        const auto save = fx->prompts.dialogs.last();
        QCOMPARE(save.caption, QStringLiteral("Save Media-Player List"));
        QCOMPARE(save.path, QStringLiteral("OmbrixMediaPlayer.txt"));
        QCOMPARE(save.filter, QStringLiteral("Text File (*.txt)"));
        QCOMPARE(save.overwrite, OverwritePrompt::Ask);
        // Rows are written in UTF-8, each followed by CR LF, the last one too, and the empty row
        // gives an empty line.
        QCOMPARE(readBytes(path), QStringLiteral("/m/ä b.mp3\r\n\r\nhttps://v.test/x?a=1&b=2\r\n").toUtf8());

        // Opening a UTF-16 list replaces the rows; the next save keeps UTF-16.
        const QString utf16 = fx->exeDir.filePath("lists/wide.txt");
        // encodeMediaList builds UTF-16 big-endian bytes for the open handler to read.
        writeBytes(utf16, encodeMediaList({"/m/wide.ogg", "https://v.test/w.mp4"}, MediaListEncoding::Utf16BE));
        fx->prompts.openFileAnswers.enqueue(utf16);
        dlg->btnOpenFile->click();
        QCOMPARE(fx->prompts.dialogs.last().caption, QStringLiteral("Open Media-Player List"));
        QCOMPARE(rowsOf(dlg->lstMedia), (QStringList{"/m/wide.ogg", "https://v.test/w.mp4"}));
        QCOMPARE(dlg->lstMedia->selectedRows(), QList<int>{0});
        fx->prompts.saveFileAnswers.enqueue(path);
        dlg->btnSaveClick();
        // After that file is opened, the next save also writes UTF-16 big-endian, byte for byte
        // what encodeMediaList gives.
        QCOMPARE(readBytes(path), encodeMediaList(rowsOf(dlg->lstMedia), MediaListEncoding::Utf16BE));

        // A file that cannot be read is reported and the rows stay.
        fx->prompts.openFileAnswers.enqueue(fx->exeDir.filePath("lists/none.txt"));
        // none.txt does not exist in the lists folder.
        dlg->btnOpenFileClick();
        QCOMPARE(fx->prompts.messages.last().kind, MessageKind::Error);
        QVERIFY(fx->prompts.messages.last().text.contains("none.txt"));
        QCOMPARE(dlg->lstMedia->count(), 2);

        // A save that fails is reported and changes nothing.
        fx->prompts.saveFileAnswers.enqueue("/proc/self/list.txt");
        // Files cannot be created in /proc/self, so this save fails.
        dlg->btnSaveClick();
        QVERIFY(fx->prompts.messages.last().text.startsWith("Cannot create file \"/proc/self/list.txt\""));
        QCOMPARE(dlg->lstMedia->count(), 2);
    }

    void playWritesThePageAndCloses()
    {
        // Empty: nothing happens and the window stays.
        dlg->show();
        // With no rows, Play writes no page and leaves the window open.
        dlg->btnPlayClick();
        QVERIFY(dlg->isVisible());
        QVERIFY(!fx->exeDir.exists(PLAY_PAGE_FILE_NAME));

        const QString clip = fx->exeDir.filePath("My Music/clip one.mp4");
        QVERIFY(fx->exeDir.writeFile("My Music/clip one.mp4", "x"));
        // The rows are an existing local file, a web link and a local file that does not exist.
        setRows({clip, "https://v.test/ä.webm", fx->exeDir.filePath("missing.mp4")});
        dlg->btnPlay->click();
        QVERIFY(!dlg->isVisible());
        // Play closes the window with modalResult false, whereas Close sets it to true, as
        // closeSetsTheFlag shows.
        QVERIFY(!dlg->modalResult);
        const QByteArray page = fx->exeDir.readFile(PLAY_PAGE_FILE_NAME);
        QCOMPARE(page, playPageText({"file://" + clip, "https://v.test/ä.webm"}).toUtf8());
        QVERIFY(!page.startsWith("\xEF\xBB\xBF"));

        // Only missing files: a page without entries.
        setRows({fx->exeDir.filePath("missing.mp4")});
        dlg->show();
        dlg->btnPlayClick();
        // Even when every row is dropped, a page is still written, with no entries.
        QCOMPARE(fx->exeDir.readFile(PLAY_PAGE_FILE_NAME), playPageText({}).toUtf8());
    }

    // A browser installed where the user may not write keeps the page with
    // the rest of its data.
    void playWritesThePageInTheDataFolderWhenTheExecutablesFolderIsReadOnly()
    {
        TfrmParent *w = openWithOneTab();
        const QString installed = fx->exeDir.filePath("installed");
        const QString dataHome = fx->exeDir.filePath("data home");
        // The data home gets its tarvolo folder ready for the page, and the installed folder is
        // then made read and execute only for its owner.
        QVERIFY(QDir().mkpath(installed) && QDir().mkpath(dataHome + "/tarvolo"));
        QVERIFY(QFile::setPermissions(installed, QFile::ReadOwner | QFile::ExeOwner));
        const auto restore = dataHomeIs(dataHome.toLocal8Bit());
        // From here on the browser's executable folder is the read-only one.
        setExecutableDirOverride(installed);
        QVERIFY(fx->exeDir.writeFile("clip.mp4", "x"));
        const QString clip = fx->exeDir.filePath("clip.mp4");
        setRows({clip});
        dlg->show();
        dlg->btnPlayClick();
        QVERIFY(!dlg->isVisible());
        const QString page = dataHome + "/tarvolo/" + PLAY_PAGE_FILE_NAME;
        // The page lands in $XDG_DATA_HOME/tarvolo instead, nothing is written into the installed
        // folder, and the tab is sent to the page's new place.
        QCOMPARE(readBytes(page), playPageText({"file://" + clip}).toUtf8());
        QVERIFY(!QFileInfo::exists(installed + "/" + PLAY_PAGE_FILE_NAME));
        QTRY_COMPARE(w->tabAt(0)->FBrowser->view()->url(), QUrl::fromLocalFile(page));
        QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void playIntoAnUnwritableFolderKeepsTheWindow()
    {
        TfrmParent *w = openWithOneTab();
        const QUrl before = w->tabAt(0)->FBrowser->view()->url();
        // Neither the executable's folder nor the data folder takes a file.
        const auto restore = dataHomeIs("/proc/self");
        // Both the executable folder and $XDG_DATA_HOME now point into /proc/self.
        setExecutableDirOverride(QStringLiteral("/proc/self"));
        setRows({"https://v.test/a.mp4"});
        dlg->show();
        dlg->btnPlayClick();
        QVERIFY(dlg->isVisible());
        QVERIFY(!dlg->modalResult);
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages.last().kind, MessageKind::Error);
        // Only one message is shown: an error naming the path in the data folder.
        QVERIFY(fx->prompts.messages.last().text.startsWith(
            "Cannot create file \"/proc/self/tarvolo/OmbrixMediaPlayer.htm\". "));
        // After 300 ms the tab must still show its first address, so no navigation follows the
        // failed write.
        QTest::qWait(300);
        QCOMPARE(w->tabAt(0)->FBrowser->view()->url(), before);
    }

    void closeSetsTheFlag()
    {
        dlg->show();
        dlg->btnClose->click();
        QVERIFY(!dlg->isVisible());
        // Close hides the window with modalResult true, unlike Play.
        QVERIFY(dlg->modalResult);
    }

    void twoSoundFilesPlayInTurn()
    {
        TfrmParent *w = openWithOneTab();
        TBrowserTab *tab = w->tabAt(0);
        // A 1.2-second tone comes first and a 3-second one second; the page must move on to the
        // second by itself after the first ends.
        QVERIFY(fx->exeDir.writeFile("sounds/first clip.wav", toneWav(1200, 440)));
        // "#", "?" and "%" would end the address or start an escape unless encoded.
        QVERIFY(fx->exeDir.writeFile("sounds/second #2?100%.wav", toneWav(3000, 660)));
        const QString first = fx->exeDir.filePath("sounds/first clip.wav");
        const QString second = fx->exeDir.filePath("sounds/second #2?100%.wav");
        setRows({first, second});
        dlg->show();
        dlg->btnPlayClick();
        QVERIFY(waitForPlayPage(w));

        auto videoState = [&] {
            return script(tab, "var v = document.getElementById('myVideo');"
                               "v.getAttribute('src') + '|' + (v.currentTime > 0) + '|' + "
                               "document.getElementById('dropDown').value");
        };
        const QString firstSrc = "file://" + QString(first).replace(' ', "%20");
        QVERIFY2(waitUntil([&] { return videoState() == firstSrc + "|true|file://" + first; }, 15000),
                 qPrintable(videoState()));
        // % is replaced first, because replacing it after # had become %23 would turn that into
        // %2523. The drop-down value carries these encodings, and src adds %20 for the space on
        // top of them.
        const QString secondAddress = "file://" + QString(second).replace("%", "%25").replace("#", "%23")
                                                            .replace("?", "%3F");
        const QString secondSrc = QString(secondAddress).replace(' ', "%20");
        QVERIFY2(waitUntil([&] { return videoState() == secondSrc + "|true|" + secondAddress; }, 15000),
                 qPrintable(videoState()));
    }

    // Loads each address as a picture in the tab's page; their sizes, or
    // "failed", once every one has answered.
    QString pictureSizes(TBrowserTab *tab, const QStringList &addresses)
    {
        // The address list goes in as JSON, percent-encoded and decoded in the page, so quotes or
        // backslashes in an address cannot end the script's string literal. Each image writes its
        // size, or failed, into its own slot.
        script(tab, "window.sizes = [];"
                    "JSON.parse(decodeURIComponent('" + QString::fromLatin1(QUrl::toPercentEncoding(
                        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(addresses)).toJson()))) + "'))"
                    ".forEach(function (src, i) {"
                    "  var img = new Image();"
                    "  img.onload = function () { sizes[i] = img.naturalWidth + 'x' + img.naturalHeight; };"
                    "  img.onerror = function () { sizes[i] = 'failed'; };"
                    "  img.src = src; });"
                    "'started'");
        const QString count = QString::number(addresses.size());
        // filter(String) skips unset slots, so the wait ends when every address has loaded or
        // failed. The wait's result is not checked; join then shows whatever arrived.
        waitUntil([&] { return script(tab, "String(sizes.filter(String).length)") == count; });
        return script(tab, "sizes.join('|')");
    }

    void playPagePicturesComeFromTheBrowser()
    {
        // The maker's site is the local server here, which knows no pictures:
        // the browser itself answers them. Links of the play list are on the
        // web, so the play page, a local file, may load from the web.
        HttpResponse jpeg;
        jpeg.body = encodedImage(Qt::darkGray, "JPEG");
        fx->server.route("/small.jpg", jpeg.withHeader("Content-Type", "image/jpeg"));
        const QString webPicture = fx->server.url("/small.jpg").toString();
        TfrmParent *w = openWithOneTab();
        TBrowserTab *tab = w->tabAt(0);
        setRows({"https://v.test/a.mp4"});
        dlg->show();
        dlg->btnPlayClick();
        QVERIFY(waitForPlayPage(w));
        // slice(5, -2) removes url(" from the front and ") from the end of the computed value.
        const QString background =
            script(tab, "getComputedStyle(document.documentElement).backgroundImage.slice(5, -2)");
        QCOMPARE(background, MakerSite::playPageBackground());
        const QString poster = script(tab, "document.getElementById('myVideo').poster");
        QCOMPARE(poster, MakerSite::playPagePoster());
        const QSize small = QImage::fromData(jpeg.body).size();
        const QString smallSize = QString::number(small.width()) + "x" + QString::number(small.height());
        // The background and poster load at the sizes expected and the JPEG from the local server
        // loads too. The local server gets no request for the maker's pictures, so they come from
        // the browser itself.
        QCOMPARE(pictureSizes(tab, {background, poster, webPicture}), "1920x1080|1280x720|" + smallSize);
        QCOMPARE(fx->server.requestCount("/" + QString(MakerSite::PLAY_PAGE_BACKGROUND)), 0);
        QCOMPARE(fx->server.requestCount("/" + QString(MakerSite::PLAY_PAGE_POSTER)), 0);

        // Any other local file stays cut off from the web.
        QVERIFY(fx->exeDir.writeFile("other.html", "<title>other</title>"));
        const QUrl other = QUrl::fromLocalFile(fx->exeDir.filePath("other.html"));
        tab->FBrowser->Navigate(other);
        QVERIFY(waitUntil([&] { return script(tab, "document.title") == "other"; }));
        // From a local page other than the play page, the same web picture fails to load.
        QCOMPARE(pictureSizes(tab, {webPicture}), QStringLiteral("failed"));
    }

    void hostileEntryPlaysAndRunsNothing()
    {
        TfrmParent *w = openWithOneTab();
        TBrowserTab *tab = w->tabAt(0);
        HttpResponse wav;
        wav.body = toneWav(3000, 440);
        fx->server.route("/clip.wav", wav.withHeader("Content-Type", "audio/wav"));
        // The entry carries markup in its query: a closing quote and bracket, a script that sets
        // window.pwned, and an unclosed b tag.
        const QString entry = fx->server.url("/clip.wav").toString()
                              + "?\"><script>window.pwned=1</script><b a='";
        setRows({entry, entry + "2"});
        dlg->show();
        dlg->btnPlayClick();
        QVERIFY(waitForPlayPage(w));
        // window.pwned stays undefined, so the script in the entry never ran.
        QCOMPARE(script(tab, "String(window.pwned)"), QStringLiteral("undefined"));
        QCOMPARE(script(tab, "String(document.querySelectorAll('script, b').length)"), QStringLiteral("1"));
        // The page puts "%20" for spaces into the source, nothing else.
        QCOMPARE(script(tab, "document.getElementById('myVideo').getAttribute('src')"),
                 QString(entry).replace(' ', "%20"));
        // The second entry appears in the edt2 field exactly as typed, and the drop-down holds two
        // options.
        QCOMPARE(script(tab, "document.getElementById('edt2').value"), entry + "2");
        QCOMPARE(script(tab, "String(document.getElementById('dropDown').options.length)"), QStringLiteral("2"));
        // The entry still plays, markup and all.
        QVERIFY(waitUntil([&] { return script(tab, "String(document.getElementById('myVideo').currentTime > 0)") == "true"; }));
    }

    void fromTheFrameCommand()
    {
        TfrmParent *w = openWithOneTab();
        const QString clip = fx->exeDir.filePath("sounds/third.wav");
        QVERIFY(fx->exeDir.writeFile("sounds/third.wav", toneWav(500, 500)));
        setRows({clip});

        // Play: the tab opened behind the window stays and shows the page.
        int interludeIndex = 1;
        // The check looks at the tab at interludeIndex, captured by reference, so setting it to 2
        // below points the same check at the second round's tab.
        auto interludeLoaded = [&] {
            TBrowserTab *tab = w->tabCount() == interludeIndex + 1 ? w->tabAt(interludeIndex) : nullptr;
            // Its document is there: the view's address says so already while
            // the load has not begun.
            return tab && tab->FBrowser && tab->FBrowser->view()
                   && QUrl(tab->FBrowser->Source()) == QUrl(MakerSite::interludePage())
                   && !tab->FBrowser->IsNavigating()
                   && tab->FBrowser->view()->history()->currentItem().isValid()
                   && tab->FBrowser->view()->title() == QStringLiteral("Tarvolo");
        };
        // This is scheduled before the frame command runs the media window modally. Once the
        // window is visible and the interlude tab has loaded, the window must be the one to raise,
        // and Play is clicked.
        whenShown(dlg, [&] {
            QVERIFY(dialogToRaise(toolWindows()) == dlg);
            dlg->btnPlay->click();
        }, interludeLoaded);
        // The frame command opens the interlude tab behind the window; the window is already
        // hidden when the call returns.
        w->tabAt(0)->FBrowserFrame->OmbrixMediaplayer1Click();
        QVERIFY(!dlg->isVisible());
        QVERIFY(waitForPlayPage(w));
        // The interlude tab stays, now showing the play page, and it is the active tab.
        QCOMPARE(w->tabCount(), 2);
        QCOMPARE(w->activeIndex(), 1);

        // Close: that tab goes again and the first one is active.
        w->activateTab(0);
        interludeIndex = 2;
        // In a second round with tab 0 active, the interlude tab opens at index 2. Close removes
        // it again, leaving two tabs with tab 0 active.
        whenShown(dlg, [&] { dlg->btnClose->click(); }, interludeLoaded);
        w->tabAt(0)->FBrowserFrame->OmbrixMediaplayer1Click();
        QVERIFY(waitUntil([&] { return w->tabCount() == 2; }, 3000));
        QCOMPARE(w->activeIndex(), 0);
    }
};

TARVOLO_TEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
