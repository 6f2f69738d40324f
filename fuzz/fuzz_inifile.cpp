// The INI reader and writer: any file reads without harm, and a write of one
// key changes that key's line (or adds it) while every other line keeps its
// bytes and its value.
#include "FuzzInput.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// The name includes the process id, so fuzz jobs running side by side never share a file; it is
// built once per process.
QString scratchPath()
{
    static const QString path = QStringLiteral("/dev/shm/tarvolo-fuzz-ini-%1.ini").arg(getpid());
    return path;
}

// Lines without their "\n" or "\r\n". A final newline adds no empty line, and an empty input gives
// no lines at all: "a\r\nb\n" gives [a, b].
QList<QByteArray> linesWithoutBreaks(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!bytes.isEmpty() && bytes.endsWith('\n'))
        lines.removeLast();
    if (bytes.isEmpty())
        lines.clear();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Every old line is still there in order; at most one was replaced.
bool oldLinesSurvive(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> oldLines = linesWithoutBreaks(before);
    const QList<QByteArray> newLines = linesWithoutBreaks(after);
    qsizetype n = 0;
    int replaced = 0;
    for (qsizetype o = 0; o < oldLines.size(); ++o) {
        // New lines are skipped as inserted only while more new lines remain than old lines still
        // to match, so the walk never runs past old lines that could still match.
        while (n < newLines.size() && newLines[n] != oldLines[o]
               && newLines.size() - n > oldLines.size() - o)
            ++n; // an inserted line
        if (n < newLines.size() && newLines[n] == oldLines[o]) {
            ++n;
            continue;
        }
        // An old line with no match counts as replaced and uses up one new line: old [a, b, c]
        // against new [a, x, c] gives one replacement and passes.
        if (++replaced > 1)
            return false;
        ++n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Four NUL-separated fields: the file's bytes, then section, key and value.
    const QList<QByteArray> fields = fuzzFields(fuzzBytes(data, size), 4);
    const QByteArray &fileBytes = fields[0];
    const QString section = QString::fromUtf8(fields[1]);
    const QString key = QString::fromUtf8(fields[2]);
    const QString value = QString::fromUtf8(fields[3]);

    const QString path = scratchPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(fileBytes);
    }

    IniFile ini(path);
    // The default marks a key that is absent.
    const QString oldValue = ini.readString(section, key, QStringLiteral("\x01missing"));
    // The result is ignored; the integer reading only has to run without harm on any text.
    ini.readInteger(section, key, 7);
    // Values of other keys must not move: pick a fixed probe.
    const QString probeBefore = ini.readString(QStringLiteral("Probe"), QStringLiteral("Key"),
                                               QStringLiteral("\x01missing"));
    bool written = true;
    try {
        ini.writeString(section, key, value);
    } catch (const IniWriteError &) {
        // A refused write must leave the file's bytes untouched, as checked below.
        written = false;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fuzzFail("file gone after a write");
    const QByteArray after = file.readAll();
    if (!written) {
        FUZZ_CHECK(after == fileBytes, QStringLiteral("a refused write changed the file"));
        return 0;
    }
    // Percent encoding keeps binary bytes readable in the report.
    FUZZ_CHECK(oldLinesSurvive(fileBytes, after), QString::fromLatin1(after.toPercentEncoding()));

    IniFile reread(path);
    const QString got = reread.readString(section, key, QStringLiteral("\x01missing"));
    // Blanks trim as ASCII only; compare on the trimmed text of the value.
    QString trimmedValue = value;
    // Only these four ASCII blanks are trimmed, so other Unicode spaces stay part of the expected
    // value.
    while (!trimmedValue.isEmpty() && QStringLiteral(" \t\v\f").contains(trimmedValue.back()))
        trimmedValue.chop(1);
    while (!trimmedValue.isEmpty() && QStringLiteral(" \t\v\f").contains(trimmedValue.front()))
        trimmedValue.remove(0, 1);
    // Values longer than MaxValueLength are not checked for a round trip.
    if (trimmedValue.size() <= IniFile::MaxValueLength)
        FUZZ_CHECK(got == trimmedValue, QStringLiteral("wrote [%1] %2=%3, read %4 (was %5)")
                                            .arg(section, key, value, got, oldValue));
    // The probe is skipped when the write aimed at Probe/Key itself, with names compared trimmed
    // and without regard to case.
    const bool probeIsTarget = section.trimmed().compare(QStringLiteral("Probe"), Qt::CaseInsensitive) == 0
        && key.trimmed().compare(QStringLiteral("Key"), Qt::CaseInsensitive) == 0;
    if (!probeIsTarget)
        FUZZ_CHECK(reread.readString(QStringLiteral("Probe"), QStringLiteral("Key"),
                                     QStringLiteral("\x01missing")) == probeBefore,
                   QStringLiteral("another key's value changed"));
    return 0;
}
