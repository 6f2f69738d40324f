/*
 * Builds and manages the panel a tab shows when its page stops answering. showOver keeps at most
 * one visible panel per host, and shownOver finds it. Each button hides the panel and schedules
 * its deletion, and Stop also runs the callback given at creation. removeFrom drops every panel of
 * a host. Escape and Enter work the buttons from the keyboard.
 */
#include "engine/NotRespondingPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

NotRespondingPanel::NotRespondingPanel(QWidget *host, std::function<void()> stop)
    : PagePanel(host)
    , m_onStop(std::move(stop))
{
    setObjectName(QStringLiteral("notResponding"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The selector names only the panel, so the labels and buttons keep their own look.
    setStyleSheet(QStringLiteral("#notResponding{background:#FFFFFF;color:#202020;"
                                 "border:1px solid #808080;}"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("This page is not responding"), this);
    title->setObjectName(QStringLiteral("notRespondingTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto *text = new QLabel(QStringLiteral("You can stop it, or wait for it to answer."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_stop = new QPushButton(QStringLiteral("Stop the page"), this);
    m_stop->setObjectName(QStringLiteral("notRespondingStop"));
    m_stop->setDefault(true);
    m_wait = new QPushButton(QStringLiteral("Wait"), this);
    m_wait->setObjectName(QStringLiteral("notRespondingWait"));
    buttons->addWidget(m_stop);
    buttons->addWidget(m_wait);
    layout->addLayout(buttons);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        // The callback may remove this panel with its host's other panels.
        const std::function<void()> stop = m_onStop;
        // Deletion waits for the event loop, and the callback runs from the local copy, so it
        // still runs if it removes this panel.
        deleteLater();
        hide();
        if (stop)
            stop();
    });
    connect(m_wait, &QPushButton::clicked, this, [this] {
        hide();
        deleteLater();
    });
    place();
}

NotRespondingPanel *NotRespondingPanel::showOver(QWidget *host, std::function<void()> stop,
                                                 bool takeFocus)
{
    if (!host)
        return nullptr;
    // A panel already visible is reused with its own stop callback; the new stop is then not used.
    NotRespondingPanel *panel = shownOver(host);
    if (!panel) {
        panel = new NotRespondingPanel(host, std::move(stop));
        panel->show();
        panel->raise();
    }
    if (!takeFocus)
        return panel;
    // Enter answers it: the focus moves here from wherever the user was.
    panel->m_stop->setFocus();
    QPointer<NotRespondingPanel> guard(panel);
    // The focus is set again on the next turn of the event loop, so it holds even if other
    // handlers of the same event move it afterwards; the QPointer skips a panel deleted in
    // between.
    QTimer::singleShot(0, panel, [guard] {
        if (guard && guard->isVisible())
            guard->m_stop->setFocus();
    });
    return panel;
}

NotRespondingPanel *NotRespondingPanel::shownOver(QWidget *host)
{
    if (!host)
        return nullptr;
    for (NotRespondingPanel *panel :
         host->findChildren<NotRespondingPanel *>(QString(), Qt::FindDirectChildrenOnly))
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

void NotRespondingPanel::removeFrom(QWidget *host)
{
    if (!host)
        return;
    // Every direct child panel goes, visible or not; hiding it now keeps shownOver from returning
    // it before the deletion.
    for (NotRespondingPanel *panel :
         host->findChildren<NotRespondingPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
        panel->hide();
        panel->deleteLater();
    }
}

void NotRespondingPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: m_wait->click(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks Wait only when Wait has the focus; otherwise it stops the page, Stop being
        // the default.
        if (m_wait->hasFocus())
            m_wait->click();
        else
            m_stop->click();
        return;
    // Other keys go on to QFrame.
    default: QFrame::keyPressEvent(event);
    }
}
