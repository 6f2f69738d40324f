#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

// Only ASCII blanks count: a no-break space inside a value is data.
QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

QByteArray chopTrailingBlanks(QByteArray bytes)
{
    while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\t'))
        bytes.chop(1);
    return bytes;
}

QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Only ASCII digits: other scripts' digits are not numbers in this file.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString cutToMaxLength(QString value)
{
    if (value.size() <= IniFile::MaxValueLength)
        return value;
    qsizetype cut = IniFile::MaxValueLength;
    // Never leave half of a surrogate pair at the end.
    if (value[cut - 1].isHighSurrogate())
        --cut;
    value.truncate(cut);
    return value;
}

} // namespace

IniWriteError::IniWriteError(const QString &path, const QString &reason)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString())
    , m_message(QStringLiteral("Unable to write to %1").arg(path))
    , m_path(path)
    , m_reason(reason)
{
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    reload();
}

void IniFile::reload()
{
    QFile file(m_path);
    // An unreadable file reads like a missing one: every key gives its default.
    if (file.open(QIODevice::ReadOnly))
        m_doc = parse(file.readAll());
    else
        m_doc = parse({});
}

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const std::optional<qsizetype> index = findKey(m_doc, section, key);
    if (!index)
        return defaultValue;
    return cutToMaxLength(m_doc.lines[*index].value);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const std::optional<qsizetype> index = findKey(m_doc, section, key);
    if (!index)
        return defaultValue;
    return parseInteger(cutToMaxLength(m_doc.lines[*index].value)).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    validateForWrite(section, key, value);
    Document doc = parse(loadForWrite());
    setValue(doc, section, key, value);
    QString error;
    if (!writeFileAtomically(m_path, serialize(doc), &error))
        throw IniWriteError(m_path, error);
    m_doc = std::move(doc);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<int> IniFile::parseInteger(QStringView text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    const bool hex = text.size() - pos > 2 && text[pos] == u'0'
        && (text[pos + 1] == u'x' || text[pos + 1] == u'X');
    if (hex)
        pos += 2;
    if (pos >= text.size())
        return std::nullopt;

    const int base = hex ? 16 : 10;
    // Hexadecimal spells the 32-bit pattern (0xFFFFFFFF is -1); decimal must fit.
    const qint64 limit = hex ? qint64(std::numeric_limits<quint32>::max())
                             : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    if (hex) {
        const int pattern = int(quint32(magnitude));
        return negative ? int(0u - quint32(pattern)) : pattern;
    }
    return negative ? int(-magnitude) : int(magnitude);
}

IniFile::Document IniFile::parse(const QByteArray &bytes)
{
    Document doc;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', pos);
        const qsizetype end = newline < 0 ? bytes.size() : newline;
        QByteArray body = bytes.sliced(pos, end - pos);
        QByteArray terminator;
        if (newline >= 0) {
            terminator = "\n";
            if (body.endsWith('\r')) {
                body.chop(1);
                terminator = "\r\n";
            }
        }
        doc.lines.append(parseLine(std::move(body), std::move(terminator), doc.lines.isEmpty()));
        pos = end + 1;
    }
    doc.lineBreak = !doc.lines.isEmpty() && !doc.lines.first().terminator.isEmpty()
        ? doc.lines.first().terminator
        : QByteArray("\n");
    return doc;
}

IniFile::Line IniFile::parseLine(QByteArray body, QByteArray terminator, bool firstLine)
{
    Line line;
    line.body = std::move(body);
    line.terminator = std::move(terminator);

    QString text = decodeLine(line.body);
    // Editors on the other platform like to start a file with a byte order mark.
    if (firstLine && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString trimmed = trimBlanks(text);

    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = trimBlanks(QStringView(trimmed).sliced(1, close - 1));
        }
        return line;
    }
    if (trimmed.startsWith(u';'))
        return line;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return line;
    line.name = trimBlanks(QStringView(trimmed).first(equals));
    if (line.name.isEmpty())
        return line;
    line.kind = LineKind::Key;
    line.value = trimBlanks(QStringView(trimmed).sliced(equals + 1));
    return line;
}

QByteArray IniFile::serialize(const Document &doc)
{
    QByteArray bytes;
    for (const Line &line : doc.lines) {
        bytes += line.body;
        bytes += line.terminator;
    }
    return bytes;
}

// A file may repeat a section; its keys are looked for in every copy, the
// first one found wins, and a write changes exactly the line a read returns.
std::optional<qsizetype> IniFile::findKey(
    const Document &doc, const QString &askedSection, const QString &askedKey)
{
    // Names in the file are trimmed, so the asked-for ones are too: a name
    // given with blanks finds the line a write of it made.
    const QString section = trimBlanks(askedSection);
    const QString key = trimBlanks(askedKey);
    bool inSection = false;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line &line = doc.lines[i];
        if (line.kind == LineKind::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == LineKind::Key && sameName(line.name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> IniFile::findSection(const Document &doc, const QString &askedSection)
{
    const QString section = trimBlanks(askedSection);
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Line &line = doc.lines[i];
        if (line.kind == LineKind::Section && sameName(line.name, section))
            return i;
    }
    return std::nullopt;
}

void IniFile::setValue(
    Document &doc, const QString &section, const QString &key, const QString &value)
{
    if (const std::optional<qsizetype> index = findKey(doc, section, key)) {
        // Keep the key exactly as the file spells it, indentation included.
        Line &line = doc.lines[*index];
        const QByteArray keyPart = chopTrailingBlanks(line.body.first(line.body.indexOf('=')));
        line = parseLine(keyPart + '=' + value.toUtf8(), line.terminator, *index == 0);
        return;
    }

    auto terminateLine = [&doc](qsizetype index) {
        if (index >= 0 && doc.lines[index].terminator.isEmpty())
            doc.lines[index].terminator = doc.lineBreak;
    };
    const QByteArray keyLine = key.toUtf8() + '=' + value.toUtf8();

    if (const std::optional<qsizetype> header = findSection(doc, section)) {
        // New keys go after the section's last non-blank line, so the blank
        // line that separates it from the next section stays where it is.
        qsizetype last = *header;
        for (qsizetype i = *header + 1;
             i < doc.lines.size() && doc.lines[i].kind != LineKind::Section; ++i) {
            if (!trimBlanks(decodeLine(doc.lines[i].body)).isEmpty())
                last = i;
        }
        terminateLine(last);
        doc.lines.insert(last + 1, parseLine(keyLine, doc.lineBreak, false));
        return;
    }

    terminateLine(doc.lines.size() - 1);
    const bool first = doc.lines.isEmpty();
    doc.lines.append(parseLine('[' + section.toUtf8() + ']', doc.lineBreak, first));
    doc.lines.append(parseLine(keyLine, doc.lineBreak, false));
}

QByteArray IniFile::loadForWrite() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    // Never replace a file whose contents we could not see: that would drop
    // every line of it.
    if (!file.open(QIODevice::ReadOnly))
        throw IniWriteError(m_path, file.errorString());
    return file.readAll();
}

// Names and values are written into a line-based format; a line break or a
// bracket in the wrong place would split one setting into several, so such
// input is refused instead of written.
void IniFile::validateForWrite(
    const QString &section, const QString &key, const QString &value) const
{
    const QString trimmedSection = trimBlanks(section);
    const QString trimmedKey = trimBlanks(key);
    if (trimmedSection.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        throw IniWriteError(m_path, QStringLiteral("invalid section name \"%1\"").arg(section));
    if (trimmedKey.isEmpty() || hasLineBreak(key) || key.contains(u'=')
        || trimmedKey.startsWith(u'[') || trimmedKey.startsWith(u';'))
        throw IniWriteError(m_path, QStringLiteral("invalid key name \"%1\"").arg(key));
    if (hasLineBreak(value))
        throw IniWriteError(m_path, QStringLiteral("value of \"%1\" holds a line break").arg(key));
}
