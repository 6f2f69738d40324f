#include "media/MediaListFile.h"

#include "blocking/BlockListFile.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray utf16Bytes(const QString &text, bool littleEndian)
{
    QByteArray data;
    data.reserve(2 + text.size() * 2);
    data.append(littleEndian ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar unit : text) {
        const char low = char(unit.unicode() & 0xFF);
        const char high = char(unit.unicode() >> 8);
        data.append(littleEndian ? low : high);
        data.append(littleEndian ? high : low);
    }
    return data;
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

MediaListEncoding detectMediaListEncoding(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return MediaListEncoding::Utf8Mark;
    if (data.startsWith("\xFF\xFE"))
        return MediaListEncoding::Utf16LE;
    if (data.startsWith("\xFE\xFF"))
        return MediaListEncoding::Utf16BE;
    return MediaListEncoding::Plain;
}

QByteArray encodeMediaList(const QStringList &entries, MediaListEncoding encoding)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QLatin1String("\r\n");
    switch (encoding) {
    case MediaListEncoding::Utf8Mark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case MediaListEncoding::Utf16LE:
        return utf16Bytes(text, true);
    case MediaListEncoding::Utf16BE:
        return utf16Bytes(text, false);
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
