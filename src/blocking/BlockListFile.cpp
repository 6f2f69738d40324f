/*
 * Reads and writes the URL list files, one entry per line, in UTF-8, UTF-16 or Windows-1252.
 * Reading checks the file kind and size and reads in chunks. It picks the encoding from a leading
 * byte order mark, or from whether the bytes are valid UTF-8, then splits the text on CR, LF or
 * CRLF. Too many bytes or lines fail with a message before any list is built. Writing joins the
 * entries with CRLF and hands the encoded bytes to writeFileAtomically. The encoder and the
 * decoder are paired so that a U+FEFF at the start of the first entry survives a round trip.
 */
#include "blocking/BlockListFile.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Checks strict UTF-8 sequence by sequence. For example, C3 A9 gives lead bits 0x03, then
// (0x03<<6)|0x29 = 0xE9, which is at least 0x80 and so accepted. C0 80 decodes to 0, below the
// two-byte minimum, and is rejected.
bool isValidUtf8(QByteArrayView data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        char32_t codePoint;
        char32_t smallest;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off at the end of the data makes the whole buffer invalid.
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if (codePoint < smallest || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Windows-1252 for 0x80..0x9F; the undefined bytes keep their own value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(QByteArrayView data)
{
    // Each byte becomes exactly one UTF-16 unit, so the output has the same length as the input.
    QString text(data.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        out[i] = (byte >= 0x80 && byte < 0xA0) ? kWindows1252High[byte - 0x80] : char16_t(byte);
    }
    return text;
}

QString decodeUtf8(QByteArrayView data)
{
    // Keep a U+FEFF at the start: any mark has already been taken off, so
    // this one belongs to the first entry (QString::fromUtf8 would drop it).
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(data);
}

QString decodeEightBit(QByteArrayView data)
{
    // Text that is not valid UTF-8 throughout is read as Windows-1252, which decodes any byte
    // sequence.
    return isValidUtf8(data) ? decodeUtf8(data) : decodeWindows1252(data);
}

// A dangling last byte of an odd-sized file is kept as the character of
// its value rather than dropped.
QString decodeUtf16(QByteArrayView data, bool littleEndian)
{
    // Rounds up so an odd trailing byte gets a unit. Five bytes give three units: two from byte
    // pairs and one from the last byte alone.
    const qsizetype units = (data.size() + 1) / 2;
    QString text(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        out[i / 2] = littleEndian ? char16_t(bytes[i] | (bytes[i + 1] << 8))
                                  : char16_t((bytes[i] << 8) | bytes[i + 1]);
    }
    if (data.size() % 2)
        out[units - 1] = bytes[data.size() - 1];
    return text;
}

bool isLineBreak(char16_t unit)
{
    // A lone CR counts as a line break, as does a lone LF.
    return unit == u'\r' || unit == u'\n';
}

// Calls `emitLine(begin, length)` for every line of `text`.
template<typename EmitLine>
void forEachLine(QStringView text, EmitLine emitLine)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (!isLineBreak(units[i]))
            continue;
        // The line excludes its break. For "a\r\nb\n", the CR emits "a", the LF after it is
        // skipped, and "b" follows.
        emitLine(start, i - start);
        if (units[i] == u'\r' && i + 1 < size && units[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A final break adds no empty line after it, and empty text yields no lines. Two breaks in a
    // row, as in "a\n\nb", still yield an empty middle line.
    if (start < size)
        emitLine(start, size - start);
}

QByteArray encodeUtf16LittleEndianWithMark(const QString &text)
{
    QByteArray data;
    data.reserve(2 + text.size() * 2);
    // Writes the little-endian mark, which decodeListText recognises; each unit is then written
    // low byte first.
    data.append("\xFF\xFE", 2);
    for (QChar unit : text) {
        data.append(char(unit.unicode() & 0xFF));
        data.append(char(unit.unicode() >> 8));
    }
    return data;
}

QString megabytes(qint64 bytes)
{
    // Integer division rounds down, so 1.5 MiB reads as 1.
    return QString::number(bytes / (1024 * 1024));
}

QString tooLargeMessage()
{
    return QStringLiteral("The list is larger than %1 MB.").arg(megabytes(kMaxListFileBytes));
}

ListFileRead failedRead(const QString &path, const QString &reason)
{
    ListFileRead result;
    result.status = ListFileRead::Status::Failed;
    result.error = QStringLiteral("Cannot read file \"%1\". %2")
                       .arg(QDir::toNativeSeparators(path), reason);
    return result;
}

} // namespace

QString decodeListText(const QByteArray &data)
{
    // A leading mark is stripped before decoding. UTF-8-marked data is still checked for validity
    // and falls back to Windows-1252 if the check fails.
    const QByteArrayView bytes(data);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeEightBit(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes.sliced(2), true);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), false);
    return decodeEightBit(bytes);
}

qsizetype countListLines(QStringView text)
{
    qsizetype count = 0;
    forEachLine(text, [&count](qsizetype, qsizetype) { ++count; });
    return count;
}

QStringList splitListLines(QStringView text)
{
    QStringList lines;
    // Counting first lets the list reserve its exact size before the second pass copies the lines.
    lines.reserve(countListLines(text));
    forEachLine(text, [&](qsizetype start, qsizetype length) {
        lines.append(text.sliced(start, length).toString());
    });
    return lines;
}

QByteArray encodeListText(const QStringList &entries)
{
    qsizetype size = 0;
    for (const QString &entry : entries)
        size += entry.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &entry : entries) {
        text += entry;
        text += QLatin1String("\r\n");
    }
    // Text with unpaired surrogates cannot be written as UTF-8 without loss, so it is written as
    // UTF-16 instead.
    if (!text.isValidUtf16())
        return encodeUtf16LittleEndianWithMark(text);
    QByteArray data;
    // A leading U+FEFF gets a UTF-8 mark in front of it, so decodeListText strips the mark and
    // keeps the character as part of the first entry.
    if (text.startsWith(QChar(0xFEFF)))
        data = QByteArray("\xEF\xBB\xBF");
    data += text.toUtf8();
    return data;
}

bool parseListData(const QByteArray &data, QStringList &entries, QString &error)
{
    // Cleared first, so a failed parse leaves no entries behind.
    entries.clear();
    if (data.size() > kMaxListFileBytes) {
        error = tooLargeMessage();
        return false;
    }
    const QString text = decodeListText(data);
    // Lines are counted before splitting, so an over-long list is rejected without building its
    // strings.
    if (countListLines(text) > kMaxListEntries) {
        error = QStringLiteral("The list has more than %1 entries.").arg(kMaxListEntries);
        return false;
    }
    entries = splitListLines(text);
    return true;
}

ListFileRead readListFile(const QString &path)
{
    const QFileInfo info(path);
    // A path that does not exist, or that names a folder, returns the default result rather than a
    // failure.
    if (!info.exists() || info.isDir())
        return {};

    // Opening a pipe would wait for a writer, and a device may never end.
    if (!info.isFile())
        return failedRead(path, QStringLiteral("It is not a regular file."));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failedRead(path, file.errorString());
    // A reported size over the limit fails before anything is read.
    if (file.size() > kMaxListFileBytes)
        return failedRead(path, tooLargeMessage());
    // Read in pieces up to the limit: some files (under /proc, say) report
    // no size.
    QByteArray data;
    data.reserve(qsizetype(file.size()));
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    // The loop stops once the data passes the limit, at most one chunk beyond it. parseListData
    // then rejects the data as too large.
    while (data.size() <= kMaxListFileBytes) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0)
            return failedRead(path, file.errorString());
        if (got == 0)
            break;
        data.append(chunk.constData(), got);
    }

    ListFileRead result;
    // failedRead wraps the parse message. For example, an oversized file reads "Cannot read file …
    // The list is larger than N MB."
    if (!parseListData(data, result.entries, result.error))
        return failedRead(path, result.error);
    result.status = ListFileRead::Status::Loaded;
    return result;
}

bool writeListFile(const QString &path, const QStringList &entries, QString *error)
{
    // The bytes are written only through writeFileAtomically, which reports any failure through
    // `error`.
    return writeFileAtomically(path, encodeListText(entries), error);
}
