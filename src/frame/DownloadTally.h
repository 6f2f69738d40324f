#pragma once

#include <QSet>
#include <QtGlobal>

// The count of running downloads that the main window shows as
// downloadCount and isDownloading. It is kept by download identity, so it
// stays exact: a download that is interrupted and then resumed counts once,
// an end reported twice takes it off once, and a download whose save dialog
// failed keeps counting while it runs.
class DownloadTally
{
public:
    void started(quint32 id) { m_running.insert(id); }
    // In progress again after an interruption, or seen first in progress.
    void inProgress(quint32 id) { m_running.insert(id); }
    // Completed, interrupted or cancelled (also cancelled before it began).
    void ended(quint32 id) { m_running.remove(id); }

    qint32 downloadCount() const { return qint32(m_running.size()); }
    bool isDownloading() const { return !m_running.isEmpty(); }

private:
    QSet<quint32> m_running;
};
