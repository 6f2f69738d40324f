#pragma once

#include "blocking/FilterSubscriptions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace filterlists {
class FilterEngine;
}
class QThread;

// The filter lists the browser has subscribed to, compiled into one rule
// engine. The main window keeps one for the whole run; every tab's request
// filter and the pages' element hiding ask it.
//
// Compiling happens on a thread of its own, from the compiled cache when it
// fits the lists' texts (a damaged or stale cache is rebuilt, never
// trusted): the start of the browser does not wait for it. Until the first
// compilation ends, requests are judged by the user's own lists only.
class FilterLists : public QObject
{
    Q_OBJECT
public:
    explicit FilterLists(QObject *parent = nullptr);
    ~FilterLists() override;

    // Reads the record from the data folder and starts compiling the lists
    // that are on. A record that cannot be read is reported through
    // recordError() and replaced only when the user changes something.
    void start();

    const SubscriptionRecord &record() const { return m_record; }
    QString recordError() const { return m_recordError; }

    // Stores a changed record (atomically) and compiles its lists anew.
    // False, with the reason, when the record could not be written; the
    // lists in use stay as they were then.
    bool setRecord(const SubscriptionRecord &record, QString *error = nullptr);

    // The engine of the last finished compilation; null before the first one
    // and while no list is on.
    std::shared_ptr<const filterlists::FilterEngine> engine() const { return m_engine; }
    const filterlists::FilterEngine *current() const { return m_engine.get(); }

    bool isLoading() const { return m_thread != nullptr; }
    // Runs the event loop until the compilation in progress has ended.
    bool waitUntilLoaded(int timeoutMs = 30000);

    // What the last compilation met: lists that could not be read, lists
    // refused as too large or binary, a cache that could not be written.
    QStringList loadErrors() const { return m_loadErrors; }
    bool loadedFromCache() const { return m_fromCache; }
    qint64 loadMilliseconds() const { return m_loadMs; }

Q_SIGNALS:
    // A compilation has ended and engine() gives its result.
    void loaded();

private:
    struct Result;
    void compile();
    void takeResult(const std::shared_ptr<Result> &result);

    SubscriptionRecord m_record;
    QString m_recordError;
    std::shared_ptr<const filterlists::FilterEngine> m_engine;
    QThread *m_thread = nullptr;
    bool m_compileAgain = false;
    QStringList m_loadErrors;
    bool m_fromCache = false;
    qint64 m_loadMs = 0;
};
