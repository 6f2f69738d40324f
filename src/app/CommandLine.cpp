/*
 * Reads the process arguments as a start address or as a help, version or refusal request, and
 * builds the argument handed to a second copy; paths become file addresses without encoding.
 */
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
    // "http" anywhere counts, so "myhttpnotes.txt" is also used unchanged as an address.
    if (argument.contains(QLatin1String("http"), Qt::CaseInsensitive))
        return argument;
    return fileAddressFromPath(argument);
}

QStringList argumentsForSecondCopy(const QString &address)
{
    if (address.isEmpty())
        return {};
    // The dash test ignores leading blanks but the prefix goes before the whole text: " -x"
    // becomes "./ -x".
    if (address.trimmed().startsWith(QLatin1Char('-')))
        return {QStringLiteral("./") + address};
    return {address};
}

CommandLineRequest commandLineRequest(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // Single-dash and plain arguments are skipped, and the first "--" argument decides:
        // "--help --bad" gives Help.
        if (!argument.startsWith(QLatin1String("--")))
            continue;
        if (argument == QLatin1String("--help"))
            return {CommandLineRequest::Kind::Help, {}};
        if (argument == QLatin1String("--version"))
            return {CommandLineRequest::Kind::Version, {}};
        return {CommandLineRequest::Kind::Refuse, argument};
    }
    // Without any "--" argument the start is a plain Browse.
    return {};
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: tarvolo [ADDRESS | FILE]\n"
        "       tarvolo --help | --version\n"
        "\n"
        "Opens a window with one tab at the home page, or at ADDRESS (any text naming\n"
        "\"http\") or at FILE. When Tarvolo already runs on the same data folder, the\n"
        "address or file opens in a new tab of that window instead.\n"
        "\n"
        "  --help       show this text and end\n"
        "  --version    show the version and end\n"
        "\n"
        "Any other argument starting with \"--\" is refused; name a file that starts\n"
        "with a dash as ./-name. The data folder is the executable's folder when it is\n"
        "writable and not below /usr, otherwise $XDG_DATA_HOME/tarvolo\n"
        "(~/.local/share/tarvolo).\n"
        "See tarvolo(1).\n");
}

QString commandLineVersion()
{
    return QStringLiteral("Tarvolo " TARVOLO_VERSION "\n");
}
