#pragma once

#include "engine/BrowserPages.h"
#include "engine/DownloadProgress.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Every download of the run, from every profile: hands each new one to the
// view whose page started it, follows its state and keeps the list that the
// downloads flyout and "edge://downloads" show. Progress is read when it is
// shown, not pushed, so a fast download does not flood the event loop.
class TWVDownloads : public QObject
{
    Q_OBJECT
public:
    // `records` is the list the downloads page reads; it is kept up to date here.
    explicit TWVDownloads(QList<DownloadRecord> *records, QObject *parent = nullptr);
    ~TWVDownloads() override;

    void watch(QWebEngineProfile *profile);

    // Where downloads wait for their site's leave: folders only this user
    // may enter, emptied at every start and at the end (removeWaitingFolders).
    void setWaitingFolders(const QString &ordinaryTabs, const QString &privateTabs);
    // Cancels every waiting download and removes the folders with what
    // they hold.
    void removeWaitingFolders();

    struct Info
    {
        quint32 id = 0;
        QString fileName;
        QString path;
        QString url;
        DownloadProgress::State state = DownloadProgress::State::InProgress;
        qint64 received = 0;
        qint64 total = -1;
        QString failure;
    };
    // Newest first.
    QList<Info> downloads() const;
    Info info(quint32 id) const;
    int runningCount() const;
    void cancel(quint32 id);
    // A download that waits for its site's leave to download multiple
    // files: goes on into its folder, or is cancelled and removed.
    void release(quint32 id, bool go);

Q_SIGNALS:
    void downloadStarted(quint32 id);
    void downloadInProgress(quint32 id);
    // Completed, cancelled or failed; reported once per end.
    void downloadEnded(quint32 id);
    // The list changed (a download was added or changed its state).
    void changed();

private:
    struct Entry;
    void onRequested(QWebEngineDownloadRequest *request, const QString &downloadFolder);
    static bool placeInDownloadFolder(QWebEngineDownloadRequest *request, const QString &folder);
    void onStateChanged(Entry *entry);
    void end(Entry *entry, DownloadProgress::State state);
    void placeWaitingFile(Entry *entry);
    void discardWaitingFile(Entry *entry);
    void removeWaitingFile(Entry *entry);
    void hold(Entry *entry);
    QString waitingFolderFor(QWebEngineDownloadRequest *request) const;
    enum class TargetAnswer { Chosen, Cancelled, Gone };
    // The tab's download-start handler (the save dialog when asking is
    // on) picks the entry's target; `handled`: it showed the download itself.
    TargetAnswer askForTarget(quint32 id, bool *handled);
    Entry *find(quint32 id) const;
    Info infoOf(const Entry &entry) const;

    QList<DownloadRecord> *m_records;
    std::vector<std::unique_ptr<Entry>> m_entries;
    quint32 m_lastId = 0;
    QString m_waitingFolder;
    QString m_privateWaitingFolder;
};
