// Typing into the real address box over a history of 100,000 addresses and
// 1,000,000 visits (support/HistoryFill.h), with its lookup on its own
// thread: a word at a time, a key every 80 ms of event-loop time as a quick
// typist types. Measures, per key, the time until the list is made with the
// history's answer for it (keystroke to list ready: median, 95th percentile),
// and the longest the main thread was held at any moment: the largest gap
// between ticks of a 1 ms timer and the longest single event (wall time, and
// the main thread's processor time in it, which other processes of a busy
// host do not stretch). Once with the
// remembered page texts off, once on (1,000 pages of 1,500 words kept).
#include "frame/AddressSuggester.h"
#include "frame/HistoryLookup.h"
#include "frame/SuggestionPopup.h"
#include "look/AddressBox.h"
#include "storage/PageTextIndex.h"
#include "suggest/AddressSuggestions.h"
#include "support/HistoryFill.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

using namespace historyfill;

constexpr int KEY_SPACING_MS = 80;
constexpr int FIRST_KEY_AFTER_FOCUS_MS = 300;
constexpr int WORDS = 30;
constexpr int PAGES_WITH_TEXT = 1000;
constexpr int WORDS_PER_PAGE = 1500;

// Times every event the main thread delivers from its loop (not the ones
// delivered inside another's handling, which count in the outer one; not
// those of other threads, which the typing never waits for).
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth > 0 || !m_measuring || QThread::currentThread() != thread())
            return plainNotify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuMs();
        const QEvent::Type type = event->type();
        const QByteArray name = receiver->metaObject()->className();
        const bool handled = plainNotify(receiver, event);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        m_longestEventCpuMs = std::max(m_longestEventCpuMs, threadCpuMs() - cpuBefore);
        if (ms > m_longestEventMs) {
            m_longestEventMs = ms;
            m_longest = name + " " + QByteArray::number(int(type));
        }
        return handled;
    }

    // The main thread's own work, without the time other processes had the
    // processor (the host runs more than the benchmark).
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    double longestEventCpuMs() const { return m_longestEventCpuMs; }

    void startMeasuring()
    {
        m_longestEventMs = 0;
        m_longestEventCpuMs = 0;
        m_measuring = true;
    }
    double stopMeasuring()
    {
        m_measuring = false;
        if (qEnvironmentVariableIsSet("TARVOLO_BENCH_SLOWEST"))
            qInfo("longest event: %s", m_longest.constData());
        return m_longestEventMs;
    }

private:
    bool plainNotify(QObject *receiver, QEvent *event)
    {
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }

    int m_depth = 0;
    bool m_measuring = false;
    double m_longestEventMs = 0;
    double m_longestEventCpuMs = 0;
    QByteArray m_longest; // the receiver's class and the event's type
};

struct Fixture
{
    QTemporaryDir dir;
    std::vector<Address> addresses;
};

Fixture &fixture()
{
    static Fixture made = [] {
        Fixture f;
        fill(f.dir.path());
        QRandomGenerator random(RANDOM_START);
        f.addresses = makeAddresses(random);
        // The texts of pages read, as bench_history keeps them.
        std::vector<QString> vocabulary;
        for (int i = 0; i < 20'000; ++i)
            vocabulary.push_back(madeUpWord(random));
        HistoryStore store(f.dir.path());
        PageTextIndex texts(store);
        for (int page = 0; page < PAGES_WITH_TEXT; ++page) {
            QString text;
            for (int w = 0; w < WORDS_PER_PAGE; ++w)
                text += vocabulary[std::size_t(std::pow(random.generateDouble(), 2.0) * double(vocabulary.size()))]
                        + QLatin1Char(' ');
            texts.remember(f.addresses[std::size_t(page) * 97].url, text);
        }
        return f;
    }();
    return made;
}

// Words a user types: the start of a site's name or of a title's word.
QStringList typedWords()
{
    QRandomGenerator random(RANDOM_START + 7);
    const std::vector<Address> &addresses = fixture().addresses;
    QStringList words;
    while (words.size() < WORDS) {
        const Address &a = addresses[random.bounded(int(addresses.size()))];
        const QStringList parts = random.bounded(2) ? QUrl(a.url).host().split(QLatin1Char('.'))
                                                    : a.title.split(QLatin1Char(' '));
        const QString word = parts[random.bounded(int(parts.size()))];
        if (word.size() >= 4 && word != QLatin1String("www"))
            words << word.left(6);
    }
    return words;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// Runs the loop until `done`, sleeping between events as the browser's
// does: a loop that spins would hold one of the two processors the
// lookup's thread needs. (processEvents() with a time limit never waits
// for events: it spins.) A timer wakes the loop to check now and then.
void spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(5);
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void BM_TypingStall(benchmark::State &state)
{
    const bool pageTexts = state.range(0) != 0;
    const QString folder = fixture().dir.path();
    auto *app = static_cast<TimedApplication *>(QCoreApplication::instance());

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new TAddressBox(&window);
    layout->addWidget(box);
    layout->addStretch();
    window.resize(900, 500);

    AddressSuggester::Hooks hooks;
    hooks.suggestions = [folder, pageTexts] {
        SuggestionSources sources;
        sources.history = [folder](const QString &word, int limit) {
            return HistoryLookup::instance()->answer(folder, word, limit).value_or(QList<SuggestionCandidate>());
        };
        if (pageTexts)
            sources.pageTexts = [folder](const QString &text, int limit) {
                return HistoryLookup::instance()->pageTextAnswer(folder, text, limit).value_or(
                    QList<SuggestionCandidate>());
            };
        return AddressSuggestions(std::move(sources), QStringLiteral("https://search.example/#q="),
                                  SearchKeywords());
    };
    hooks.open = [](const SuggestionRow &, bool) {};
    hooks.forgetHistory = [](const QString &) {};
    hooks.answering = [] { return HistoryLookup::instance()->isSearching(); };
    auto *suggester = new AddressSuggester(box, std::move(hooks));
    QObject::connect(HistoryLookup::instance(), &HistoryLookup::answered, suggester,
                     &AddressSuggester::sourcesChanged);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("the window never became active");
        return;
    }
    box->setFocus();

    // The store opened and warmed on the lookup's thread before timing.
    HistoryLookup::instance()->answer(folder, QStringLiteral("warm"), AddressSuggestions::HISTORY_LIMIT);
    spinUntil([] { return !HistoryLookup::instance()->isSearching(); }, 60'000);
    // The hand goes from the mouse to the keys: the first key comes a
    // moment after the box took the focus.
    QElapsedTimer sinceFocus;
    sinceFocus.start();
    spinUntil([&] { return sinceFocus.elapsed() >= FIRST_KEY_AFTER_FOCUS_MS; }, FIRST_KEY_AFTER_FOCUS_MS * 2);

    const QStringList words = typedWords();
    std::vector<double> ready;
    double longestGapMs = 0, longestEventMs = 0, longestEventCpuMs = 0;
    int late = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        HistoryLookup::instance()->forget();
        sinceTick.start();
        ticker.start();
        app->startMeasuring();
        for (const QString &word : words) {
            box->clear();
            suggester->stopEditing();
            for (const QChar letter : word) {
                QElapsedTimer sinceKey;
                sinceKey.start();
                QTest::keyClick(box, letter.toLatin1());
                // Ready: the list is made with the answers for this text.
                bool seen = false;
                spinUntil([&] {
                    if (!seen && suggester->isUpToDate() && !HistoryLookup::instance()->isSearching()) {
                        seen = true;
                        ready.push_back(double(sinceKey.nsecsElapsed()) / 1e6);
                    }
                    return seen && sinceKey.elapsed() >= KEY_SPACING_MS;
                }, 10'000);
                late += ready.empty() || ready.back() > KEY_SPACING_MS;
                if (qEnvironmentVariableIsSet("TARVOLO_BENCH_KEYS") && !ready.empty())
                    qInfo("%-8s %6.2f ms", qPrintable(box->text()), ready.back());
            }
        }
        longestEventMs = app->stopMeasuring();
        longestEventCpuMs = app->longestEventCpuMs();
        ticker.stop();
    }
    state.counters["keys"] = double(ready.size());
    state.counters["ready_median_ms"] = percentile(ready, 0.5);
    state.counters["ready_p95_ms"] = percentile(ready, 0.95);
    state.counters["ready_max_ms"] = percentile(ready, 1.0);
    state.counters["keys_later_than_80ms"] = late;
    state.counters["max_tick_gap_ms"] = longestGapMs;
    state.counters["max_event_ms"] = longestEventMs;
    state.counters["max_event_cpu_ms"] = longestEventCpuMs;
}
BENCHMARK(BM_TypingStall)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
