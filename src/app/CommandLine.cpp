#include "app/CommandLine.h"

#include <QFileInfo>

QString fileAddressFromPath(const QString &path)
{
    QString absolute = path;
    if (!absolute.startsWith(QLatin1Char('/')))
        absolute = QFileInfo(path).absoluteFilePath();
    return QStringLiteral("file://") + absolute;
}

QString startAddressFromArguments(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.first().isEmpty())
        return {};
    const QString &argument = arguments.first();
    if (argument.contains(QLatin1String("http"), Qt::CaseInsensitive))
        return argument;
    return fileAddressFromPath(argument);
}

QStringList argumentsForSecondCopy(const QString &address)
{
    if (address.isEmpty())
        return {};
    if (address.trimmed().startsWith(QLatin1Char('-')))
        return {QStringLiteral("./") + address};
    return {address};
}
