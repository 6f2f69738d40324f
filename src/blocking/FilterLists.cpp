/*
 * Compiles the enabled subscriptions into one filter engine on a worker thread and hands the
 * result back to this object's thread. start and setRecord feed the record into compile, which
 * keeps at most one thread running and otherwise sets m_compileAgain. The thread fills a shared
 * Result, and the finished signal runs takeResult here, which either starts the pending
 * compilation or publishes the engine, errors and timings and emits loaded.
 */
#include "blocking/FilterLists.h"

#include "blocking/filterlists/FilterEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

struct FilterLists::Result
{
    std::shared_ptr<filterlists::FilterEngine> engine;
    QStringList errors;
    bool fromCache = false;
    qint64 ms = 0;
};

FilterLists::FilterLists(QObject *parent)
    : QObject(parent)
{
}

FilterLists::~FilterLists()
{
    // Disconnecting first keeps a thread that finishes now from calling takeResult on an object
    // being destroyed; only then does it wait.
    if (m_thread) {
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

void FilterLists::start()
{
    m_recordError.clear();
    m_record = FilterSubscriptions::readRecord(FilterSubscriptions::recordPath(), &m_recordError);
    compile();
}

bool FilterLists::setRecord(const SubscriptionRecord &record, QString *error)
{
    if (!FilterSubscriptions::writeRecord(FilterSubscriptions::recordPath(), record, error))
        return false;
    // Only a change of subscriptions recompiles; a change of flattenedListQuestionAnswered alone
    // is just saved.
    const bool listsChanged = record.subscriptions != m_record.subscriptions;
    m_record = record;
    m_recordError.clear();
    if (listsChanged)
        compile();
    return true;
}

void FilterLists::compile()
{
    if (m_thread) {
        // The running compilation is for an older record: one more follows it.
        m_compileAgain = true;
        return;
    }
    std::vector<std::string> paths;
    for (const FilterSubscription &s : m_record.subscriptions) {
        if (s.enabled)
            paths.push_back(QDir::toNativeSeparators(FilterSubscriptions::listPath(s)).toStdString());
    }
    const QString cachePath = FilterSubscriptions::cachePath();
    auto result = std::make_shared<Result>();
    // The lambda captures copies of the paths and cache path, so a record changed while it runs
    // cannot reach the running compilation.
    m_thread = QThread::create([paths, cachePath, result] {
        QElapsedTimer timer;
        timer.start();
        if (!paths.empty()) {
            std::vector<std::string> errors;
            const std::vector<filterlists::ListText> lists = filterlists::readListFiles(paths, &errors);
            auto engine = std::make_shared<filterlists::FilterEngine>();
            QDir().mkpath(QFileInfo(cachePath).absolutePath());
            const filterlists::LoadReport report = engine->loadWithCache(lists, cachePath, &result->fromCache);
            errors.insert(errors.end(), report.errors.begin(), report.errors.end());
            for (const std::string &e : errors)
                result->errors << QString::fromStdString(e);
            // When no list could be read, the engine stays null, and takeResult then sets the
            // current engine to null, as when no list is on.
            if (!lists.empty())
                result->engine = std::move(engine);
        }
        result->ms = timer.elapsed();
    });
    m_thread->setObjectName(QStringLiteral("Filter lists"));
    connect(m_thread, &QThread::finished, this, [this, result] { takeResult(result); });
    m_thread->start(QThread::LowPriority);
}

void FilterLists::takeResult(const std::shared_ptr<Result> &result)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // The record changed during this compilation: its result is dropped unpublished, the previous
    // engine stays in use, and compile runs with the newest record, so loaded follows only the
    // latest one.
    if (m_compileAgain) {
        m_compileAgain = false;
        compile();
        return;
    }
    m_engine = result->engine;
    result->engine.reset();
#ifdef __GLIBC__
    // The compilation's thread leaves its peak (the lists' texts, the
    // parser's and the index builder's tables, the cache being written) in
    // an arena of its own, which the allocator keeps for that thread unless
    // asked: a tab would carry it for the whole run.
    malloc_trim(0);
#endif
    m_loadErrors = result->errors;
    m_fromCache = result->fromCache;
    m_loadMs = result->ms;
    Q_EMIT loaded();
}

bool FilterLists::waitUntilLoaded(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // takeResult arrives as a queued call from the finished signal, so the loop must deliver
    // posted events or m_thread never becomes null. A follow-up compilation started there is
    // waited for too, within the same deadline.
    while (m_thread) {
        if (deadline.hasExpired())
            return false;
        m_thread->wait(10);
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
