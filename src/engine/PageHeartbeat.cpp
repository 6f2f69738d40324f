/*
 * Keeps one cheap script question open to a page at a time and times how long it goes unanswered.
 * Each tick either asks or checks the silence. Every question carries a serial from m_asked, and
 * an answer counts only while that serial is still current. forgetOpenQuestion moves the serial
 * on, so late answers are dropped. Silence measured while a nested event loop runs is thrown away
 * rather than counted.
 */
#include "engine/PageHeartbeat.h"

#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <utility>

PageHeartbeat::PageHeartbeat(QWebEnginePage *page, int intervalMs)
    : QObject(page)
    , m_page(page)
{
    // The starting baseline; engineHeld lowers it whenever it later sees a shallower loop level.
    m_baseLoopLevel = QThread::currentThread()->loopLevel();
    m_timer = new QTimer(this);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, &PageHeartbeat::tick);
    m_timer->start();
    // A question sent to a process that has gone is never answered.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &PageHeartbeat::forgetOpenQuestion);
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, &PageHeartbeat::forgetOpenQuestion);
}

qint64 PageHeartbeat::silentForMs() const
{
    return m_open ? m_askedAt.elapsed() : 0;
}

quint64 PageHeartbeat::askNow()
{
    // A second question while one is open would restart m_askedAt and hide how long the first has
    // waited.
    if (m_open || !m_page)
        return m_asked;
    // A page without a live process has nobody to ask (and the engine would
    // never call back).
    if (m_page->renderProcessPid() <= 0)
        return m_asked;
    m_open = true;
    const quint64 serial = ++m_asked;
    m_askedAt.start();
    QPointer<PageHeartbeat> self(this);
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          [self, serial](const QVariant &) {
                              // An answer to an older or forgotten question finds m_asked moved on
                              // and is ignored.
                              if (!self || serial != self->m_asked)
                                  return;
                              self->m_open = false;
                              self->m_answered = serial;
                              // respondsAgain follows only a reported becameUnresponsive; exchange
                              // clears the flag so it fires once.
                              if (std::exchange(self->m_reported, false))
                                  Q_EMIT self->respondsAgain();
                          });
    return serial;
}

bool PageHeartbeat::engineHeld()
{
    const int level = QThread::currentThread()->loopLevel();
    m_baseLoopLevel = qMin(m_baseLoopLevel, level);
    // Example: baseline 0, a modal dialog's exec runs the tick at level 1, and since 1 > 0 the
    // engine counts as held.
    return level > m_baseLoopLevel;
}

void PageHeartbeat::tick()
{
    if (engineHeld()) {
        forgetOpenQuestion();
        return;
    }
    if (!m_open) {
        askNow();
        return;
    }
    if (!m_reported && isUnresponsive()) {
        m_reported = true;
        Q_EMIT becameUnresponsive();
    }
}

void PageHeartbeat::forgetOpenQuestion()
{
    // A later answer to the forgotten question is ignored by its serial.
    ++m_asked;
    m_answered = m_asked;
    m_open = false;
    if (std::exchange(m_reported, false))
        Q_EMIT respondsAgain();
}
