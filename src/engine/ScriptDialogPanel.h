#pragma once

#include "engine/PagePanel.h"
#include <functional>

class QCheckBox;
class QEventLoop;
class QLineEdit;
class QPushButton;
struct TWVScriptDialog;

// A page's alert, confirm or prompt, shown inside its own tab or pop-up and
// modal only to that page: other tabs, the address box and closing the tab
// keep working while it is up. Navigating or closing dismisses it.
//
// The engine's question waits in a loop that runs none of the engine's work,
// so while it is up every page of the browser pauses. Therefore:
// - an alert needs no answer: the page goes on at once and the message is
//   shown afterwards (one at a time, a few kept waiting);
// - a confirm or prompt is only asked in the tab the user sees (in a tab in
//   the back it is answered Cancel at once and shown as a note), and any act
//   of the user outside the panel (another tab, the address box, a key
//   command, a menu) answers it Cancel, so the engine never waits on a
//   question nobody looks at.
class ScriptDialogPanel : public PagePanel
{
    Q_OBJECT
public:
    // Shows a confirm or prompt over `host` and returns once it is answered
    // or dismissed; `dialog` then holds the answer.
    static void run(QWidget *host, TWVScriptDialog &dialog);
    // Shows an alert over `host` once the ones before it are answered, and
    // returns at once. `stopMore` runs when the user ticks "Prevent this
    // page from creating additional dialogs" on it.
    static void showAlert(QWidget *host, const TWVScriptDialog &dialog, std::function<void()> stopMore);
    // At most this many alerts wait behind the one shown; more are dropped.
    static constexpr int MAX_WAITING_ALERTS = 10;
    // Dismisses every page dialog open over `host` (as Cancel).
    static void dismissAll(QWidget *host);

    // Tests answer the dialogs: the observer runs inside each dialog's loop
    // once it is shown. Empty: none.
    static void setShownObserverForTesting(std::function<void(ScriptDialogPanel *)> observer);

    // At most this much of a page's message is shown.
    static constexpr int MAX_MESSAGE = 2000;

    void accept();
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ScriptDialogPanel(QWidget *host, const TWVScriptDialog &dialog);
    void finish(bool accepted);
    void showNextAlert();

    QLineEdit *m_text = nullptr;
    QCheckBox *m_stop = nullptr;
    QPushButton *m_ok = nullptr;
    QEventLoop *m_loop = nullptr;          // a confirm or prompt waits in it
    std::function<void(bool stop)> m_done; // an alert's answer
    bool m_accepted = false;
};
