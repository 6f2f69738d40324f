#include "engine/TWVDownloads.h"

#include "engine/DownloadRequestPage.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVRequests.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

using DownloadProgress::State;

struct TWVDownloads::Entry
{
    quint32 id = 0;
    QPointer<QWebEngineDownloadRequest> request;
    qsizetype record = -1;
    State state = State::InProgress;
    bool running = false;
    QString path;
    QString url;
    qint64 received = 0; // last known, for after the request is gone
    qint64 total = -1;
    QString failure;
};

TWVDownloads::TWVDownloads(QList<DownloadRecord> *records, QObject *parent)
    : QObject(parent)
    , m_records(records)
{
}

TWVDownloads::~TWVDownloads() = default;

void TWVDownloads::watch(QWebEngineProfile *profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &TWVDownloads::onRequested);
}

void TWVDownloads::onRequested(QWebEngineDownloadRequest *request)
{
    // Saving a page is the browser's own work, answered by the view that asked for it.
    if (request->isSavePageDownload())
        return;
    auto owned = std::make_unique<Entry>();
    Entry *entry = owned.get();
    entry->id = ++m_lastId;
    entry->request = request;
    entry->url = request->url().toString();
    entry->path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
    entry->total = request->totalBytes();
    entry->running = true;
    m_entries.push_back(std::move(owned));
    if (m_records) {
        entry->record = m_records->size();
        m_records->append({QFileInfo(entry->path).fileName(), entry->url,
                           DownloadProgress::stateText(State::InProgress)});
    }
    const quint32 id = entry->id;
    Q_EMIT downloadStarted(id);

    TWVDownloadStarting args;
    args.id = id;
    args.uri = entry->url;
    args.ResultFilePath = entry->path;
    QPointer<TWVBrowser> owner = TWVBrowser::owning(downloadRequestPage(request));
    if (owner)
        owner->raiseDownloadStarting(args);
    // The handler may have let other work run; the request may be gone.
    entry = find(id);
    if (!entry || !entry->request) {
        if (entry)
            end(entry, State::Cancelled);
        return;
    }
    if (args.Cancel) {
        request->cancel();
        end(entry, State::Cancelled);
        return;
    }
    if (!args.ResultFilePath.isEmpty() && args.ResultFilePath != entry->path) {
        const QFileInfo chosen(args.ResultFilePath);
        request->setDownloadDirectory(chosen.absolutePath());
        request->setDownloadFileName(chosen.fileName());
        entry->path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
        if (m_records && entry->record >= 0)
            (*m_records)[entry->record].fileName = QFileInfo(entry->path).fileName();
    }
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id] {
                if (Entry *e = find(id))
                    onStateChanged(e);
            });
    request->accept();
    if (owner && !args.Handled)
        owner->OpenDefaultDownloadDialog();
    Q_EMIT changed();
}

void TWVDownloads::onStateChanged(Entry *entry)
{
    QWebEngineDownloadRequest *request = entry->request;
    if (!request)
        return;
    entry->received = request->receivedBytes();
    entry->total = request->totalBytes();
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadInProgress:
        entry->state = State::InProgress;
        entry->failure.clear();
        if (m_records && entry->record >= 0)
            (*m_records)[entry->record].state = DownloadProgress::stateText(State::InProgress);
        if (!entry->running) {
            entry->running = true;
        }
        Q_EMIT downloadInProgress(entry->id);
        Q_EMIT changed();
        break;
    case QWebEngineDownloadRequest::DownloadCompleted:
        end(entry, State::Completed);
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        end(entry, State::Cancelled);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        entry->failure = request->interruptReasonString();
        end(entry, State::Interrupted);
        break;
    case QWebEngineDownloadRequest::DownloadRequested:
        break;
    }
}

void TWVDownloads::end(Entry *entry, State state)
{
    entry->state = state;
    if (m_records && entry->record >= 0)
        (*m_records)[entry->record].state = DownloadProgress::stateText(state);
    const bool wasRunning = std::exchange(entry->running, false);
    if (wasRunning)
        Q_EMIT downloadEnded(entry->id);
    Q_EMIT changed();
}

TWVDownloads::Entry *TWVDownloads::find(quint32 id) const
{
    for (const auto &entry : m_entries)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

TWVDownloads::Info TWVDownloads::infoOf(const Entry &entry) const
{
    Info info;
    info.id = entry.id;
    info.path = entry.path;
    info.fileName = QFileInfo(entry.path).fileName();
    info.url = entry.url;
    info.state = entry.state;
    info.received = entry.request ? entry.request->receivedBytes() : entry.received;
    info.total = entry.request ? entry.request->totalBytes() : entry.total;
    info.failure = entry.failure;
    return info;
}

QList<TWVDownloads::Info> TWVDownloads::downloads() const
{
    QList<Info> list;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        list << infoOf(**it);
    return list;
}

TWVDownloads::Info TWVDownloads::info(quint32 id) const
{
    const Entry *entry = find(id);
    return entry ? infoOf(*entry) : Info{};
}

int TWVDownloads::runningCount() const
{
    int n = 0;
    for (const auto &entry : m_entries)
        n += entry->running ? 1 : 0;
    return n;
}

void TWVDownloads::cancel(quint32 id)
{
    if (Entry *entry = find(id); entry && entry->request)
        entry->request->cancel();
}
