#pragma once

#include "engine/PagePanel.h"

#include <functional>

class QPushButton;

// Inside a tab whose page has stopped answering, when the user acts on it:
// "This page is not responding", with "Stop the page" (the default: Enter
// answers it) and "Wait". Nothing else of the browser waits for the answer.
class NotRespondingPanel : public PagePanel
{
    Q_OBJECT
public:
    // Shows the panel over `host` unless it is up already; `stop` runs on
    // "Stop the page". With `takeFocus` (the user just acted on the page)
    // the focus moves to "Stop the page"; a panel that comes up by itself
    // takes nothing from where the user types.
    static NotRespondingPanel *showOver(QWidget *host, std::function<void()> stop, bool takeFocus);
    static NotRespondingPanel *shownOver(QWidget *host);
    static void removeFrom(QWidget *host);

    QPushButton *stopButton() const { return m_stop; }
    QPushButton *waitButton() const { return m_wait; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    NotRespondingPanel(QWidget *host, std::function<void()> stop);

    QPushButton *m_stop = nullptr;
    QPushButton *m_wait = nullptr;
    std::function<void()> m_onStop;
};
