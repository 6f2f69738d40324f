// The history at the size of years of browsing: 100,000 addresses and
// 1,000,000 visits (from a fixed random start; titles and addresses made from the hosts of the
// recorded request URLs when they are present). Measures the address box's
// suggest() for 1 to 4 typed letters, each query timed alone (median and
// 95th percentile), the start page's most visited list, the first page of
// edge://history and one recorded visit, plus the file's size.
#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"
#include "support/HistoryFill.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace historyfill;

constexpr int QUERIES_PER_LENGTH = 300;
constexpr int SUGGESTIONS = 10;

struct History
{
    QTemporaryDir dir;
    std::unique_ptr<HistoryStore> store;
    std::vector<Address> addresses;
};

History &history()
{
    static History h = [] {
        History made;
        fill(made.dir.path());
        made.store = std::make_unique<HistoryStore>(made.dir.path());
        QRandomGenerator random(RANDOM_START);
        made.addresses = makeAddresses(random);
        return made;
    }();
    return h;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// What a user types: the first letters of a site's name or of a word of a
// page's title they saw before.
std::vector<QString> typedTexts(int letters)
{
    QRandomGenerator random(RANDOM_START + letters);
    const std::vector<Address> &addresses = history().addresses;
    std::vector<QString> texts;
    while (int(texts.size()) < QUERIES_PER_LENGTH) {
        const Address &a = addresses[random.bounded(int(addresses.size()))];
        const QStringList words = random.bounded(2) ? QUrl(a.url).host().split(QLatin1Char('.'))
                                                    : a.title.split(QLatin1Char(' '));
        const QString word = words[random.bounded(int(words.size()))];
        if (word.size() >= letters && word != QLatin1String("www") && word != QLatin1String("-"))
            texts.push_back(word.left(letters));
    }
    return texts;
}

template <typename F>
double millisecondsOf(F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Suggest(benchmark::State &state)
{
    const int letters = int(state.range(0));
    HistoryStore &store = *history().store;
    const std::vector<QString> texts = typedTexts(letters);
    std::vector<double> times;
    std::size_t found = 0;
    for (auto _ : state) {
        for (const QString &text : texts) {
            times.push_back(millisecondsOf([&] {
                const QList<HistoryMatch> matches = store.suggest(text, SUGGESTIONS);
                found += std::size_t(matches.size());
                benchmark::DoNotOptimize(matches);
            }));
        }
    }
    if (qEnvironmentVariableIsSet("TARVOLO_BENCH_SLOWEST")) {
        const auto slowest = std::max_element(times.begin(), times.end()) - times.begin();
        qInfo("slowest: \"%s\"", qPrintable(texts[std::size_t(slowest) % texts.size()]));
    }
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["max_ms"] = percentile(times, 1.0);
    state.counters["matches_per_query"] = double(found) / double(times.size());
}
BENCHMARK(BM_Suggest)->DenseRange(1, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartPageMostVisited(benchmark::State &state)
{
    HistoryStore &store = *history().store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.mostVisited(8, [](const QString &url) { return url.startsWith("edge:"); }));
}
BENCHMARK(BM_StartPageMostVisited)->Unit(benchmark::kMillisecond);

void BM_HistoryPage(benchmark::State &state)
{
    HistoryStore &store = *history().store;
    const QString text = state.range(0) ? QStringLiteral("kalo") : QString();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.visits(text, std::nullopt, 200));
}
BENCHMARK(BM_HistoryPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecordVisit(benchmark::State &state)
{
    HistoryStore &store = *history().store;
    const std::vector<Address> &addresses = history().addresses;
    QRandomGenerator random(RANDOM_START);
    for (auto _ : state) {
        const Address &a = addresses[random.bounded(int(addresses.size()))];
        if (!store.record(a.url, a.title, QDateTime::currentDateTime()))
            state.SkipWithError(qPrintable(store.errorString()));
    }
    state.counters["file_MB"]
        = double(QFileInfo(store.filePath()).size() + QFileInfo(store.filePath() + "-wal").size()) / (1 << 20);
}
BENCHMARK(BM_RecordVisit)->Unit(benchmark::kMicrosecond);

// The opt-in page texts: 1,000 pages of 1,500 words each (about 10 KB of
// text, an article's length) kept for addresses of the history; the file's
// growth, its log emptied into it, is the disk they take.
void BM_PageTexts(benchmark::State &state)
{
    const QString folder = history().dir.path();
    const std::vector<Address> &addresses = history().addresses;
    QRandomGenerator random(RANDOM_START);
    std::vector<QString> vocabulary;
    for (int i = 0; i < 20'000; ++i)
        vocabulary.push_back(madeUpWord(random));
    const auto fileBytes = [&] {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("measure"));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return QFileInfo(folder + QLatin1Char('/') + HistoryStore::FILE_NAME).size();
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("measure"));
        db.setDatabaseName(folder + QLatin1Char('/') + HistoryStore::FILE_NAME);
        db.open();
    }
    PageTextIndex texts(*history().store);
    for (auto _ : state) {
        const qint64 before = fileBytes();
        qint64 characters = 0;
        std::vector<double> times;
        for (int page = 0; page < 1000; ++page) {
            QString text;
            for (int w = 0; w < 1500; ++w) // common words more often, as in prose
                text += vocabulary[std::size_t(std::pow(random.generateDouble(), 2.0) * double(vocabulary.size()))]
                        + QLatin1Char(' ');
            characters += text.size();
            times.push_back(millisecondsOf([&] { texts.remember(addresses[std::size_t(page) * 97].url, text); }));
        }
        state.counters["MB_per_1000_pages"] = double(fileBytes() - before) / (1 << 20);
        state.counters["text_MB"] = double(characters) / (1 << 20);
        state.counters["remember_median_ms"] = percentile(times, 0.5);
        std::vector<double> finds;
        for (int i = 0; i < 100; ++i) {
            const QString word = vocabulary[std::size_t(random.bounded(int(vocabulary.size())))];
            finds.push_back(millisecondsOf([&] { benchmark::DoNotOptimize(texts.find(word, 10)); }));
        }
        state.counters["find_median_ms"] = percentile(finds, 0.5);
        state.counters["find_p95_ms"] = percentile(finds, 0.95);
    }
}
BENCHMARK(BM_PageTexts)->Iterations(1)->Unit(benchmark::kMillisecond);

// Last, since it changes the history: the visits of the oldest day go, on
// a store of its own as on the expiry's worker thread. A recording on the
// main thread waits at most for one step (100 visits).
void BM_ExpireOldestDay(benchmark::State &state)
{
    const QString folder = history().dir.path();
    for (auto _ : state) {
        HistoryStore expiry(folder);
        qint64 expired = 0;
        const double ms = millisecondsOf([&] { expired = expiry.expireVisitsBefore(QDateTime::currentDateTime().addDays(-89)); });
        state.counters["visits"] = double(expired);
        state.counters["ms_per_100_visits"] = expired > 0 ? ms * 100.0 / double(expired) : 0;
    }
}
BENCHMARK(BM_ExpireOldestDay)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
