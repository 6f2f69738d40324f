// The default block list a new install starts with: how many fragments it
// holds, how long start-up takes to load and prepare it from its file, and
// which share of the recorded request URLs it refuses.
#include "blocking/BlockListFile.h"
#include "blocking/DefaultLists.h"
#include "blocking/FragmentList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList list = defaultBlockList();
    std::printf("default block list: %lld fragments\n", qlonglong(list.size()));
    if (list.isEmpty())
        return 1;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AdBlockURLs.txt"));
    if (!writeListFile(path, list))
        return 1;
    // The shared 133k-entry list is timed alongside, as a yardstick on a busy host.
    const QString reference = QStringLiteral(TARVOLO_SHARED_DATA_DIR "/blocklist-fragments.txt");
    for (const QString &file : {path, reference}) {
        std::vector<double> loadMs;
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer timer;
            timer.start();
            const ListFileRead read = readListFile(file);
            const FragmentList prepared(read.entries);
            loadMs.push_back(timer.nsecsElapsed() / 1e6);
            if (read.status != ListFileRead::Status::Loaded)
                break;
        }
        std::sort(loadMs.begin(), loadMs.end());
        std::printf("load and prepare %s: %.1f ms median of %zu (%.1f-%.1f ms)\n",
                    qPrintable(QFileInfo(file).fileName()), loadMs[loadMs.size() / 2], loadMs.size(),
                    loadMs.front(), loadMs.back());
    }

    const ListFileRead urls = readListFile(QStringLiteral(TARVOLO_SHARED_DATA_DIR "/request-urls.txt"));
    if (urls.status != ListFileRead::Status::Loaded) {
        std::printf("request-urls.txt not found\n");
        return 0;
    }
    const FragmentList prepared(list);
    qsizetype total = 0, refused = 0;
    for (const QString &url : urls.entries) {
        if (url.isEmpty())
            continue;
        ++total;
        refused += prepared.matches(url) ? 1 : 0;
    }
    std::printf("request-urls.txt: %lld of %lld refused (%.1f %%)\n", qlonglong(refused),
                qlonglong(total), 100.0 * refused / total);
    return 0;
}
