/*
 * Shows a panel over a page whose process ended, and keeps a count of the tabs that lost the same
 * process across all such panels. A static list of guarded pointers registers every panel shown.
 * showOver adds to it and refreshes each panel with that process id; the destructor takes the
 * panel out and refreshes the rest. This way the counts follow panels as they come and go.
 */
#include "engine/StoppedPagePanel.h"

#include <QEvent>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every loop over this list skips null pointers before reading a panel.
QList<QPointer<StoppedPagePanel>> &shownPanels()
{
    static QList<QPointer<StoppedPagePanel>> panels;
    return panels;
}

QLabel *plainLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // The address comes from the page: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

StoppedPagePanel::StoppedPagePanel(QWidget *host, Reason reason, int exitCode,
                                   const QUrl &address, qint64 processId,
                                   std::function<void()> reload)
    : PagePanel(host)
    , m_processId(processId)
    , m_reload(std::move(reload))
{
    setObjectName(QStringLiteral("stoppedPage"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#stoppedPage{background:#F4F4F4;color:#202020;}"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *title = plainLabel(QStringLiteral("This page stopped"), this, "stoppedTitle");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(plainLabel(reasonText(reason, exitCode), this, "stoppedReason"));
    layout->addWidget(plainLabel(address.toDisplayString(), this, "stoppedAddress"));
    m_count = plainLabel(QString(), this, "stoppedCount");
    layout->addWidget(m_count);
    auto *reloadButton = new QPushButton(QStringLiteral("Reload"), this);
    reloadButton->setObjectName(QStringLiteral("stoppedReload"));
    // The handler tests m_reload, so a panel built with an empty function ignores the button.
    connect(reloadButton, &QPushButton::clicked, this, [this] {
        if (m_reload)
            m_reload();
    });
    layout->addWidget(reloadButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    place();
}

StoppedPagePanel::~StoppedPagePanel()
{
    // While this destructor runs, QPointers to this object are not yet cleared, so it is taken out
    // of the list by hand before the others recount.
    shownPanels().removeAll(this);
    const qint64 processId = m_processId;
    for (const QPointer<StoppedPagePanel> &panel : shownPanels())
        if (panel && panel != this && panel->m_processId == processId)
            panel->refreshCount();
}

StoppedPagePanel *StoppedPagePanel::showOver(QWidget *host, Reason reason, int exitCode,
                                             const QUrl &address, qint64 processId,
                                             std::function<void()> reload)
{
    if (!host)
        return nullptr;
    // Deleting the host's old panel first runs its destructor, so its process's tabs are recounted
    // without it before the new one joins.
    removeFrom(host);
    auto *panel = new StoppedPagePanel(host, reason, exitCode, address, processId,
                                       std::move(reload));
    shownPanels().append(panel);
    // The new panel is counted too: after a second showOver for process 42, both panels read "2
    // tabs shared the process and stopped with it."
    for (const QPointer<StoppedPagePanel> &shown : shownPanels())
        if (shown && shown->m_processId == processId)
            shown->refreshCount();
    panel->show();
    panel->raise();
    return panel;
}

void StoppedPagePanel::removeFrom(QWidget *host)
{
    if (!host)
        return;
    for (StoppedPagePanel *panel :
         host->findChildren<StoppedPagePanel *>(QString(), Qt::FindDirectChildrenOnly))
        delete panel;
}

QString StoppedPagePanel::reasonText(Reason reason, int exitCode)
{
    switch (reason) {
    case Reason::Crashed:
        return QStringLiteral("The process showing this page crashed (exit code %1).").arg(exitCode);
    case Reason::Killed:
        return QStringLiteral("The process showing this page was ended from outside, for example "
                              "by the system when memory ran out.");
    case Reason::Abnormal:
        return QStringLiteral("The process showing this page ended abnormally (exit code %1).")
            .arg(exitCode);
    case Reason::StoppedByUser:
        return QStringLiteral("You stopped this page because it was not responding.");
    case Reason::Normal:
        // Normal and any value outside the enum fall through to the generic text.
        break;
    }
    return QStringLiteral("The process showing this page ended.");
}

QString StoppedPagePanel::tabsText(int tabs)
{
    return tabs <= 1 ? QStringLiteral("Only this tab was affected.")
                     : QStringLiteral("%1 tabs shared the process and stopped with it.")
                           .arg(tabs);
}

int StoppedPagePanel::tabsStopped() const
{
    int tabs = 0;
    for (const QPointer<StoppedPagePanel> &panel : shownPanels())
        if (panel && panel->m_processId == m_processId)
            ++tabs;
    return tabs;
}

void StoppedPagePanel::refreshCount()
{
    // A process id of zero or below is treated as unknown, so the panel counts only itself instead
    // of grouping with other unknown ones.
    m_count->setText(tabsText(m_processId > 0 ? tabsStopped() : 1));
}

void StoppedPagePanel::place()
{
    setGeometry(parentWidget()->rect());
}
