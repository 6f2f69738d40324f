// The filter engine with EasyList and EasyPrivacy: time per decision (median
// and 99th percentile, each request timed alone) on the 8k recorded request
// URLs and on a public request set with pages and types, time to load the
// lists from their text and from the compiled cache, and the memory they take.
//
// The public set is read from $TARVOLO_PUBLIC_REQUESTS, lines of
// url<TAB>page<TAB>type (tools/filter-agreement.js tsv makes them), the
// rule-derived set from $TARVOLO_RULE_REQUESTS (tools/filter_requests). The
// worst-case lists show the bound on a decision whatever the lists hold.
#include "blocking/filterlists/FilterEngine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <unistd.h>

using namespace filterlists;

namespace {

const char *const kUrlPath = TARVOLO_SHARED_DATA_DIR "/request-urls.txt";

struct OwnedRequest
{
    std::string url, page;
    ResourceType type;
};

const std::vector<ListText> &lists()
{
    static const std::vector<ListText> texts = readListFiles(defaultListPaths(), nullptr);
    return texts;
}

const FilterEngine &engine()
{
    static const FilterEngine loaded = [] {
        FilterEngine e;
        e.load(lists());
        return e;
    }();
    return loaded;
}

ResourceType typeFromFileName(const std::string &url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    auto ends = [&](const char *suffix) { return path.ends_with(suffix); };
    if (ends(".js"))
        return ResourceType::Script;
    if (ends(".css"))
        return ResourceType::Stylesheet;
    if (ends(".png") || ends(".gif") || ends(".jpg") || ends(".jpeg") || ends(".webp") || ends(".svg"))
        return ResourceType::Image;
    return ResourceType::Other;
}

// The recorded URLs as third-party requests of an unrelated page.
const std::vector<OwnedRequest> &recordedRequests()
{
    static const std::vector<OwnedRequest> requests = [] {
        std::vector<OwnedRequest> out;
        std::ifstream in(kUrlPath);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty())
                out.push_back({line, "https://unrelated-news-site.example/article", typeFromFileName(line)});
        }
        return out;
    }();
    return requests;
}

// url<TAB>page<TAB>type lines from the file an environment variable names.
std::vector<OwnedRequest> requestsFromFile(const char *variable)
{
    std::vector<OwnedRequest> out;
    const char *path = std::getenv(variable);
    if (!path)
        return out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            continue;
        const auto type = resourceTypeFromName(line.substr(t2 + 1));
        out.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), type.value_or(ResourceType::Other)});
    }
    return out;
}

const std::vector<OwnedRequest> &publicRequests()
{
    static const std::vector<OwnedRequest> requests = requestsFromFile("TARVOLO_PUBLIC_REQUESTS");
    return requests;
}

// The rule-derived set of tools/filter_requests: each rule's own address and
// its near misses.
const std::vector<OwnedRequest> &ruleRequests()
{
    static const std::vector<OwnedRequest> requests = requestsFromFile("TARVOLO_RULE_REQUESTS");
    return requests;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// Each request timed alone, once per pass over all of them as a page's
// requests come; a request's figure is its median over the passes.
void decideEach(benchmark::State &state, const std::vector<OwnedRequest> &requests, const FilterEngine &e = engine())
{
    if (lists().size() != 2) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed");
        return;
    }
    if (requests.empty()) {
        state.SkipWithError("request set not found");
        return;
    }
    using Clock = std::chrono::steady_clock;
    constexpr int kPasses = 7;
    std::vector<double> perRequest;
    std::size_t blocked = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> samples(requests.size());
        for (int pass = 0; pass < kPasses; ++pass) {
            for (std::size_t i = 0; i < requests.size(); ++i) {
                const OwnedRequest &r = requests[i];
                const auto start = Clock::now();
                const Decision d = e.decide(Request{r.url, r.page, r.type});
                const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
                benchmark::DoNotOptimize(d);
                samples[i].push_back(elapsed.count());
                blocked += pass == 0 && d.blocked;
            }
        }
        perRequest.clear();
        for (std::vector<double> &s : samples)
            perRequest.push_back(percentile(std::move(s), 0.5));
    }
    state.counters["requests"] = double(requests.size());
    state.counters["median_ns"] = percentile(perRequest, 0.5);
    state.counters["p99_ns"] = percentile(perRequest, 0.99);
    state.counters["max_ns"] = percentile(perRequest, 1.0);
    state.counters["blocked_share"] = double(blocked) / double(requests.size() * state.iterations());
}

void BM_DecideRecordedUrls(benchmark::State &state)
{
    decideEach(state, recordedRequests());
}
BENCHMARK(BM_DecideRecordedUrls)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DecidePublicSet(benchmark::State &state)
{
    decideEach(state, publicRequests());
}
BENCHMARK(BM_DecidePublicSet)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DecideRuleDerivedSet(benchmark::State &state)
{
    decideEach(state, ruleRequests());
}
BENCHMARK(BM_DecideRuleDerivedSet)->Iterations(1)->Unit(benchmark::kMillisecond);

// Lists built to make every decision slow, loaded beside the default ones:
// rules that all share the word most addresses hold (plain and as regular
// expressions) and rules with no word at all. Each ends in three random
// letters (from a fixed random start), as a list generated to evade would.
std::string randomLetters(std::mt19937 &random)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out;
    for (int i = 0; i < 3; ++i)
        out += letters[random() % 52];
    return out;
}

std::string worstCaseList(int kind)
{
    std::mt19937 random(39);
    std::string text;
    const int count = kind == 1 ? 20000 : 100000;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case 0: text += "|https://*" + randomLetters(random) + "\n"; break;
        case 1:
        case 2: text += "/^https:\\/\\/([a-z0-9-]+\\.)+[a-z]{2,}\\/.*[0-9]{3}" + randomLetters(random) + "/\n"; break;
        default: text += "*" + randomLetters(random) + "*" + randomLetters(random) + "*\n"; break;
        }
    }
    return text;
}

const char *const kWorstCaseNames[] = {"100k |https://*xYz", "20k regex", "100k regex", "100k *xYz*aBc*"};

void BM_DecideWorstCaseLists(benchmark::State &state)
{
    std::vector<ListText> texts = lists();
    texts.push_back({"worst case", worstCaseList(int(state.range(0)))});
    FilterEngine e;
    e.load(texts);
    state.SetLabel(kWorstCaseNames[state.range(0)]);
    state.counters["left_out"] = double(e.boundedTotal());
    decideEach(state, recordedRequests(), e);
}
BENCHMARK(BM_DecideWorstCaseLists)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

// 17.9 MB of generic hiding rules: the sheet of a page, and its size.
void BM_HidingStylesWorstCase(benchmark::State &state)
{
    std::string text;
    for (int i = 0; text.size() < (179u << 20) / 10; ++i)
        text += "##.ad-slot-" + std::to_string(i) + "\n";
    FilterEngine e;
    e.load({{"hiding", text}});
    const std::vector<OwnedRequest> &pages = recordedRequests();
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const HidingStyles styles = e.hidingStyles(pages[i++ % pages.size()].url);
        bytes += styles.generic.size() + styles.own.size();
        benchmark::DoNotOptimize(styles);
    }
    state.counters["generic_css_kb"] = double(e.genericHidingCss().size()) / 1024.0;
    state.counters["left_out"] = double(e.boundedTotal());
}
BENCHMARK(BM_HidingStylesWorstCase)->Unit(benchmark::kMicrosecond);

// The element-hiding sheet a page gets when it opens: the host's rules and
// exceptions looked up, the generic sheet copied in front. Pages are the
// recorded URLs' addresses.
void BM_HidingCssPerPage(benchmark::State &state)
{
    if (lists().size() != 2) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed");
        return;
    }
    const FilterEngine &e = engine();
    const std::vector<OwnedRequest> &pages = recordedRequests();
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string css = e.hidingCss(pages[i++ % pages.size()].url);
        bytes += css.size();
        benchmark::DoNotOptimize(css);
    }
    state.counters["generic_css_kb"] = double(e.genericHidingCss().size()) / 1024.0;
    state.counters["mean_css_kb"] = double(bytes) / double(state.iterations()) / 1024.0;
}
BENCHMARK(BM_HidingCssPerPage)->Unit(benchmark::kMicrosecond);

void BM_LoadFromText(benchmark::State &state)
{
    if (lists().size() != 2) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed");
        return;
    }
    for (auto _ : state) {
        auto e = std::make_unique<FilterEngine>();
        benchmark::DoNotOptimize(e->load(lists()));
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);

// Reading the files, checking them against the cache and loading it: what a
// start of the browser does.
void BM_LoadFromCache(benchmark::State &state)
{
    if (lists().size() != 2) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("rules.cache");
    engine().saveCache(path);
    state.counters["cache_bytes"] = double(QFile(path).size());
    for (auto _ : state) {
        const std::vector<ListText> texts = readListFiles(defaultListPaths(), nullptr);
        auto e = std::make_unique<FilterEngine>();
        if (!e->loadCache(path, texts))
            state.SkipWithError("the cache was refused");
        // Freeing the engine is no part of a start.
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

// The heap the loaded lists hold, and the growth of the resident set.
void BM_Memory(benchmark::State &state)
{
    if (lists().size() != 2) {
        state.SkipWithError("EasyList and EasyPrivacy are not installed");
        return;
    }
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t heapBefore = mallinfo2().uordblks;
        const std::size_t rssBefore = residentBytes();
        auto e = std::make_unique<FilterEngine>();
        e->load(lists());
        malloc_trim(0);
        state.counters["heap_MB"] = double(mallinfo2().uordblks - heapBefore) / (1 << 20);
        state.counters["rss_delta_MB"] = double(residentBytes() - rssBefore) / (1 << 20);
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
