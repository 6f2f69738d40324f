#include "app/SessionRecord.h"

#include "platform/ExecutableDir.h"

#include <QDir>

namespace SessionRecord {

namespace {
const QByteArray HEADER = "Tarvolo open tabs 1";
const QByteArray END = "end";
} // namespace

QString recordPath()
{
    return QDir(pathInDataDir(QStringLiteral("Tarvolo Cache")))
        .filePath(QStringLiteral("Open Tabs"));
}

QByteArray recordText(const QStringList &addresses)
{
    QByteArray text = HEADER + '\n';
    for (const QString &address : addresses)
        text += address.toUtf8() + '\n';
    return text + END + '\n';
}

std::optional<QStringList> parseRecord(const QByteArray &text)
{
    if (!text.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = text.chopped(1).split('\n');
    if (lines.size() < 2 || lines.first() != HEADER || lines.last() != END)
        return std::nullopt;
    QStringList addresses;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i].isEmpty())
            return std::nullopt;
        addresses << QString::fromUtf8(lines[i]);
    }
    return addresses;
}

} // namespace SessionRecord
