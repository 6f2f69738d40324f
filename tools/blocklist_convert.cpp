// Build-time tool: turns Adblock-style filter lists into the browser's default
// block list of plain fragments, and writes the empty default whitelist.
//   blocklist_convert <block list out> <whitelist out> <filter list>...
// A filter list that does not exist is skipped with a warning, so a machine
// without the lists still builds (its default block list is then empty).
#include "blocking/BlockListFile.h"
#include "blocking/FilterRuleConversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: blocklist_convert <block list out> <whitelist out> <filter list>...\n");
        return 2;
    }
    QStringList lines;
    for (const QString &input : args.mid(2)) {
        if (!QFileInfo::exists(input)) {
            std::fprintf(stderr, "blocklist_convert: warning: %s is missing, skipped\n", qPrintable(input));
            continue;
        }
        QFile file(input);
        QStringList entries;
        QString error;
        if (!file.open(QIODevice::ReadOnly) || !parseListData(file.readAll(), entries, error)) {
            std::fprintf(stderr, "blocklist_convert: cannot read %s: %s\n", qPrintable(input),
                         qPrintable(error.isEmpty() ? file.errorString() : error));
            return 1;
        }
        lines += entries;
    }
    const QStringList fragments = FilterRuleConversion::plainFragmentsOf(lines);
    QString error;
    if (!writeListFile(args[0], fragments, &error) || !writeListFile(args[1], {}, &error)) {
        std::fprintf(stderr, "blocklist_convert: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("blocklist_convert: %lld fragments from %lld lines\n", qlonglong(fragments.size()),
                qlonglong(lines.size()));
    return 0;
}
