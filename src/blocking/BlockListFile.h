#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The format of "AdBlockURLs.txt" and "AdBlockWhitelistURLs.txt" (and of the
// block list offered for download): plain text, one entry per line, every
// line taken exactly as written.
//
// Reading: a line ends at CR LF, a lone LF or a lone CR; a line break at the
// very end adds no empty entry. A UTF-8, UTF-16 LE or UTF-16 BE byte-order
// mark selects that encoding and is dropped. Text without a mark is UTF-8 when
// it is valid UTF-8; otherwise it is taken as Windows-1252 (the 8-bit code
// page such lists are usually saved in elsewhere), with the five bytes that
// code page leaves undefined read as the control characters of the same
// value, so every byte becomes exactly one character and nothing is lost.
//
// Writing: every entry followed by CR LF, as UTF-8 without a mark. A mark is
// written only when the first entry itself starts with U+FEFF (else reading
// would take it for the mark), and a list holding unpaired surrogates, which
// UTF-8 cannot carry, is written as UTF-16 LE with its mark. Either way the
// reader gives back the same entries. An entry that contains a line break
// cannot be kept as one line and reads back as several.

// Limits that keep a hostile file from exhausting memory: real lists are a few
// megabytes with a few hundred thousand entries at most.
inline constexpr qint64 kMaxListFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxListEntries = 4'000'000;

QString decodeListText(const QByteArray &data);
qsizetype countListLines(QStringView text);
QStringList splitListLines(QStringView text);
QByteArray encodeListText(const QStringList &entries);

// Decodes and splits list data read from a file or downloaded; false with a
// message when the data is beyond the limits above.
bool parseListData(const QByteArray &data, QStringList &entries, QString &error);

struct ListFileRead
{
    enum class Status { Loaded, Missing, Failed };
    Status status = Status::Missing;
    QStringList entries;
    QString error; // for Failed: what went wrong, with the system's own text
};

// A path where nothing, or only a folder, exists counts as Missing. Anything
// else that is not a regular file (a pipe, a socket, a device) is refused
// unopened.
ListFileRead readListFile(const QString &path);

// Replaces the file atomically; on failure the old file is untouched and
// `error` receives the system's text.
bool writeListFile(const QString &path, const QStringList &entries, QString *error = nullptr);
