#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A write to an INI file that did not happen. what() and message() are the
// text the user sees, "Unable to write to <path>"; reason() carries the
// system's own explanation for the debugger and the curious.
class IniWriteError : public std::runtime_error
{
public:
    explicit IniWriteError(const QString &path, const QString &reason = {});

    QString message() const { return m_message; }
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_message;
    QString m_path;
    QString m_reason;
};

// A Windows-style private-profile INI file: "[section]" lines open sections,
// "key=value" lines hold values. Section and key names match without regard
// to case; blanks around names and values are ignored. Lines starting with ';'
// are comments.
//
// Reads work on the file as it was when the object was made (or at the last
// reload() or write), so the start-up code can read every key from one pass
// over the file. Every write re-reads the file from disk, changes or adds the
// one line of its key and replaces the file atomically: all other lines,
// foreign keys, sections, comments and line endings keep their exact bytes.
//
// Encoding: each line is taken as UTF-8 when it is valid UTF-8 and as Latin-1
// otherwise, so no byte of a foreign file is ever lost or altered. Lines we
// write are UTF-8, the platform's 8-bit code page; a file we create uses "\n"
// line breaks, an existing file keeps the break style of its first line.
class IniFile
{
public:
    static constexpr qsizetype MaxValueLength = 2047;

    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    void reload();

    // Missing file, section or key gives the default. A present key with an
    // empty value reads as "". Values are cut to MaxValueLength characters.
    QString readString(
        const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal or "0x" hexadecimal with an optional sign; a missing, empty or
    // non-integer value ("100%", "true") gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer: any non-zero value is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each throws IniWriteError when the file cannot be written; the file on
    // disk is then unchanged.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // The integer rule used by readInteger, exposed for the callers that
    // parse values the same way.
    static std::optional<int> parseInteger(QStringView text);

private:
    enum class LineKind { Other, Section, Key };

    struct Line
    {
        QByteArray body; // the line's bytes without its terminator
        QByteArray terminator; // "\r\n", "\n" or empty for a last unterminated line
        LineKind kind = LineKind::Other;
        QString name; // section or key name, trimmed
        QString value; // key value, trimmed
    };

    struct Document
    {
        QList<Line> lines;
        QByteArray lineBreak; // used for lines we add
    };

    static Document parse(const QByteArray &bytes);
    static Line parseLine(QByteArray body, QByteArray terminator, bool firstLine);
    static QByteArray serialize(const Document &doc);
    static std::optional<qsizetype> findKey(
        const Document &doc, const QString &section, const QString &key);
    static std::optional<qsizetype> findSection(const Document &doc, const QString &section);
    static void setValue(
        Document &doc, const QString &section, const QString &key, const QString &value);

    QByteArray loadForWrite() const;
    void validateForWrite(const QString &section, const QString &key, const QString &value) const;

    QString m_path;
    Document m_doc;
};
