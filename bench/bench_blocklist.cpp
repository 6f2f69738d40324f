// Block-list matching with a real list of 133k fragments and 8k recorded
// request URLs: time per URL of the prepared matcher and of the plain scan,
// time to load and prepare the list, and the memory the prepared list takes.
#include "blocking/AdBlockLists.h"
#include "blocking/BlockListFile.h"
#include "blocking/FragmentList.h"
#include "blocking/PlainScan.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

const QString kListPath = QStringLiteral(TARVOLO_SHARED_DATA_DIR "/blocklist-fragments.txt");
const QString kUrlPath = QStringLiteral(TARVOLO_SHARED_DATA_DIR "/request-urls.txt");

// Every 83rd URL: about a hundred, enough for a median of the plain scan,
// which takes milliseconds per URL.
constexpr int kPlainSampleStep = 83;

struct Data
{
    QStringList list;
    QStringList urls;
    std::optional<FragmentList> prepared;
};

const Data *data()
{
    static const std::optional<Data> loaded = []() -> std::optional<Data> {
        const ListFileRead list = readListFile(kListPath);
        const ListFileRead urls = readListFile(kUrlPath);
        if (list.status != ListFileRead::Status::Loaded
            || urls.status != ListFileRead::Status::Loaded)
            return std::nullopt;
        Data d{list.entries, {}, std::nullopt};
        for (const QString &url : urls.entries) {
            if (!url.isEmpty())
                d.urls.append(url);
        }
        d.prepared.emplace(d.list);
        return d;
    }();
    return loaded ? &*loaded : nullptr;
}

bool haveData(benchmark::State &state)
{
    if (data())
        return true;
    state.SkipWithError("shared test data not found");
    return false;
}

QStringList plainSample()
{
    QStringList sample;
    for (qsizetype i = 0; i < data()->urls.size(); i += kPlainSampleStep)
        sample.append(data()->urls.at(i));
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Nanoseconds per call for each URL, each timed over `repeats` calls in a
// row (the URL's part of the matcher then sits in the cache).
template<typename Match>
std::vector<double> timePerUrl(const QStringList &urls, int repeats, Match match)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(size_t(urls.size()));
    for (const QString &url : urls) {
        const auto start = Clock::now();
        for (int r = 0; r < repeats; ++r)
            benchmark::DoNotOptimize(match(url));
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        times.push_back(elapsed.count() / repeats);
    }
    return times;
}

// Nanoseconds for each URL timed alone, one call per URL per pass over all of
// them as a page's requests would come; each URL's figure is its median over
// the passes. The clock's own cost (a few tens of nanoseconds) is included.
template<typename Match>
std::vector<double> timeEachUrlInTurn(const QStringList &urls, int passes, Match match)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> samples(size_t(urls.size()));
    for (int pass = 0; pass < passes; ++pass) {
        for (qsizetype i = 0; i < urls.size(); ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(match(urls.at(i)));
            const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
            samples[size_t(i)].push_back(elapsed.count());
        }
    }
    std::vector<double> times;
    times.reserve(samples.size());
    for (std::vector<double> &perUrl : samples)
        times.push_back(median(std::move(perUrl)));
    return times;
}

// Mean time per URL over all recorded URLs, through the main window's path.
void BM_ShouldBlockUrl(benchmark::State &state)
{
    if (!haveData(state))
        return;
    AdBlockLists lists;
    lists.setBlockList(data()->list);
    const QStringList &urls = data()->urls;
    qsizetype next = 0;
    int64_t blocked = 0;
    for (auto _ : state) {
        const bool block = lists.shouldBlockUrl(urls.at(next), AdBlockGate{});
        blocked += block;
        benchmark::DoNotOptimize(block);
        if (++next == urls.size())
            next = 0;
    }
    state.counters["blocked_share"] = double(blocked) / double(state.iterations());
}
BENCHMARK(BM_ShouldBlockUrl);

// The median over URLs of the time per URL: each URL timed alone in turn
// (the figure to hold against the target), and each URL repeated in a row.
void BM_ShouldBlockUrlMedian(benchmark::State &state)
{
    if (!haveData(state))
        return;
    AdBlockLists lists;
    lists.setBlockList(data()->list);
    auto match = [&lists](const QString &url) { return lists.shouldBlockUrl(url, AdBlockGate{}); };
    std::vector<double> inTurn;
    std::vector<double> repeated;
    for (auto _ : state) {
        inTurn = timeEachUrlInTurn(data()->urls, 15, match);
        repeated = timePerUrl(data()->urls, 100, match);
    }
    std::vector<double> sorted = inTurn;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_ns_per_url"] = median(inTurn);
    state.counters["p90_ns_per_url"] = sorted[sorted.size() * 9 / 10];
    state.counters["max_ns_per_url"] = sorted.back();
    state.counters["repeated_median_ns_per_url"] = median(repeated);
}
BENCHMARK(BM_ShouldBlockUrlMedian)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference: upper-case every entry and search it, entry after entry.
void BM_PlainScanMedian(benchmark::State &state)
{
    if (!haveData(state))
        return;
    const QStringList *list = &data()->list;
    const FragmentList &prepared = *data()->prepared;
    const QStringList sample = plainSample();
    std::vector<double> plain;
    for (auto _ : state)
        plain = timePerUrl(sample, 1, [list](const QString &url) { return plainScanMatches(list, url); });
    const std::vector<double> fast = timeEachUrlInTurn(
        sample, 15, [&prepared](const QString &url) { return prepared.matches(url); });
    state.counters["urls"] = double(sample.size());
    state.counters["median_ns_per_url"] = median(plain);
    state.counters["speedup_vs_matcher"] = median(plain) / median(fast);
}
BENCHMARK(BM_PlainScanMedian)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reading the file and preparing the matcher, as start-up does.
void BM_LoadAndPrepare(benchmark::State &state)
{
    if (!haveData(state))
        return;
    for (auto _ : state) {
        const ListFileRead read = readListFile(kListPath);
        FragmentList list(read.entries);
        benchmark::DoNotOptimize(list.entries().size());
    }
}
BENCHMARK(BM_LoadAndPrepare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Preparing alone, as after the ad-block dialog hands back a whole list.
void BM_Prepare(benchmark::State &state)
{
    if (!haveData(state))
        return;
    for (auto _ : state) {
        FragmentList list(data()->list);
        benchmark::DoNotOptimize(list.matcherBytes());
    }
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t total = 0;
    size_t resident = 0;
    statm >> total >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// Heap held by a loaded, prepared list (its entries and its matcher),
// against the size of the file it came from.
void BM_PreparedMemory(benchmark::State &state)
{
    if (!haveData(state))
        return;
    const double fileBytes = double(QFileInfo(kListPath).size());
    for (auto _ : state) {
        malloc_trim(0);
        const size_t heapBefore = heapInUse();
        const size_t residentBefore = residentBytes();
        AdBlockLists lists;
        {
            const ListFileRead read = readListFile(kListPath);
            lists.setBlockList(read.entries);
        }
        malloc_trim(0);
        const double heap = double(heapInUse() - heapBefore);
        state.counters["heap_MB"] = heap / 1e6;
        state.counters["heap_per_file_byte"] = heap / fileBytes;
        state.counters["rss_delta_MB"] = double(residentBytes() - residentBefore) / 1e6;
        benchmark::DoNotOptimize(lists.blockList());
    }
    FragmentList list(data()->list);
    state.counters["matcher_MB"] = double(list.matcherBytes()) / 1e6;
    state.counters["file_MB"] = fileBytes / 1e6;
}
BENCHMARK(BM_PreparedMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
