// The address box's suggestions: the time from a keystroke's text to the
// rows, for the core alone (matching, ranking, bold ranges, completion) over
// sources of the sizes a long-used browser has, and for the history store's
// ranked search that the history source asks on the lookup's thread
// (HistoryStore::suggest).
#include "storage/HistoryStore.h"
#include "suggest/AddressSuggestions.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const char *const kUrlPath = TARVOLO_SHARED_DATA_DIR "/request-urls.txt";
const QString PREFIX = QStringLiteral("https://search.example/#gsc.tab=0&gsc.sort=&gsc.q=");
const QStringList TYPED{QStringLiteral("go"), QStringLiteral("goo"), QStringLiteral("cdn"),
                        QStringLiteral("ana js"), QStringLiteral("www.f"), QStringLiteral("zq")};

const QStringList &recordedUrls()
{
    static const QStringList urls = [] {
        QStringList read;
        QFile file(QString::fromUtf8(kUrlPath));
        if (file.open(QIODevice::ReadOnly))
            while (!file.atEnd())
                read << QString::fromUtf8(file.readLine()).trimmed();
        read.removeAll(QString());
        return read;
    }();
    return urls;
}

// A candidate per recorded address, titled after its host.
QList<SuggestionCandidate> candidates(qsizetype from, qsizetype count)
{
    QList<SuggestionCandidate> list;
    const QStringList &urls = recordedUrls();
    for (qsizetype i = 0; i < count && !urls.isEmpty(); ++i) {
        const QString &url = urls[(from + i) % urls.size()];
        list.append({url, QStringLiteral("Welcome to ") + QUrl(url).host(), quint32(i + 1), int(i)});
    }
    return list;
}

// History as the store hands it (its best 40 of the word), 2,000
// bookmarks handed over whole, 50 open tabs and 25 closed ones.
void BM_SuggestCore(benchmark::State &state)
{
    const QList<SuggestionCandidate> history = candidates(0, 8000);
    const QList<SuggestionCandidate> bookmarks = candidates(1000, 2000);
    const QList<SuggestionCandidate> open = candidates(3000, 50);
    const QList<SuggestionCandidate> closed = candidates(4000, 25);
    SuggestionSources sources;
    sources.history = [&](const QString &word, int limit) {
        QList<SuggestionCandidate> found;
        for (const SuggestionCandidate &c : history)
            if (found.size() < limit && c.url.contains(word, Qt::CaseInsensitive))
                found << c;
        return found;
    };
    sources.bookmarks = [&](const QString &) { return bookmarks; };
    sources.openTabs = [&] { return open; };
    sources.closedTabs = [&] { return closed; };
    const AddressSuggestions suggestions(sources, PREFIX, SearchKeywords());
    qsizetype i = 0;
    for (auto _ : state) {
        const QString &typed = TYPED[i++ % TYPED.size()];
        benchmark::DoNotOptimize(suggestions.suggest(typed, typed.left(typed.size() - 1)));
    }
}
BENCHMARK(BM_SuggestCore)->Unit(benchmark::kMicrosecond);

// The store's ranked search for a two-letter word over a history of N visits,
// as the lookup asks it.
void BM_HistoryWordSearch(benchmark::State &state)
{
    QTemporaryDir folder;
    HistoryStore store(folder.path());
    const QStringList &urls = recordedUrls();
    const QDateTime start = QDateTime::currentDateTime().addDays(-60);
    for (qsizetype i = 0; i < state.range(0); ++i)
        store.record(urls[i % urls.size()], QStringLiteral("Page %1").arg(i), start.addSecs(i * 30));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.suggest(QStringLiteral("go"), AddressSuggestions::HISTORY_LIMIT));
    state.counters["visits"] = double(state.range(0));
}
BENCHMARK(BM_HistoryWordSearch)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
