#include "engine/TaskManagerWindow.h"

#include "engine/PageProcessEnd.h"
#include "engine/TWVBrowser.h"
#include "platform/ProcessStats.h"
#include "platform/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>

namespace {

enum Column { TitleColumn, PidColumn, MemoryColumn, CpuColumn, ColumnCount };

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

TaskManagerWindow::TaskManagerWindow(TabSource tabs, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_tabs(std::move(tabs))
{
    setObjectName(QStringLiteral("frmTaskManager"));
    setWindowTitle(QStringLiteral("Tarvolo Task Manager"));
    resize(720, 360);

    lstTasks = new QTableWidget(0, ColumnCount, this);
    lstTasks->setObjectName(QStringLiteral("lstTasks"));
    lstTasks->setHorizontalHeaderLabels(
        {QStringLiteral("Tab"), QStringLiteral("Process ID"), QStringLiteral("Memory"), QStringLiteral("CPU")});
    lstTasks->horizontalHeader()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    lstTasks->verticalHeader()->hide();
    lstTasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstTasks->setSelectionMode(QAbstractItemView::SingleSelection);

    btnEndProcess = new QPushButton(QStringLiteral("End process"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btnEndProcess, &QPushButton::clicked, this, &TaskManagerWindow::btnEndProcessClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEndProcess);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstTasks);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TaskManagerWindow::refresh);
    m_clock.start();
}

void TaskManagerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    m_timer->start();
}

void TaskManagerWindow::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void TaskManagerWindow::refresh()
{
    const QList<TWVBrowser *> tabs = m_tabs ? m_tabs() : QList<TWVBrowser *>();
    const qint64 selectedPid = lstTasks->currentRow() >= 0 && lstTasks->item(lstTasks->currentRow(), PidColumn)
                                   ? lstTasks->item(lstTasks->currentRow(), PidColumn)->text().toLongLong()
                                   : 0;
    const qint64 now = m_clock.elapsed();
    QHash<qint64, CpuMark> marks;
    lstTasks->setRowCount(int(tabs.size()));
    int selectRow = -1;
    for (int row = 0; row < tabs.size(); ++row) {
        TWVBrowser *browser = tabs[row];
        const qint64 pid = browser && browser->page() ? browser->page()->renderProcessPid() : 0;
        const ProcessSample sample = readProcessSample(pid);
        QString memory;
        QString cpu;
        if (sample.ok) {
            memory = QLocale::system().formattedDataSize(sample.residentBytes, 1,
                                                         QLocale::DataSizeTraditionalFormat);
            const auto last = m_lastCpu.constFind(pid);
            if (last != m_lastCpu.constEnd())
                cpu = QString::number(cpuPercent(last->ticks, sample.cpuTicks, now - last->atMs,
                                                 clockTicksPerSecond()),
                                      'f', 1)
                      + QLatin1Char('%');
            marks.insert(pid, {sample.cpuTicks, now});
        }
        lstTasks->setItem(row, TitleColumn, cell(browser ? browser->DocumentTitle() : QString()));
        lstTasks->setItem(row, PidColumn, cell(pid > 0 ? QString::number(pid) : QString(),
                                               Qt::AlignRight | Qt::AlignVCenter));
        lstTasks->setItem(row, MemoryColumn, cell(memory, Qt::AlignRight | Qt::AlignVCenter));
        lstTasks->setItem(row, CpuColumn, cell(cpu, Qt::AlignRight | Qt::AlignVCenter));
        lstTasks->item(row, TitleColumn)->setData(Qt::UserRole, sample.ok ? sample.residentBytes : 0);
        if (pid > 0 && pid == selectedPid && selectRow < 0)
            selectRow = row;
    }
    m_lastCpu = marks;
    if (selectRow >= 0)
        lstTasks->selectRow(selectRow);
}

void TaskManagerWindow::btnEndProcessClick()
{
    const int row = lstTasks->currentRow();
    QTableWidgetItem *pidItem = row >= 0 ? lstTasks->item(row, PidColumn) : nullptr;
    const qint64 pid = pidItem ? pidItem->text().toLongLong() : 0;
    if (pid <= 0)
        return;
    const QString title = lstTasks->item(row, TitleColumn)->text();
    if (!confirm(QStringLiteral("End the process of \"%1\"? Every tab it renders stops.").arg(title), this))
        return;
    // Only a renderer of this browser is ended: the process must still be one
    // that a tab reports.
    const QList<TWVBrowser *> tabs = m_tabs ? m_tabs() : QList<TWVBrowser *>();
    for (TWVBrowser *browser : tabs) {
        if (browser && browser->page() && browser->page()->renderProcessPid() == pid) {
            PageProcessEnd::endWhenSafe(pid);
            break;
        }
    }
    refresh();
}

TaskManagerWindow *showTaskManager(TaskManagerWindow::TabSource tabs)
{
    static QPointer<TaskManagerWindow> window;
    if (!window) {
        window = new TaskManagerWindow(std::move(tabs));
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
