// Kills a writer at random moments and checks what it leaves behind.
//
//   crash_writes [trials] [--random-start N] [--max-delay-ms N] [--keep]
//
// Each trial starts a child (this program again) that keeps replacing keys of
// a Settings.ini full of foreign lines, rewriting a block list and recording
// history visits, adding bookmarks (and moving every fifth one to the front),
// and reports each finished write on its standard output. The
// parent sends SIGKILL after a random delay and then checks the data folder:
//   - Settings.ini is byte for byte the file after some whole number of key
//     writes (never torn, never empty), no fewer than the child reported, and
//     every foreign line is still there unchanged;
//   - AdBlockURLs.txt is exactly one of the lists written, again no older
//     than reported;
//   - the history database opens and holds every reported visit, plus at
//     most the one in flight;
//   - the bookmarks open and hold every reported bookmark once, plus at most
//     the one in flight, at distinct places 0, 1, ... of their folder.
// The folder carries over from trial to trial, so every start continues
// after a kill. Exits non-zero when any check failed.

#include "blocking/BlockListFile.h"
#include "storage/BookmarkStore.h"
#include "storage/HistoryStore.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The one section every key write goes to; expectedSettings replays its writes into the same
// section, so both files change in the same place.
const QString SECTION = QStringLiteral("Settings");
// Writes cycle through only this many keys, so after the first four writes each write replaces an
// existing value instead of adding a line.
constexpr int KEY_COUNT = 4;

// The starting Settings.ini has CRLF breaks, a comment, a blank line, a padded key, an unrelated
// section and a last line without a break. foreignLinesSurvive requires each of these lines back
// unchanged after any number of key writes.
const QByteArray INITIAL_SETTINGS =
    "; settings of a browser that ran elsewhere\r\n"
    "[Settings]\r\n"
    "HomePage=https://example.com/\r\n"
    "Foreign=caf\xE9 au lait\r\n" // Latin-1, kept byte for byte
    "   Indented = value with blanks   \r\n"
    "\r\n"
    "[Unknown Section]\r\n"
    "Whatever = 1\r\n"
    "; closing comment without a line break";

QString settingsPath(const QString &dir) { return dir + QStringLiteral("/Settings.ini"); }
QString listPath(const QString &dir) { return dir + QStringLiteral("/AdBlockURLs.txt"); }
// The history and the bookmark stores are both opened on this one subfolder. leftTemporaries lists
// only files, so this folder is not counted there.
QString historyDir(const QString &dir) { return dir + QStringLiteral("/Tarvolo Cache"); }

// Write n (from 1) sets key n % KEY_COUNT to this value: long enough that a
// torn write shows, and different for every n.
QString settingsValue(qint64 n)
{
    // The "n:" prefix makes every value distinct, whatever digits the mixing below produces.
    QString value = QStringLiteral("%1:").arg(n);
    // Each round xor-shifts and multiplies x and appends its base-36 digits until the value holds
    // at least 600 characters. The value depends only on n, and it is long enough that a
    // half-written value cannot equal any whole one.
    quint64 x = quint64(n) * 0x9E3779B97F4A7C15ull;
    while (value.size() < 600) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        value += QString::number(x, 36);
    }
    return value;
}

// For n = 1, 2, 3, 4, 5 this gives Key1, Key2, Key3, Key0, Key1, so each key is first written by
// one of the first KEY_COUNT writes.
QString settingsKey(qint64 n) { return QStringLiteral("Key%1").arg(n % KEY_COUNT); }

QStringList listVersion(qint64 n)
{
    QStringList entries;
    // Each version holds between 200 and 296 entries, so consecutive versions also differ in
    // length and a file cut short matches neither of them.
    const int count = 200 + int(n % 97);
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("ads%1-%2.example/banner?v=%1").arg(n).arg(i);
    return entries;
}

QString visitUrl(qint64 n) { return QStringLiteral("https://site%1.example/page?n=%1").arg(n); }
QString bookmarkUrl(qint64 n) { return QStringLiteral("https://bookmark%1.example/?n=%1").arg(n); }
QDateTime visitTime(qint64 n)
{
    // Visits are one second apart and their times grow with n, so the newest-first order the
    // history returns can be checked against n.
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + n * 1000, Qt::UTC);
}

void report(char kind, qint64 n)
{
    // Unbuffered, so what the parent reads is exactly what was done.
    const QByteArray line = QByteArray(1, kind) + ' ' + QByteArray::number(n) + '\n';
    // A failed write ends the child at once with status 3, which the parent then counts as a child
    // that ended by itself.
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) < 0)
        std::_Exit(3);
}

// The four counts are the last write of each kind found on disk, passed on the command line so
// that numbering continues across children. Each loop round increments a count before its write
// and reports it only after the write returns.
int runChild(const QString &dir, qint64 settingsDone, qint64 listsDone, qint64 visitsDone, qint64 bookmarksDone)
{
    HistoryStore history(historyDir(dir));
    if (!history.isOpen()) {
        std::fprintf(stderr, "history: %s\n", qPrintable(history.errorString()));
        return 2;
    }
    BookmarkStore bookmarks(historyDir(dir));
    if (!bookmarks.isOpen()) {
        std::fprintf(stderr, "bookmarks: %s\n", qPrintable(bookmarks.errorString()));
        return 2;
    }
    IniFile settings(settingsPath(dir));
    // This is sent once both stores are open. The parent starts its random delay only after
    // reading it, so the time spent opening does not eat into the kill window.
    report('r', 0);
    // After 60 seconds the loop ends and the child returns 0; the parent counts that normal exit
    // as a child that ended by itself.
    const QDeadlineTimer giveUp(60'000);
    while (!giveUp.hasExpired()) {
        try {
            // The count is incremented before the write and reported after it, so the reports
            // never run ahead of the disk, and the parent allows exactly one unreported write
            // beyond them.
            ++settingsDone;
            settings.writeString(SECTION, settingsKey(settingsDone), settingsValue(settingsDone));
            report('s', settingsDone);
        } catch (const IniWriteError &error) {
            std::fprintf(stderr, "%s: %s\n", error.what(), qPrintable(error.reason()));
            return 2;
        }
        ++listsDone;
        QString error;
        if (!writeListFile(listPath(dir), listVersion(listsDone), &error)) {
            std::fprintf(stderr, "list: %s\n", qPrintable(error));
            return 2;
        }
        report('l', listsDone);
        ++visitsDone;
        if (!history.record(visitUrl(visitsDone), QStringLiteral("Visit %1").arg(visitsDone),
                            visitTime(visitsDone))) {
            std::fprintf(stderr, "history: %s\n", qPrintable(history.errorString()));
            return 2;
        }
        report('h', visitsDone);
        ++bookmarksDone;
        // An id of 0 counts as a failure. On every fifth bookmark the new one is moved to place 0,
        // and bookmarksOnDisk then checks that the places stay gapless.
        const qint64 id = bookmarks.addLink(BookmarkStore::TOP_LEVEL, QStringLiteral("Bookmark %1").arg(bookmarksDone),
                                            bookmarkUrl(bookmarksDone));
        // A move rewrites the places of the whole folder in one transaction.
        if (!id || (bookmarksDone % 5 == 0 && !bookmarks.move(id, BookmarkStore::TOP_LEVEL, 0))) {
            std::fprintf(stderr, "bookmarks: %s\n", qPrintable(bookmarks.errorString()));
            return 2;
        }
        report('b', bookmarksDone);
    }
    return 0;
}

// The bytes Settings.ini must hold after `n` writes: replayed in a scratch
// folder, the first write of each key in order and then each key's last value.
QByteArray expectedSettings(qint64 n)
{
    // The scratch folder and its file are removed when this function returns, which is why the
    // result is read inside it.
    QTemporaryDir scratch;
    const QString path = settingsPath(scratch.path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(INITIAL_SETTINGS) != INITIAL_SETTINGS.size())
        qFatal("cannot write the scratch settings");
    file.close();
    IniFile ini(path);
    // The first pass fixes the order in which the keys appear in the file: Key1, Key2, Key3, Key0,
    // as writes 1 to 4 first added them.
    for (qint64 k = 1; k <= std::min<qint64>(n, KEY_COUNT); ++k)
        ini.writeString(SECTION, settingsKey(k), settingsValue(k));
    // The second pass replays only the last KEY_COUNT writes, which leave each key at its final
    // value. For n = 10 it runs k = 7 to 10 and sets Key3, Key0, Key1, Key2 to values 7, 8, 9, 10.
    // For n up to 4 it repeats the first pass.
    for (qint64 k = std::max<qint64>(1, n - KEY_COUNT + 1); k <= n; ++k)
        ini.writeString(SECTION, settingsKey(k), settingsValue(k));
    QFile result(path);
    result.open(QIODevice::ReadOnly);
    return result.readAll();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds what a child reported; ready is set only by its "r 0" line.
struct Reported
{
    bool ready = false;
    qint64 settings = 0, lists = 0, visits = 0, bookmarks = 0;
};

// Each line is a kind letter, a space and a count. Later lines overwrite earlier ones, so the last
// report of each kind wins, and any kind absent from the output keeps its value from done.
Reported parseReports(const QByteArray &output, Reported done)
{
    for (const QByteArray &line : output.split('\n')) {
        // This skips the empty piece after the final newline and any line too short to hold a
        // letter, a space and a digit.
        if (line.size() < 3)
            continue;
        const qint64 n = line.mid(2).toLongLong();
        switch (line[0]) {
        case 'r': done.ready = true; break;
        case 's': done.settings = n; break;
        case 'l': done.lists = n; break;
        case 'h': done.visits = n; break;
        case 'b': done.bookmarks = n; break;
        }
    }
    return done;
}

// Counters for the summary; the write totals add up, trial by trial, how far each kind advanced on
// disk.
struct Totals
{
    int trials = 0, crashes = 0, tornSettings = 0, lostForeignLines = 0, tornLists = 0;
    int historyFailures = 0, bookmarkFailures = 0, leftTemporaries = 0;
    qint64 settingsWrites = 0, listWrites = 0, visits = 0, bookmarks = 0;
};

// Holds one value per kind, as found on disk by the checks; -1 marks a check that failed.
struct Found
{
    qint64 settings = -1, lists = -1, visits = -1, bookmarks = -1;
};

// Which write the file on disk is, or -1 when it is none of those allowed.
qint64 settingsVersion(const QString &dir, const Reported &done, QString &why)
{
    const QByteArray bytes = readAll(settingsPath(dir));
    // Only two files pass: the one after the last reported write, or the one after the write that
    // was in flight when the kill came.
    for (qint64 n = done.settings; n <= done.settings + 1; ++n)
        if (bytes == expectedSettings(n))
            return n;
    why = QStringLiteral("Settings.ini (%1 bytes) is not the file after write %2 or %3")
              .arg(bytes.size()).arg(done.settings).arg(done.settings + 1);
    return -1;
}

bool foreignLinesSurvive(const QString &dir)
{
    const QByteArray bytes = readAll(settingsPath(dir));
    // Each piece keeps its '\r', so every original line, including the last one without a break,
    // must be found byte for byte.
    for (const QByteArray &line : INITIAL_SETTINGS.split('\n'))
        if (!bytes.contains(line))
            return false;
    return true;
}

qint64 listVersionOnDisk(const QString &dir, const Reported &done, QString &why)
{
    const QByteArray bytes = readAll(listPath(dir));
    // The loop starts at 1 or higher, since no list 0 is ever written. A file passes only if it
    // equals encodeListText of one whole version.
    for (qint64 n = std::max<qint64>(done.lists, 1); n <= done.lists + 1; ++n)
        if (bytes == encodeListText(listVersion(n)))
            return n;
    // Before any list was reported, an absent file is the only state besides list 1 that passes,
    // and it counts as zero lists.
    if (done.lists == 0 && !QFile::exists(listPath(dir)))
        return 0;
    why = QStringLiteral("AdBlockURLs.txt (%1 bytes) is not list %2 or %3")
              .arg(bytes.size()).arg(done.lists).arg(done.lists + 1);
    return -1;
}

qint64 visitsOnDisk(const QString &dir, const Reported &done, QString &why)
{
    HistoryStore history(historyDir(dir));
    if (!history.isOpen()) {
        why = QStringLiteral("the history does not open: %1").arg(history.errorString());
        return -1;
    }
    const QList<HistoryEntry> entries = history.entries();
    const qint64 count = entries.size();
    // Any count from the reported number to one more passes; the extra one is the visit that was
    // in flight.
    if (count < done.visits || count > done.visits + 1) {
        why = QStringLiteral("the history holds %1 visits, %2 were reported").arg(count).arg(done.visits);
        return -1;
    }
    // For count = 5, index 0 must be visit 5 and index 4 must be visit 1, each with its own URL
    // and time.
    for (qint64 i = 0; i < count; ++i) {
        const qint64 n = count - i; // newest first
        if (entries[i].url != visitUrl(n) || entries[i].visited != visitTime(n)) {
            why = QStringLiteral("visit %1 reads back as %2").arg(n).arg(entries[i].url);
            return -1;
        }
    }
    return count;
}

qint64 bookmarksOnDisk(const QString &dir, const Reported &done, QString &why)
{
    BookmarkStore bookmarks(historyDir(dir));
    if (!bookmarks.isOpen()) {
        why = QStringLiteral("the bookmarks do not open: %1").arg(bookmarks.errorString());
        return -1;
    }
    const QList<Bookmark> entries = bookmarks.children(BookmarkStore::TOP_LEVEL);
    const qint64 count = entries.size();
    // The same allowance as for the history: the reported bookmarks plus at most the one in
    // flight.
    if (count < done.bookmarks || count > done.bookmarks + 1) {
        why = QStringLiteral("the bookmarks hold %1 entries, %2 were reported").arg(count).arg(done.bookmarks);
        return -1;
    }
    // There are count entries at places 0 to count - 1 in order, and all count expected URLs must
    // be present, so each reported bookmark appears exactly once.
    QSet<QString> urls;
    for (qint64 i = 0; i < count; ++i) {
        urls.insert(entries[int(i)].url);
        if (entries[int(i)].position != i) {
            why = QStringLiteral("bookmark %1 sits at place %2").arg(i).arg(entries[int(i)].position);
            return -1;
        }
    }
    for (qint64 n = 1; n <= count; ++n) {
        if (!urls.contains(bookmarkUrl(n))) {
            why = QStringLiteral("bookmark %1 is missing").arg(n);
            return -1;
        }
    }
    return count;
}

int leftTemporaries(const QString &dir)
{
    // This counts plain and hidden files beside the two data files; subfolders such as the history
    // folder are not listed.
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    int count = 0;
    for (const QString &name : names)
        if (name != QLatin1String("Settings.ini") && name != QLatin1String("AdBlockURLs.txt"))
            ++count;
    return count;
}

int runTrials(int trials, quint32 randomStart, int maxDelayMs, bool keep)
{
    QTemporaryDir folder;
    // The folder lives for all the trials; with keep it also stays after the run, and its path is
    // printed.
    folder.setAutoRemove(!keep);
    const QString dir = folder.path();
    // The file is written only once, before the first trial, so every later child starts from what
    // the previous one left.
    QFile settings(settingsPath(dir));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(INITIAL_SETTINGS) != INITIAL_SETTINGS.size())
        qFatal("cannot write %s", qPrintable(settings.fileName()));
    settings.close();

    // The same random start gives the same sequence of kill delays.
    QRandomGenerator random(randomStart);
    Totals totals;
    Reported done;
    int failures = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setReadChannel(QProcess::StandardOutput);
        // The child is this program run in child mode, given the folder and the counts found on
        // disk.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), dir, QString::number(done.settings),
                     QString::number(done.lists), QString::number(done.visits), QString::number(done.bookmarks)});
        if (!child.waitForStarted(10'000))
            qFatal("cannot start the child: %s", qPrintable(child.errorString()));
        QByteArray output;
        // The parent reads until the ready line arrives, or gives up when no output comes for ten
        // seconds.
        while (!output.contains("r 0\n") && child.waitForReadyRead(10'000))
            output += child.readAllStandardOutput();
        // The parent sleeps for 0 to maxDelayMs milliseconds: with 40, bounded(40001) gives 0 to
        // 40000 microseconds.
        QThread::usleep(random.bounded(maxDelayMs * 1000 + 1));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10'000);
        // This collects the reports the child wrote before dying that had not been read yet.
        output += child.readAllStandardOutput();
        const Reported before = done;
        // ready starts as false so that it reflects only this child's output; the counts start
        // from the previous trial's state.
        done = parseReports(output, Reported{false, done.settings, done.lists, done.visits, done.bookmarks});
        ++totals.trials;
        // A process killed by SIGKILL ends with CrashExit. Any other end, or a missing ready line,
        // means the child stopped on its own.
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        if (!done.ready || !killed) {
            ++totals.crashes;
            std::fprintf(stderr, "trial %d: the child ended by itself: %s\n", trial,
                         child.readAllStandardError().constData());
        }

        QStringList problems;
        QString why;
        Found found;
        found.settings = settingsVersion(dir, done, why);
        if (found.settings < 0) {
            ++totals.tornSettings;
            problems << why;
        }
        if (!foreignLinesSurvive(dir)) {
            ++totals.lostForeignLines;
            problems << QStringLiteral("a foreign line of Settings.ini is gone");
        }
        found.lists = listVersionOnDisk(dir, done, why);
        if (found.lists < 0) {
            ++totals.tornLists;
            problems << why;
        }
        found.visits = visitsOnDisk(dir, done, why);
        if (found.visits < 0) {
            ++totals.historyFailures;
            problems << why;
        }
        found.bookmarks = bookmarksOnDisk(dir, done, why);
        if (found.bookmarks < 0) {
            ++totals.bookmarkFailures;
            problems << why;
        }
        // The value is overwritten on each trial, so the summary shows the count after the last
        // trial.
        totals.leftTemporaries = leftTemporaries(dir);
        if (!problems.isEmpty()) {
            ++failures;
            std::fprintf(stderr, "trial %d: %s\n", trial, qPrintable(problems.join(QStringLiteral("; "))));
            // Lost foreign lines alone do not stop the run, since the counts on disk are still
            // known.
            if (found.settings < 0 || found.lists < 0 || found.visits < 0 || found.bookmarks < 0)
                break; // the next trial would start from an unknown state
        }
        // The next child continues from what is on disk.
        done = Reported{false, found.settings, found.lists, found.visits, found.bookmarks};
        // These are differences from the start of the trial, so a write that was never reported
        // also counts once it has survived on disk.
        totals.settingsWrites += done.settings - before.settings;
        totals.listWrites += done.lists - before.lists;
        totals.visits += done.visits - before.visits;
        totals.bookmarks += done.bookmarks - before.bookmarks;
    }

    std::printf("trials %d (random start %u, kill within %d ms of the child's start)\n", totals.trials, randomStart,
                maxDelayMs);
    std::printf("writes survived: %lld settings, %lld block lists, %lld visits, %lld bookmarks\n",
                totals.settingsWrites, totals.listWrites, totals.visits, totals.bookmarks);
    std::printf("children that ended by themselves: %d\n", totals.crashes);
    std::printf("torn or wrong Settings.ini: %d, foreign lines lost: %d\n", totals.tornSettings,
                totals.lostForeignLines);
    std::printf("torn or wrong AdBlockURLs.txt: %d\n", totals.tornLists);
    std::printf("history that failed to open or lost a reported visit: %d\n", totals.historyFailures);
    std::printf("bookmarks that failed to open, lost a reported bookmark or a place: %d\n", totals.bookmarkFailures);
    std::printf("temporary files left beside the data files: %d\n", totals.leftTemporaries);
    if (keep)
        std::printf("folder kept: %s\n", qPrintable(dir));
    // The exit status is non-zero if any trial failed or any child ended by itself.
    return failures == 0 && totals.crashes == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode takes exactly six arguments after the program name, as runTrials passes them.
    if (args.size() == 7 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3].toLongLong(), args[4].toLongLong(), args[5].toLongLong(),
                        args[6].toLongLong());

    int trials = 1000;
    // Without --random-start each run draws a fresh start. The summary prints it, so the run can
    // be repeated.
    quint32 randomStart = QRandomGenerator::global()->generate();
    int maxDelayMs = 40;
    bool keep = false;
    // Any argument that is not a known flag, including a flag whose value is missing, is read as
    // the trial count.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--random-start") && i + 1 < args.size())
            randomStart = args[++i].toUInt();
        else if (args[i] == QLatin1String("--max-delay-ms") && i + 1 < args.size())
            maxDelayMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
        else
            trials = args[i].toInt();
    }
    return runTrials(trials, randomStart, maxDelayMs, keep);
}
