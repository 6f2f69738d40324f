#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QTimer;
class QWebEnginePage;

// Asks a page a question that costs it nothing (the value of "0") once a
// second and remembers how long the last one has gone unanswered. A page
// whose process is stuck in a script loop, a busy unload handler or a
// dialog of its own answers nothing; the browser never waits for the answer.
class PageHeartbeat : public QObject
{
    Q_OBJECT
public:
    // Silent this long: the page is taken as not responding.
    static constexpr int UNRESPONSIVE_MS = 3000;

    explicit PageHeartbeat(QWebEnginePage *page, int intervalMs = 1000);

    // How long the oldest question still open has waited; 0 when none is.
    qint64 silentForMs() const;
    bool isUnresponsive() const { return silentForMs() >= UNRESPONSIVE_MS; }
    // Asks now unless a question is open already; returns the serial of the
    // question open afterwards, so that a caller can tell whether the page
    // answered one asked after a moment of its choosing.
    quint64 askNow();
    // The serial of the last question the page answered.
    quint64 lastAnswered() const { return m_answered; }
    // While a loop of the browser's runs nested (a page's question, a modal
    // dialog), the engine does none of its work and no page can answer:
    // silence then says nothing about the page.
    bool engineHeld();

Q_SIGNALS:
    void becameUnresponsive();
    void respondsAgain();

private:
    void tick();
    void forgetOpenQuestion(); // its process is gone or was replaced

    QPointer<QWebEnginePage> m_page;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_askedAt;
    quint64 m_asked = 0;
    quint64 m_answered = 0;
    bool m_open = false;
    bool m_reported = false;
    int m_baseLoopLevel = 0;
};
