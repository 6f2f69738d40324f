#include "media/MediaListFile.h"

#include "blocking/BlockListFile.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringEncoder>

namespace {

// The text with the byte-order mark of its encoding in front.
QByteArray withMark(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

MediaListEncoding detectMediaListEncoding(const QByteArray &data)
{
    // Only a byte-order mark tells; a file without one is UTF-8.
    switch (QStringConverter::encodingForData(data).value_or(QStringConverter::System)) {
    case QStringConverter::Utf8: return MediaListEncoding::Utf8Mark;
    case QStringConverter::Utf16LE: return MediaListEncoding::Utf16LE;
    case QStringConverter::Utf16BE: return MediaListEncoding::Utf16BE;
    default: return MediaListEncoding::Plain;
    }
}

QByteArray encodeMediaList(const QStringList &entries, MediaListEncoding encoding)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QLatin1String("\r\n");
    switch (encoding) {
    case MediaListEncoding::Utf8Mark:
        return withMark(text, QStringConverter::Utf8);
    case MediaListEncoding::Utf16LE:
        return withMark(text, QStringConverter::Utf16LE);
    case MediaListEncoding::Utf16BE:
        return withMark(text, QStringConverter::Utf16BE);
    case MediaListEncoding::Plain:
        break;
    }
    return text.toUtf8();
}

MediaListRead readMediaListFile(const QString &path)
{
    MediaListRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.error = cannotOpen(path, QStringLiteral("The file does not exist."));
        return result;
    }
    // A pipe or a device could keep the window waiting for ever.
    if (!info.isFile()) {
        result.error = cannotOpen(path, QStringLiteral("It is not a regular file."));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = cannotOpen(path, file.errorString());
        return result;
    }
    if (file.size() > kMaxListFileBytes) {
        result.error = cannotOpen(path, QStringLiteral("The file is too large for a media list."));
        return result;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = cannotOpen(path, file.errorString());
        return result;
    }
    QString error;
    if (!parseListData(data, result.entries, error)) {
        result.error = cannotOpen(path, error);
        return result;
    }
    result.encoding = detectMediaListEncoding(data);
    result.ok = true;
    return result;
}

bool writeMediaListFile(const QString &path, const QStringList &entries,
                        MediaListEncoding encoding, QString *error)
{
    QString reason;
    if (writeFileAtomically(path, encodeMediaList(entries, encoding), &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason);
    return false;
}
