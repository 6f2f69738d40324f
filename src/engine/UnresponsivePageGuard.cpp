#include "engine/UnresponsivePageGuard.h"

#include "engine/NotRespondingPanel.h"
#include "engine/PageHeartbeat.h"
#include "engine/PageProcessEnd.h"

#include <QTimer>
#include <QWidget>
#include <QWebEnginePage>

#include <utility>

UnresponsivePageGuard::UnresponsivePageGuard(QWebEnginePage *page, QWidget *host)
    : QObject(page)
    , m_page(page)
    , m_host(host)
    , m_heartbeat(new PageHeartbeat(page))
{
    m_graceTimer = new QTimer(this);
    m_graceTimer->setSingleShot(true);
    connect(m_graceTimer, &QTimer::timeout, this, &UnresponsivePageGuard::watchHeldAct);
    connect(m_heartbeat, &PageHeartbeat::becameUnresponsive, this, [this] {
        const bool actHeld = m_action && m_actedAt.isValid() && m_actedAt.elapsed() < ACT_WATCH_MS;
        if (actHeld || (m_host && m_host->isVisible()))
            showPanel(actHeld);
    });
    connect(m_heartbeat, &PageHeartbeat::respondsAgain, this, [this] {
        NotRespondingPanel::removeFrom(m_host);
    });
    // The page answered something asked after the act, or moved to another
    // process: nothing holds the act any more.
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (!m_redoAfterStop)
            forgetAct();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &UnresponsivePageGuard::pageProcessEnded);
}

void UnresponsivePageGuard::act(std::function<void()> action)
{
    if (!m_page)
        return;
    const bool silentBefore = m_heartbeat->isUnresponsive();
    action();
    m_action = std::move(action);
    m_actedAt.start();
    m_pidAtAct = m_page->renderProcessPid();
    m_question = m_heartbeat->askNow();
    if (silentBefore)
        showPanel(true);
    else if (m_question != 0)
        m_graceTimer->start(UNLOAD_GRACE_MS);
}

void UnresponsivePageGuard::watchHeldAct()
{
    if (!m_page || !m_action || m_question == 0)
        return;
    if (m_heartbeat->engineHeld()) { // the page asks the user something meanwhile
        forgetAct();
        return;
    }
    const bool answered = m_heartbeat->lastAnswered() >= m_question;
    const bool sameProcess = m_page->renderProcessPid() == m_pidAtAct;
    if (answered || !sameProcess) {
        forgetAct();
        return;
    }
    // Still held by the document being left: it does not get longer.
    stopPage();
}

void UnresponsivePageGuard::userCameToPage()
{
    if (isUnresponsive())
        showPanel(true);
}

void UnresponsivePageGuard::showPanel(bool takeFocus)
{
    QPointer<UnresponsivePageGuard> self(this);
    NotRespondingPanel::showOver(
        m_host,
        [self] {
            if (self)
                self->stopPage();
        },
        takeFocus);
}

void UnresponsivePageGuard::stopPage()
{
    if (!m_page)
        return;
    const qint64 pid = m_page->renderProcessPid();
    NotRespondingPanel::removeFrom(m_host);
    if (pid <= 0)
        return;
    m_stoppedByUser = true;
    m_redoAfterStop = bool(m_action);
    PageProcessEnd::endWhenSafe(pid);
}

void UnresponsivePageGuard::pageClosing()
{
    if (m_page && m_heartbeat->silentForMs() >= UNLOAD_GRACE_MS) {
        PageProcessEnd::endWhenSafe(m_page->renderProcessPid());
    }
}

bool UnresponsivePageGuard::isUnresponsive() const
{
    return m_heartbeat->isUnresponsive();
}

bool UnresponsivePageGuard::takeStoppedByUser()
{
    return std::exchange(m_stoppedByUser, false);
}

void UnresponsivePageGuard::forgetAct()
{
    m_action = nullptr;
    m_question = 0;
    m_graceTimer->stop();
}

void UnresponsivePageGuard::pageProcessEnded()
{
    NotRespondingPanel::removeFrom(m_host);
    if (!std::exchange(m_redoAfterStop, false) || !m_action) {
        forgetAct();
        return;
    }
    // The engine drops what it was doing for the dead process; the act is
    // asked again from the event loop, after the stopped page is shown.
    std::function<void()> again = m_action;
    forgetAct();
    QPointer<UnresponsivePageGuard> self(this);
    QTimer::singleShot(0, this, [self, again] {
        if (self && self->m_page)
            again();
    });
}
