#include "frame/TextFileLines.h"

namespace TextFileLines {

QStringList splitLines(const QString &contents)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = contents.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = contents.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << contents.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && contents.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << contents.mid(start);
    return lines;
}

QByteArray crlfText(const QString &contents)
{
    QByteArray out;
    out.reserve(contents.size() + contents.size() / 16);
    for (const QString &line : splitLines(contents)) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace TextFileLines
