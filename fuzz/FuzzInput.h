#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets: the raw input split into fields, and a
// failed check that stops the run so libFuzzer keeps the input.

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Fields separated by NUL bytes; missing fields are empty.
inline QList<QByteArray> fuzzFields(const QByteArray &bytes, int count)
{
    QList<QByteArray> fields = bytes.split('\0');
    while (fields.size() < count)
        fields.append(QByteArray());
    return fields;
}

// The bytes as UTF-16 code units, so lone surrogates and every other unit
// reach the code under test.
inline QString fuzzUtf16(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

[[noreturn]] inline void fuzzFail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFail(#condition, detail);                                                          \
    } while (false)
