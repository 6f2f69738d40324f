#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Media list files: one entry per line, every line (the last included) ended
// by CR LF, nothing else. Reading takes a UTF-8 or UTF-16 byte-order mark as
// the file's encoding; without one the text is the system's 8-bit encoding
// (UTF-8 here; bytes that are not UTF-8 are taken as Windows-1252 so nothing
// is lost). Lines end at CR, LF or CR LF; a final line end adds no entry, an
// empty line inside the file is an empty entry.
enum class MediaListEncoding { Plain, Utf8Mark, Utf16LE, Utf16BE };

MediaListEncoding detectMediaListEncoding(const QByteArray &data);
QByteArray encodeMediaList(const QStringList &entries, MediaListEncoding encoding);

struct MediaListRead
{
    bool ok = false;
    QStringList entries;
    MediaListEncoding encoding = MediaListEncoding::Plain;
    QString error; // with the system's own text
};

MediaListRead readMediaListFile(const QString &path);
// Replaces the file as a whole; on failure the old file is untouched and
// `error` says why.
bool writeMediaListFile(const QString &path, const QStringList &entries,
                        MediaListEncoding encoding, QString *error = nullptr);
