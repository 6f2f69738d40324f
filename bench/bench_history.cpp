// The history at the size of years of browsing: 100,000 addresses and
// 1,000,000 visits (from a fixed random start; titles and addresses made from the hosts of the
// recorded request URLs when they are present). Measures the address box's
// suggest() for 1 to 4 typed letters, each query timed alone (median and
// 95th percentile), the start page's most visited list, the first page of
// edge://history and one recorded visit, plus the file's size.
#include "storage/HistoryRanking.h"
#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"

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

constexpr int ADDRESSES = 100'000;
constexpr int VISITS = 1'000'000;
constexpr int QUERIES_PER_LENGTH = 300;
constexpr int SUGGESTIONS = 10;
constexpr quint32 RANDOM_START = 40;

const char *const kUrlPath = TARVOLO_SHARED_DATA_DIR "/request-urls.txt";

QStringList hostsFromRequestUrls()
{
    QFile file(QString::fromUtf8(kUrlPath));
    QStringList hosts;
    if (!file.open(QIODevice::ReadOnly))
        return hosts;
    while (!file.atEnd()) {
        const QString host = QUrl(QString::fromUtf8(file.readLine()).trimmed()).host();
        if (!host.isEmpty())
            hosts << host;
    }
    hosts.removeDuplicates();
    return hosts;
}

QString madeUpWord(QRandomGenerator &random)
{
    static const char *syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "zi", "ba",
                                      "do", "fe", "gu", "hi", "jo", "pe", "qua", "ri", "sto", "wen"};
    QString word;
    const int count = 2 + int(random.bounded(3));
    for (int i = 0; i < count; ++i)
        word += QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
    return word;
}

struct Address
{
    QString url;
    QString title;
};

// Hosts of the recorded requests when present, else made-up ones; each
// address a page of a host, titled with words of the host and of its path.
std::vector<Address> makeAddresses(QRandomGenerator &random)
{
    QStringList hosts = hostsFromRequestUrls();
    if (hosts.isEmpty())
        for (int i = 0; i < 5000; ++i)
            hosts << QStringLiteral("www.%1.%2").arg(madeUpWord(random), i % 3 ? "com" : "org");
    std::vector<Address> addresses;
    addresses.reserve(ADDRESSES);
    for (int i = 0; i < ADDRESSES; ++i) {
        const QString host = hosts[random.bounded(int(hosts.size()))];
        const QString first = madeUpWord(random), second = madeUpWord(random);
        QStringList labels = host.split(QLatin1Char('.'));
        if (labels.size() > 1)
            labels.removeLast();
        if (labels.first() == QLatin1String("www"))
            labels.removeFirst();
        const QString site = labels.isEmpty() ? host : labels.last();
        addresses.push_back({QStringLiteral("https://%1/%2/%3-%4").arg(host, first, second).arg(i),
                             QStringLiteral("%1 %2 - %3").arg(first, second, site)});
    }
    return addresses;
}

bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qFatal("%s", qPrintable(query.lastError().text()));
    return false;
}

// Writes the rows the store would have written, in one transaction (a
// million single recordings would take many minutes to set up).
void fill(const QString &folder)
{
    { HistoryStore schema(folder); }
    QRandomGenerator random(RANDOM_START);
    const std::vector<Address> addresses = makeAddresses(random);
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    constexpr qint64 DAY_MS = 86'400'000;

    struct Tally
    {
        int visits = 0, typed = 0;
        qint64 last = 0;
        std::optional<double> frecency;
    };
    std::vector<Tally> tallies(addresses.size());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(folder + QLatin1Char('/') + HistoryStore::FILE_NAME);
    db.open();
    db.transaction();
    QSqlQuery visit(db);
    visit.prepare(QStringLiteral("INSERT INTO visits (address_id, visited_ms, kind) VALUES (?, ?, ?)"));
    struct Visit
    {
        qint64 ms;
        int address;
        VisitKind kind;
    };
    std::vector<Visit> visits;
    visits.reserve(VISITS);
    for (int i = 0; i < VISITS; ++i) {
        // A few addresses get most visits, as in real browsing.
        const int a = int(std::pow(random.generateDouble(), 3.0) * double(addresses.size()));
        const qint64 ms = nowMs - qint64(random.generateDouble() * 90.0 * DAY_MS);
        const double roll = random.generateDouble();
        visits.push_back({ms, a, roll < 0.1 ? VisitKind::Typed : roll < 0.15 ? VisitKind::Reload : VisitKind::Link});
    }
    // Written as the browser writes them: in the order they happened.
    std::sort(visits.begin(), visits.end(), [](const Visit &x, const Visit &y) { return x.ms < y.ms; });
    for (const auto &[ms, a, kind] : visits) {
        Tally &t = tallies[a];
        ++t.visits;
        t.typed += kind == VisitKind::Typed;
        t.last = std::max(t.last, ms);
        t.frecency = historyranking::frecencyWithVisit(t.frecency, ms, kind);
        visit.bindValue(0, a + 1);
        visit.bindValue(1, ms);
        visit.bindValue(2, int(kind));
        run(visit);
    }
    QSqlQuery address(db), words(db), trigrams(db);
    address.prepare(QStringLiteral("INSERT INTO addresses (id, url, title, visit_count, typed_count, last_visit_ms,"
                                   " frecency) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    words.prepare(QStringLiteral("INSERT INTO address_words (rowid, title, place) VALUES (?, ?, ?)"));
    trigrams.prepare(QStringLiteral("INSERT INTO address_trigrams (rowid, title, place) VALUES (?, ?, ?)"));
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        Tally &t = tallies[i];
        if (t.visits == 0) { // every address has at least one visit
            t.visits = 1;
            t.last = nowMs - qint64(random.generateDouble() * 90.0 * DAY_MS);
            t.frecency = historyranking::frecencyWithVisit(std::nullopt, t.last, VisitKind::Link);
            visit.bindValue(0, qint64(i + 1));
            visit.bindValue(1, t.last);
            visit.bindValue(2, 0);
            run(visit);
        }
        const QVariantList values{qint64(i + 1), addresses[i].url, addresses[i].title, t.visits, t.typed, t.last,
                                  *t.frecency};
        for (int v = 0; v < values.size(); ++v)
            address.bindValue(v, values[v]);
        run(address);
        for (QSqlQuery *index : {&words, &trigrams}) {
            index->bindValue(0, qint64(i + 1));
            index->bindValue(1, addresses[i].title);
            index->bindValue(2, historyranking::placeOf(addresses[i].url));
            run(*index);
        }
    }
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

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
    PageTextIndex texts(folder);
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
