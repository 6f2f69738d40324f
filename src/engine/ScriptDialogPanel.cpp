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
#include <QVBoxLayout>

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

} // namespace

ScriptDialogPanel::ScriptDialogPanel(QWidget *host, const TWVScriptDialog &dialog)
    : QFrame(host)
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
    auto *message = plainLabel(dialog.message.left(MAX_MESSAGE), this);
    message->setObjectName(QStringLiteral("scriptDialogMessage"));
    message->setMaximumHeight(300);
    layout->addWidget(message);
    if (dialog.kind == TWVScriptDialog::Prompt) {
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
    if (dialog.kind != TWVScriptDialog::Alert) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("scriptDialogCancel"));
        buttons->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &ScriptDialogPanel::dismiss);
    }
    layout->addLayout(buttons);
    host->installEventFilter(this);
    placeOverHost();
}

namespace {

std::function<void(ScriptDialogPanel *)> &shownObserver()
{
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
    dialog.accepted = false;
    // A tab on its way out asks nothing more.
    if (!host || KeepAlive::isReleasing(host))
        return;
    QPointer<ScriptDialogPanel> panel = new ScriptDialogPanel(host, dialog);
    QEventLoop loop;
    panel->m_loop = &loop;
    panel->show();
    panel->raise();
    if (panel->m_text)
        panel->m_text->setFocus();
    else
        panel->m_ok->setFocus();
    {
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
        loop.exec();
    }
    if (!panel)
        return;
    dialog.accepted = panel->m_accepted;
    if (panel->m_text && dialog.accepted)
        dialog.text = panel->m_text->text();
    dialog.stopMore = panel->m_stop && panel->m_stop->isChecked();
    delete panel.data();
}

void ScriptDialogPanel::dismissAll(QWidget *host)
{
    if (!host)
        return;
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
    case Qt::Key_Escape: dismiss(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    default: QFrame::keyPressEvent(event);
    }
}

void ScriptDialogPanel::placeOverHost()
{
    QWidget *host = parentWidget();
    const int width = qMin(460, qMax(200, host->width() - 20));
    resize(width, sizeHint().height());
    if (hasHeightForWidth())
        resize(width, heightForWidth(width));
    move((host->width() - width) / 2, 10);
}

bool ScriptDialogPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOverHost();
    return QFrame::eventFilter(watched, event);
}
