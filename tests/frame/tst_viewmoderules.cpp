// The plain rules behind snapshots, saved pages, zoom and the keyboard.
#include "frame/AcceleratorKeys.h"
#include "frame/SaveFileNames.h"
#include "frame/TextFileLines.h"
#include "frame/ZoomSteps.h"

#include <QTest>

using AcceleratorKeys::Action;
// Q_DECLARE_METATYPE(Action) lets Action serve as a QTest data column type, so
// acceleratorDecision_data can use addColumn<Action> and acceleratorDecision can read it back with
// QFETCH.
Q_DECLARE_METATYPE(Action)

class TestViewModeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows show the name pattern as prefix, date as YYYYMMDD and time as HHMMSS, every field
    // zero-padded: 7 March 2024 at 14:05:09 gives 20240307-140509, year 999 becomes 0999, and
    // midnight reads 000000 on a 24-hour clock.
    void proposedNamesCarryTheLocalTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("snapshot");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("page");
        QTest::newRow("afternoon, padded")
            << QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)) << "Tarvolo Snapshot-20240307-140509.png"
            << "Tarvolo PDF-20240307-140509.pdf" << "Tarvolo HTML-20240307-140509.html";
        QTest::newRow("midnight, 24-hour clock")
            << QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0)) << "Tarvolo Snapshot-20251231-000000.png"
            << "Tarvolo PDF-20251231-000000.pdf" << "Tarvolo HTML-20251231-000000.html";
        QTest::newRow("last second of the day")
            << QDateTime(QDate(999, 1, 2), QTime(23, 59, 59)) << "Tarvolo Snapshot-09990102-235959.png"
            << "Tarvolo PDF-09990102-235959.pdf" << "Tarvolo HTML-09990102-235959.html";
    }
    // All three kinds are built from the same time, so within a row the names share one stamp and
    // differ only in their prefix and extension.
    void proposedNamesCarryTheLocalTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, snapshot);
        QFETCH(QString, pdf);
        QFETCH(QString, page);
        QCOMPARE(SaveFileNames::proposedName(SaveFileNames::SNAPSHOT, time), snapshot);
        QCOMPARE(SaveFileNames::proposedName(SaveFileNames::PDF, time), pdf);
        QCOMPARE(SaveFileNames::proposedName(SaveFileNames::PAGE, time), page);
    }

    // The extension is added only when the last path component has none: a dot in a folder name
    // does not count, so "/tmp/a.b/page" still gets ".html", and an empty choice stays empty
    // rather than becoming ".html".
    void defaultExtensionOnlyForNamesWithout_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("result");
        QTest::newRow("none") << "/tmp/page" << "/tmp/page.html";
        QTest::newRow("own extension kept") << "/tmp/page.txt" << "/tmp/page.txt";
        QTest::newRow("dot in folder") << "/tmp/a.b/page" << "/tmp/a.b/page.html";
        QTest::newRow("empty stays empty") << "" << "";
    }
    void defaultExtensionOnlyForNamesWithout()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, result);
        // The extension is passed without its dot, and every expected result shows that
        // withDefaultExtension inserts the dot itself.
        QCOMPARE(SaveFileNames::withDefaultExtension(chosen, "html"), result);
    }

    // For each in-range step used as the default zoom, Increment must give the next step and
    // Decrement the previous one. At either end the step comes back unchanged: 25 down stays 25
    // and 500 up stays 500. The view zoom of 100 plays no part while the default is in range.
    void zoomStepsFromEveryStep()
    {
        // The exact table of 16 percentages is asserted first, so the neighbour checks below are
        // checks against these known values.
        const QList<int> &steps = ZoomSteps::steps();
        QCOMPARE(steps, QList<int>({25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300,
                                    400, 500}));
        for (int i = 0; i < steps.size(); ++i) {
            const int step = steps[i];
            const double up = ZoomSteps::zoomCommandTarget(step, 100, ZoomSteps::Direction::Increment);
            const double down = ZoomSteps::zoomCommandTarget(step, 100, ZoomSteps::Direction::Decrement);
            // The last index has no next step, so its expected up target is the step itself;
            // likewise index 0 for down.
            QCOMPARE(up, double(i + 1 < steps.size() ? steps[i + 1] : step));
            QCOMPARE(down, double(i > 0 ? steps[i - 1] : step));
        }
    }

    // Rows between steps take the neighbouring step in the chosen direction: 130 lies between 125
    // and 150, so up gives 150 and down gives 125. Rows with a default outside 25–500 (0, 24, 501,
    // 900, -1) step from the view's zoom instead: 75 up gives 90, 75 down gives 67, and 500 up
    // stays at 500.
    void zoomCommandTargets_data()
    {
        QTest::addColumn<int>("defaultZoom");
        QTest::addColumn<double>("current");
        QTest::addColumn<bool>("increment");
        QTest::addColumn<double>("target");
        // The commands start from the default zoom, not from the view's zoom.
        QTest::newRow("125 up, view already at 150") << 125 << 150.0 << true << 150.0;
        QTest::newRow("100 up, view at 300") << 100 << 300.0 << true << 110.0;
        QTest::newRow("100 down") << 100 << 100.0 << false << 90.0;
        QTest::newRow("between steps up") << 130 << 100.0 << true << 150.0;
        QTest::newRow("between steps down") << 130 << 100.0 << false << 125.0;
        QTest::newRow("500 up stays") << 500 << 80.0 << true << 500.0;
        QTest::newRow("25 down stays") << 25 << 80.0 << false << 25.0;
        // Out of range: the step is taken from the view's zoom.
        QTest::newRow("0 up from view") << 0 << 75.0 << true << 90.0;
        QTest::newRow("24 down from view") << 24 << 75.0 << false << 67.0;
        QTest::newRow("501 up from view") << 501 << 100.0 << true << 110.0;
        QTest::newRow("out of range at top") << 900 << 500.0 << true << 500.0;
        // A value a hair above 33 still goes up to 50 and one a hair below 67 still goes down to
        // 50, so a small read-back error never gives back the step the view is effectively at.
        QTest::newRow("view's 33 read back inexactly") << -1 << 33.0000001 << true << 50.0;
        QTest::newRow("view's 67 read back low") << -1 << 66.9999999 << false << 50.0;
    }
    void zoomCommandTargets()
    {
        QFETCH(int, defaultZoom);
        QFETCH(double, current);
        QFETCH(bool, increment);
        QFETCH(double, target);
        // The bool column is turned into ZoomSteps::Direction here, so the data rows stay short.
        QCOMPARE(ZoomSteps::zoomCommandTarget(defaultZoom, current,
                                              increment ? ZoomSteps::Direction::Increment
                                                        : ZoomSteps::Direction::Decrement),
                 target);
    }

    // Each Ctrl+Alt letter also fires with Shift added, while a repeat or a release gives None. N
    // and T appear in both tables with different actions: Ctrl+Alt+N gives NewTarvolo while Ctrl+N
    // gives PopupNewWindow, and Ctrl+Alt+T gives HideToolbar while Ctrl+T gives NewTab. A Ctrl
    // letter fires only with Ctrl alone: Alt or no modifier gives None.
    void acceleratorDecision_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("held"); // C = Ctrl, A = Alt, S = Shift, 0 = F10, 1 = F11
        QTest::addColumn<bool>("release");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("character");
        QTest::addColumn<Action>("action");
        const struct
        {
            int key;
            Action action;
        } ctrlAlt[] = {{Qt::Key_B, Action::GoBigScreen}, {Qt::Key_N, Action::NewTarvolo},
                       {Qt::Key_P, Action::PrintToPdf}, {Qt::Key_T, Action::HideToolbar}};
        for (const auto &c : ctrlAlt) {
            // Row names come from the key's own text, for example Qt::Key_B becomes "B" and the
            // row is named "Ctrl+Alt+B"; this keeps every row name unique.
            const QByteArray k = QKeySequence(c.key).toString().toLatin1();
            QTest::newRow("Ctrl+Alt+" + k) << c.key << "CA" << false << false << true << c.action;
            QTest::newRow("Ctrl+Alt+Shift+" + k) << c.key << "CAS" << false << false << true << c.action;
            QTest::newRow("Ctrl+Alt+" + k + " repeat") << c.key << "CA" << false << true << true << Action::None;
            QTest::newRow("Ctrl+Alt+" + k + " release") << c.key << "CA" << true << false << true << Action::None;
        }
        const struct
        {
            int key;
            Action action;
        } ctrl[] = {{Qt::Key_H, Action::HistoryPage},   {Qt::Key_J, Action::DownloadsPage},
                    {Qt::Key_O, Action::OpenFile},      {Qt::Key_D, Action::DarkMode},
                    {Qt::Key_M, Action::PrivateMode},   {Qt::Key_N, Action::PopupNewWindow},
                    {Qt::Key_T, Action::NewTab},        {Qt::Key_S, Action::SaveToFile},
                    {Qt::Key_W, Action::CloseActiveTab}};
        for (const auto &c : ctrl) {
            const QByteArray k = QKeySequence(c.key).toString().toLatin1();
            QTest::newRow("Ctrl+" + k) << c.key << "C" << false << false << true << c.action;
            QTest::newRow("Ctrl+" + k + " repeat") << c.key << "C" << false << true << true << Action::None;
            QTest::newRow("Ctrl+" + k + " release") << c.key << "C" << true << false << true << Action::None;
            // T, D and O are left out of the Ctrl+Shift None rows because each has its own
            // Ctrl+Shift action, checked in the explicit rows below.
            if (c.key != Qt::Key_T && c.key != Qt::Key_D && c.key != Qt::Key_O)
                QTest::newRow("Ctrl+Shift+" + k) << c.key << "CS" << false << false << true << Action::None;
            QTest::newRow("Alt+" + k) << c.key << "A" << false << false << true << Action::None;
            QTest::newRow(k + " alone") << c.key << "" << false << false << true << Action::None;
        }
        // The frame's own Ctrl+Shift keys; the Ctrl and Ctrl+Alt commands of
        // the same letters stay as they are (rows above).
        QTest::newRow("Ctrl+Shift+T") << int(Qt::Key_T) << "CS" << false << false << true << Action::ReopenClosedTab;
        QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << "CS" << false << false << true << Action::BookmarkPage;
        QTest::newRow("Ctrl+Shift+O") << int(Qt::Key_O) << "CS" << false << false << true << Action::BookmarksPage;
        QTest::newRow("Ctrl+Shift+T repeat") << int(Qt::Key_T) << "CS" << false << true << true << Action::None;
        QTest::newRow("Ctrl+Shift+T release") << int(Qt::Key_T) << "CS" << true << false << true << Action::None;
        QTest::newRow("Ctrl+Alt+Shift+T") << int(Qt::Key_T) << "CAS" << false << false << true << Action::HideToolbar;
        // With F11 held, a character key pressed with Shift or Alt gives PageFullScreen. The same
        // key with no modifier ("typed letter with F11 held") gives None, and a Ctrl+Alt letter
        // from the table keeps its own action (GoBigScreen).
        QTest::newRow("Ctrl+Shift+X with F11 held") << int(Qt::Key_X) << "CS1" << false << false << true << Action::PageFullScreen;
        QTest::newRow("Ctrl+Alt+unlisted") << int(Qt::Key_X) << "CA" << false << false << true << Action::None;
        QTest::newRow("Ctrl+unlisted") << int(Qt::Key_X) << "C" << false << false << true << Action::None;
        // For F11, Shift and Alt do not block PageFullScreen, but Ctrl or Ctrl+Alt does. The
        // release row has nothing held, because F11 is already up when its release arrives.
        QTest::newRow("F11") << int(Qt::Key_F11) << "1" << false << false << false << Action::PageFullScreen;
        QTest::newRow("F11 repeat") << int(Qt::Key_F11) << "1" << false << true << false << Action::None;
        QTest::newRow("F11 released") << int(Qt::Key_F11) << "" << true << false << false << Action::None;
        QTest::newRow("Ctrl+F11") << int(Qt::Key_F11) << "C1" << false << false << false << Action::None;
        QTest::newRow("Ctrl+Alt+F11") << int(Qt::Key_F11) << "CA1" << false << false << false << Action::None;
        QTest::newRow("Shift+F11") << int(Qt::Key_F11) << "S1" << false << false << false << Action::PageFullScreen;
        QTest::newRow("Alt+F11") << int(Qt::Key_F11) << "A1" << false << false << false << Action::PageFullScreen;
        QTest::newRow("Ctrl+Alt+B with F11 held") << int(Qt::Key_B) << "CA1" << false << false << true << Action::GoBigScreen;
        // Holding F10 does not turn Ctrl with an unlisted letter into an action, unlike the F11
        // rows above.
        QTest::newRow("Ctrl+X with F10 held") << int(Qt::Key_X) << "C0" << false << false << true << Action::None;
        QTest::newRow("Alt+X with F11 held") << int(Qt::Key_X) << "A1" << false << false << true << Action::PageFullScreen;
        QTest::newRow("F10") << int(Qt::Key_F10) << "0" << false << false << false << Action::F10FullScreen;
        QTest::newRow("F10 repeat") << int(Qt::Key_F10) << "0" << false << true << false << Action::None;
        // When both F10 and F11 are held, the F11 result wins.
        QTest::newRow("F10 and F11 held") << int(Qt::Key_F10) << "01" << false << false << false << Action::PageFullScreen;
        QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << "C0" << false << false << false << Action::None;
        QTest::newRow("typed letter with F11 held") << int(Qt::Key_A) << "1" << false << false << true << Action::None;
        QTest::newRow("arrow key") << int(Qt::Key_Left) << "" << false << false << false << Action::None;
        // Find in page comes on top of the tables above and takes none of their keys.
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << "C" << false << false << true << Action::FindInPage;
        QTest::newRow("Ctrl+F repeat") << int(Qt::Key_F) << "C" << false << true << true << Action::None;
        QTest::newRow("Ctrl+Alt+F") << int(Qt::Key_F) << "CA" << false << false << true << Action::None;
        QTest::newRow("Ctrl+Shift+F") << int(Qt::Key_F) << "CS" << false << false << true << Action::None;
        QTest::newRow("F3") << int(Qt::Key_F3) << "" << false << false << false << Action::FindNext;
        // F3 is the one key here whose auto-repeat still acts, so holding it keeps stepping to the
        // next match.
        QTest::newRow("F3 held down") << int(Qt::Key_F3) << "" << false << true << false << Action::FindNext;
        QTest::newRow("F3 released") << int(Qt::Key_F3) << "" << true << false << false << Action::None;
        QTest::newRow("Shift+F3") << int(Qt::Key_F3) << "S" << false << false << false << Action::FindPrevious;
        QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << "C" << false << false << false << Action::None;
        QTest::newRow("Alt+F3") << int(Qt::Key_F3) << "A" << false << false << false << Action::None;
        // A held F11 or F10 takes precedence over F3's find actions.
        QTest::newRow("F3 with F11 held") << int(Qt::Key_F3) << "1" << false << false << false << Action::PageFullScreen;
        QTest::newRow("F3 with F10 held") << int(Qt::Key_F3) << "0" << false << false << false << Action::F10FullScreen;
    }
    // The event is built from the row's letter string: each flag is set when its letter appears
    // anywhere, so the order of letters in "held" does not matter. characterKey is given per row
    // and is false for F-keys and arrows.
    void acceleratorDecision()
    {
        QFETCH(int, key);
        QFETCH(QString, held);
        QFETCH(bool, release);
        QFETCH(bool, repeat);
        QFETCH(bool, character);
        QFETCH(Action, action);
        AcceleratorKeys::KeyEvent event;
        event.key = key;
        event.ctrl = held.contains('C');
        event.alt = held.contains('A');
        event.shift = held.contains('S');
        event.f10Down = held.contains('0');
        event.f11Down = held.contains('1');
        event.release = release;
        event.repeat = repeat;
        event.characterKey = character;
        QCOMPARE(AcceleratorKeys::actionFor(event), action);
    }

    // CR, LF and CR LF each end one line, but LF followed by CR is two breaks. A break at the end
    // adds no empty line, while a lone break yields one empty line. crlfText ends every line, the
    // last included, with CR LF and writes UTF-8. Empty input gives no lines and no bytes.
    void textLinesSplitAtEveryBreak_data()
    {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("empty") << "" << QStringList() << QByteArray();
        QTest::newRow("one line, no break") << "abc" << QStringList{"abc"} << QByteArray("abc\r\n");
        QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"} << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"} << QByteArray("a\r\nb\r\n");
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"} << QByteArray("a\r\nb\r\n");
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"}
                                             << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("mixed") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"}
                               << QByteArray("a\r\nb\r\nc\r\nd\r\n");
        QTest::newRow("break at the end adds no line") << "a\n" << QStringList{"a"} << QByteArray("a\r\n");
        QTest::newRow("CR LF at the end") << "a\r\n" << QStringList{"a"} << QByteArray("a\r\n");
        QTest::newRow("lone break") << "\n" << QStringList{""} << QByteArray("\r\n");
        QTest::newRow("empty lines kept") << "\n\na" << QStringList{"", "", "a"}
                                          << QByteArray("\r\n\r\na\r\n");
        QTest::newRow("outside Latin-1, as UTF-8")
            << QString::fromUtf8("Grüße\n日本語 €") << QStringList{QString::fromUtf8("Grüße"), QString::fromUtf8("日本語 €")}
            << QByteArray("Gr\xc3\xbc\xc3\x9f" "e\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x82\xac\r\n");
    }
    void textLinesSplitAtEveryBreak()
    {
        QFETCH(QString, contents);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, written);
        // Both functions run on the same contents, so each row checks the split and the written
        // bytes against one input.
        QCOMPARE(TextFileLines::splitLines(contents), lines);
        QCOMPARE(TextFileLines::crlfText(contents), written);
    }
};

// QTEST_APPLESS_MAIN creates no application object, which is enough here because every check calls
// plain functions and no widget.
QTEST_APPLESS_MAIN(TestViewModeRules)
#include "tst_viewmoderules.moc"
