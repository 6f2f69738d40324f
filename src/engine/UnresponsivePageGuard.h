#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class PageHeartbeat;
class QTimer;
class QWebEnginePage;

// Keeps one stuck page from holding what the user asks of its tab. The
// user's act (an address, Reload, Back, Forward) always goes to the engine
// at once; then:
// - a page that had stopped answering before, or stops while the act is
//   still held, gets "This page is not responding" in its tab, and "Stop the
//   page" ends its process and asks the engine again;
// - a page that answered until the act but not since (its unload handlers
//   are busy, or it began to loop just then) is given about a second, then
//   its process is ended and the act asked again, as the user is leaving it.
// Coming back to a tab whose page is not answering shows the panel too, and
// so does a page that stops answering while its tab is in front (without
// taking the focus from where the user types).
class UnresponsivePageGuard : public QObject
{
    Q_OBJECT
public:
    // How long a page being left may keep the act waiting.
    static constexpr int UNLOAD_GRACE_MS = 1000;
    // How long after the act its fate is watched.
    static constexpr int ACT_WATCH_MS = 30000;

    UnresponsivePageGuard(QWebEnginePage *page, QWidget *host);

    void act(std::function<void()> action);
    void userCameToPage();
    // Ends the page's process; the act still held, if any, is asked again
    // once the engine has noticed.
    void stopPage();
    // The tab goes: a page that does not answer is not left spinning.
    void pageClosing();

    bool isUnresponsive() const;
    // Whether the page's last process was ended by stopPage, so the stopped
    // page can say so; reading it clears it.
    bool takeStoppedByUser();

private:
    void watchHeldAct();
    void showPanel(bool takeFocus);
    void forgetAct();
    void pageProcessEnded();

    QPointer<QWebEnginePage> m_page;
    QPointer<QWidget> m_host;
    PageHeartbeat *m_heartbeat = nullptr;
    std::function<void()> m_action; // the act still held, if any
    QElapsedTimer m_actedAt;
    quint64 m_question = 0; // asked at the act
    qint64 m_pidAtAct = 0;
    bool m_stoppedByUser = false;
    bool m_redoAfterStop = false;
    QTimer *m_graceTimer = nullptr;
};
