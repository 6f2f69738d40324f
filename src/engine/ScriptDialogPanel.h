#pragma once

#include <QFrame>
#include <functional>

class QCheckBox;
class QEventLoop;
class QLineEdit;
class QPushButton;
struct TWVScriptDialog;

// A page's alert, confirm or prompt, shown inside its own tab or pop-up and
// modal only to that page: other tabs, the address box and closing the tab
// keep working while it is up. Navigating or closing dismisses it.
class ScriptDialogPanel : public QFrame
{
    Q_OBJECT
public:
    // Shows the dialog over `host` and returns once it is answered or
    // dismissed; `dialog` then holds the answer.
    static void run(QWidget *host, TWVScriptDialog &dialog);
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
    void placeOverHost();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLineEdit *m_text = nullptr;
    QCheckBox *m_stop = nullptr;
    QPushButton *m_ok = nullptr;
    QEventLoop *m_loop = nullptr;
    bool m_accepted = false;
};
