/*
 * Shows a page's alert, confirm and prompt as panels laid over its tab. run blocks in a nested
 * event loop until the panel is answered, then copies the answer, typed text and stop choice back
 * into the dialog. While it waits, any key, click, wheel or shortcut outside the panel answers
 * Cancel. showAlert does not block: the alerts of one host wait in an AlertQueue child, shown one
 * at a time, and each answer shows the next. finish tells the two kinds apart by m_done, which
 * only showAlert sets.
 */
#include "engine/ScriptDialogPanel.h"

#include "engine/TWVPage.h"
#include "platform/KeepAlive.h"

#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QApplication>

#include <utility>

namespace {

QString heading(const QUrl &origin)
{
    const QString host = origin.host();
    return host.isEmpty() ? QStringLiteral("This page says")
                          : QStringLiteral("%1 says").arg(host);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Page text is shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The alerts of one tab or pop-up that wait for the one shown.
struct PendingAlert
{
    TWVScriptDialog dialog;
    std::function<void()> stopMore;
};

// A child object of the host that holds the alerts waiting behind the shown one; it is made on
// first use and goes with its host.
class AlertQueue : public QObject
{
public:
    explicit AlertQueue(QObject *host)
        : QObject(host)
    {
        setObjectName(NAME);
    }
    // Not a meta-object class of its own: found by name, then checked.
    static AlertQueue *find(QWidget *host)
    {
        return dynamic_cast<AlertQueue *>(host->findChild<QObject *>(NAME, Qt::FindDirectChildrenOnly));
    }
    static AlertQueue *of(QWidget *host)
    {
        AlertQueue *queue = find(host);
        return queue ? queue : new AlertQueue(host);
    }
    static inline const QString NAME = QStringLiteral("tarvoloAlertQueue");
    QList<PendingAlert> waiting;
    QPointer<ScriptDialogPanel> shown;
};

// While a confirm or prompt holds the engine, any act of the user outside
// it answers it Cancel; the act itself then goes ahead.
class OutsideInput : public QObject
{
public:
    explicit OutsideInput(ScriptDialogPanel *panel)
        : m_panel(panel)
    {
        // An application-wide filter sees input for every window, not only this tab's; the
        // destructor removes it again.
        qApp->installEventFilter(this);
    }
    ~OutsideInput() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
        case QEvent::Wheel:
            if (m_panel && isOutside(watched))
                m_panel->dismiss();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool isOutside(QObject *receiver) const
    {
        // Events reach the window before its widgets; the widget decides.
        if (receiver->isWindowType())
            return false;
        // Any widget inside the panel, such as its buttons or text field, counts as inside by
        // walking up its parents.
        for (QObject *o = receiver; o; o = o->parent())
            if (o == m_panel)
                return false;
        return true;
    }

    QPointer<ScriptDialogPanel> m_panel;
};

} // namespace

ScriptDialogPanel::ScriptDialogPanel(QWidget *host, const TWVScriptDialog &dialog)
    : PagePanel(host)
{
    setObjectName(QStringLiteral("scriptDialog"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#scriptDialog{background:#FFFFFF;color:#202020;"
                                 "border:1px solid #808080;}"));
    auto *layout = new QVBoxLayout(this);
    auto *title = plainLabel(heading(dialog.origin), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // The message is cut to MAX_MESSAGE characters and its label to 300 pixels high.
    auto *message = plainLabel(dialog.message.left(MAX_MESSAGE), this);
    message->setObjectName(QStringLiteral("scriptDialogMessage"));
    message->setMaximumHeight(300);
    layout->addWidget(message);
    if (dialog.answeredInBack) {
        auto *note = plainLabel(QStringLiteral("The page asked this while its tab was in the back; "
                                               "it was answered Cancel."),
                                this);
        note->setObjectName(QStringLiteral("scriptDialogNote"));
        layout->addWidget(note);
    }
    // An answered-in-back dialog is only a note: it gets no text field and no Cancel button.
    if (dialog.kind == TWVScriptDialog::Prompt && !dialog.answeredInBack) {
        m_text = new QLineEdit(dialog.text, this);
        m_text->setObjectName(QStringLiteral("scriptDialogText"));
        layout->addWidget(m_text);
    }
    if (dialog.offerToStop) {
        m_stop = new QCheckBox(QStringLiteral("Prevent this page from creating additional dialogs"),
                               this);
        m_stop->setObjectName(QStringLiteral("scriptDialogStop"));
        layout->addWidget(m_stop);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("scriptDialogOk"));
    buttons->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &ScriptDialogPanel::accept);
    if (dialog.kind != TWVScriptDialog::Alert && !dialog.answeredInBack) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("scriptDialogCancel"));
        buttons->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &ScriptDialogPanel::dismiss);
    }
    layout->addLayout(buttons);
    // Runs after the layout is filled, since the height for the chosen width depends on the
    // wrapped text.
    place();
}

namespace {

std::function<void(ScriptDialogPanel *)> &shownObserver()
{
    // One observer for the whole process, set by tests; when set, each shown panel is passed to it
    // from the event loop.
    static std::function<void(ScriptDialogPanel *)> observer;
    return observer;
}

} // namespace

void ScriptDialogPanel::setShownObserverForTesting(std::function<void(ScriptDialogPanel *)> observer)
{
    shownObserver() = std::move(observer);
}

void ScriptDialogPanel::run(QWidget *host, TWVScriptDialog &dialog)
{
    // Cancel is the answer for every early return below.
    dialog.accepted = false;
    // A tab on its way out asks nothing more.
    if (!host || KeepAlive::isReleasing(host))
        return;
    // Nobody sees the question: it gets Cancel at once instead of holding
    // every page of the browser until the user comes by.
    if (!host->isVisible()) {
        // Shown as a queued alert copy so the user still learns what was asked; the caller's
        // dialog keeps accepted false.
        TWVScriptDialog note = dialog;
        note.answeredInBack = true;
        note.offerToStop = false;
        showAlert(host, note, nullptr);
        return;
    }
    QPointer<ScriptDialogPanel> panel = new ScriptDialogPanel(host, dialog);
    QEventLoop loop;
    // finish quits this loop and clears the pointer, so a later finish has nothing to quit.
    panel->m_loop = &loop;
    panel->show();
    panel->raise();
    if (panel->m_text)
        panel->m_text->setFocus();
    else
        panel->m_ok->setFocus();
    {
        // The scope's callback dismisses the panel, which ends the loop below; the scope ends with
        // this block.
        KeepAlive::Scope scope(host, [panel] {
            if (panel)
                panel->dismiss();
        });
        if (shownObserver()) {
            // Runs inside the dialog's own loop, as the user's answer would.
            QMetaObject::invokeMethod(
                panel,
                [panel] {
                    if (panel && shownObserver())
                        shownObserver()(panel);
                },
                Qt::QueuedConnection);
        }
        OutsideInput outside(panel);
        // A nested loop: this call returns only after finish quits it, and other events, other
        // tabs' included, run meanwhile.
        loop.exec();
    }
    // The panel may have been deleted while the loop ran, for example with its host; the dialog
    // then stays unaccepted.
    if (!panel)
        return;
    dialog.accepted = panel->m_accepted;
    if (panel->m_text && dialog.accepted)
        dialog.text = panel->m_text->text();
    // The stop choice is kept whether the user answered OK or Cancel.
    dialog.stopMore = panel->m_stop && panel->m_stop->isChecked();
    delete panel.data();
}

void ScriptDialogPanel::showAlert(QWidget *host, const TWVScriptDialog &dialog,
                                  std::function<void()> stopMore)
{
    if (!host || KeepAlive::isReleasing(host))
        return;
    AlertQueue *queue = AlertQueue::of(host);
    // A shown panel that is hidden has been answered and is on its way out, so the new alert may
    // take its place.
    if (queue->shown && !queue->shown->isHidden()) { // an answered one is hidden before it goes
        // Beyond MAX_WAITING_ALERTS waiting, further alerts are dropped unseen.
        if (queue->waiting.size() < MAX_WAITING_ALERTS)
            queue->waiting.append({dialog, std::move(stopMore)});
        return;
    }
    auto *panel = new ScriptDialogPanel(host, dialog);
    queue->shown = panel;
    QPointer<AlertQueue> queueGuard(queue);
    // Runs on the answer: OK with the stop box ticked calls stopMore and also drops the alerts
    // already waiting.
    panel->m_done = [queueGuard, stopMore = std::move(stopMore)](bool stop) {
        if (stop && stopMore) {
            stopMore();
            if (queueGuard)
                queueGuard->waiting.clear();
        }
    };
    panel->show();
    panel->raise();
    // A hidden host gets no focus change, so a tab in the back does not take keyboard focus.
    if (host->isVisible())
        panel->m_ok->setFocus();
    if (shownObserver()) {
        QPointer<ScriptDialogPanel> guard(panel);
        QMetaObject::invokeMethod(
            panel,
            [guard] {
                if (guard && shownObserver())
                    shownObserver()(guard);
            },
            Qt::QueuedConnection);
    }
}

void ScriptDialogPanel::showNextAlert()
{
    QWidget *host = parentWidget();
    AlertQueue *queue = host ? AlertQueue::find(host) : nullptr;
    if (!queue || queue->waiting.isEmpty())
        return;
    // The alert leaves the queue now; if the host is gone when the timer fires, it is lost.
    PendingAlert next = queue->waiting.takeFirst();
    QPointer<QWidget> guardedHost(host);
    // From the event loop: the answer's own click is over by then.
    QTimer::singleShot(0, host, [guardedHost, next = std::move(next)]() mutable {
        if (guardedHost)
            showAlert(guardedHost, next.dialog, std::move(next.stopMore));
    });
}

void ScriptDialogPanel::dismissAll(QWidget *host)
{
    if (!host)
        return;
    // Waiting alerts are cleared first, so dismissing the shown one finds nothing to show next.
    if (AlertQueue *queue = AlertQueue::find(host))
        queue->waiting.clear();
    for (ScriptDialogPanel *panel :
         host->findChildren<ScriptDialogPanel *>(QString(), Qt::FindDirectChildrenOnly))
        panel->dismiss();
}

void ScriptDialogPanel::accept()
{
    finish(true);
}

void ScriptDialogPanel::dismiss()
{
    finish(false);
}

void ScriptDialogPanel::finish(bool accepted)
{
    if (m_done) {
        // m_done is taken first, so a second finish on this panel takes the run path, finds m_loop
        // null, and returns.
        const std::function<void(bool)> done = std::exchange(m_done, nullptr);
        const bool stop = accepted && m_stop && m_stop->isChecked();
        // Hidden at once; the next alert comes from a timer, finds this panel hidden, and is shown
        // rather than queued.
        hide();
        done(stop);
        showNextAlert();
        deleteLater();
        return;
    }
    if (!m_loop)
        return;
    m_accepted = accepted;
    hide();
    m_loop->quit();
    m_loop = nullptr;
}

void ScriptDialogPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Escape answers Cancel; Return and Enter answer OK, for a confirm as well.
    case Qt::Key_Escape: dismiss(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    default: QFrame::keyPressEvent(event);
    }
}
