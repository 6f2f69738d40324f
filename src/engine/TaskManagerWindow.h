#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QTableWidget;
class QTimer;
class TWVBrowser;

// One line per tab: its title, the process that renders it, that process's
// resident memory and its CPU use over the last second. "End process" ends
// the renderer of the selected tab after the user agrees.
class TaskManagerWindow : public QWidget
{
    Q_OBJECT
public:
    using TabSource = std::function<QList<TWVBrowser *>()>;
    explicit TaskManagerWindow(TabSource tabs, QWidget *parent = nullptr);

    QTableWidget *lstTasks = nullptr;
    QPushButton *btnEndProcess = nullptr;
    QPushButton *btnClose = nullptr;

    // Reads the processes again; runs every second while the window is shown.
    void refresh();
    void btnEndProcessClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct CpuMark
    {
        quint64 ticks = 0;
        qint64 atMs = 0;
    };
    TabSource m_tabs;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
    QHash<qint64, CpuMark> m_lastCpu;
};

// The one task manager of the browser, made on first use and shown.
TaskManagerWindow *showTaskManager(TaskManagerWindow::TabSource tabs);
