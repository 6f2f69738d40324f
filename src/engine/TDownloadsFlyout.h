#pragma once

#include "engine/DownloadProgress.h"

#include <QFrame>
#include <QHash>
#include <QPointer>

class QElapsedTimer;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;
class TWVDownloads;

// The downloads flyout: a small panel floating at the top right of a view,
// under the tool bar, listing the running and recent downloads with a progress bar,
// the bytes, the speed and the time left, and buttons that open the file and
// its folder with the desktop's opener. While it is open it catches up with
// the downloads twice a second.
class TDownloadsFlyout : public QFrame
{
    Q_OBJECT
public:
    TDownloadsFlyout(TWVDownloads *downloads, QWidget *host);
    ~TDownloadsFlyout() override;

    static constexpr int MAX_ROWS = 8;
    // The engine reports a download's progress about twice a second.
    static constexpr int REFRESH_MS = 500;

    void open();
    void refresh();
    int rowCount() const { return int(m_rows.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row;
    Row *rowFor(quint32 id);
    void place();

    QPointer<TWVDownloads> m_downloads;
    QVBoxLayout *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QTimer *m_timer = nullptr;
    QElapsedTimer *m_clock = nullptr;
    QHash<quint32, Row *> m_rows;
};
