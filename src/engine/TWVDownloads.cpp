#include "engine/TWVDownloads.h"

#include "engine/DownloadRequestPage.h"
#include "engine/SitePermissionRequests.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVRequests.h"
#include "pagerules/DownloadFileName.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWebEnginePage>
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
    // A download the page started on its own that waits for the site's
    // leave: the engine writes it into a waiting folder, and it moves to
    // `path` once allowed (or goes once refused).
    bool waiting = false;
    QString waitingPath;
    bool finishedWaiting = false;
    // Refused while held; the engine may still finish it after the cancel.
    bool discarded = false;
    bool releasing = false;
    QPointer<TWVBrowser> owner;
    // The user picked the target in the save dialog and agreed to replace
    // a file there.
    bool chosenByUser = false;
};

namespace {

// `path`, or the first "name (n).ext" beside it that is free.
QString freePath(const QString &path)
{
    const QFileInfo info(path);
    QString candidate = path;
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        const QString suffix = info.completeSuffix().isEmpty() ? QString() : QLatin1Char('.') + info.completeSuffix();
        candidate = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(info.baseName()).arg(n).arg(suffix));
    }
    return candidate;
}

bool moveFile(const QString &from, const QString &to)
{
    if (QFile::rename(from, to))
        return true;
    // Another file system: copied, then the waiting copy goes.
    return QFile::copy(from, to) && QFile::remove(from);
}

} // namespace

TWVDownloads::TWVDownloads(QList<DownloadRecord> *records, QObject *parent)
    : QObject(parent)
    , m_records(records)
{
}

TWVDownloads::~TWVDownloads()
{
    removeWaitingFolders();
}

void TWVDownloads::setWaitingFolders(const QString &ordinaryTabs, const QString &privateTabs)
{
    m_waitingFolder = ordinaryTabs;
    m_privateWaitingFolder = privateTabs;
}

void TWVDownloads::removeWaitingFolders()
{
    for (const auto &entry : m_entries) {
        if (!entry->waiting)
            continue;
        entry->waiting = false;
        if (entry->request && !entry->finishedWaiting)
            entry->request->cancel();
    }
    for (const QString &folder : {m_waitingFolder, m_privateWaitingFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            QDir(folder).removeRecursively();
}

// Held files are the site's, not yet the user's: never in the download
// folder, never where another user could read or swap them.
QString TWVDownloads::waitingFolderFor(QWebEngineDownloadRequest *request) const
{
    QWebEnginePage *page = downloadRequestPage(request);
    return page && page->profile()->isOffTheRecord() ? m_privateWaitingFolder : m_waitingFolder;
}

void TWVDownloads::watch(QWebEngineProfile *profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this, profile](QWebEngineDownloadRequest *request) {
                onRequested(request, profile->downloadPath());
            });
}

// The engine joins the page's proposed name to the folder as it is, so a
// `download` attribute of "../../x" names a file outside it. The name
// becomes a plain one of the profile's folder before the request goes on,
// and a free one where cleaning changed it (the engine's own choice of a
// free name was made for the other path).
bool TWVDownloads::placeInDownloadFolder(QWebEngineDownloadRequest *request, const QString &folder)
{
    const QString proposed = QDir::cleanPath(QDir(request->downloadDirectory()).filePath(request->downloadFileName()));
    QString target = DownloadFileName::pathInside(folder, DownloadFileName::plainName(request->downloadFileName()));
    if (target.isEmpty())
        return false;
    if (target != proposed)
        target = freePath(target);
    request->setDownloadDirectory(QFileInfo(target).absolutePath());
    request->setDownloadFileName(QFileInfo(target).fileName());
    return true;
}

void TWVDownloads::onRequested(QWebEngineDownloadRequest *request, const QString &downloadFolder)
{
    // Saving a page is the browser's own work, answered by the view that asked for it.
    if (request->isSavePageDownload())
        return;
    if (!placeInDownloadFolder(request, downloadFolder)) {
        request->cancel();
        return;
    }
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

    QPointer<TWVBrowser> owner = TWVBrowser::owning(downloadRequestPage(request));
    entry->owner = owner;
    // A page that starts one download after another on its own: beyond the
    // first, each waits (accepted, paused) until the user lets the site
    // download multiple files, or goes at once when the site's answer is known.
    if (owner && owner->sitePermissions()) {
        QPointer<TWVDownloads> self(this);
        const DownloadBurst::Decision decision =
            owner->sitePermissions()->downloadStarting(request->url(), [self, id](bool go) {
                if (!self)
                    return;
                self->release(id, go);
            });
        if (decision == DownloadBurst::Decision::Refuse) {
            request->cancel();
            end(entry, State::Cancelled);
            return;
        }
        if (decision == DownloadBurst::Decision::Wait) {
            hold(entry);
            return;
        }
    }

    bool handled = false;
    if (askForTarget(id, &handled) != TargetAnswer::Chosen) {
        // The handler may have let other work run; the request may be gone.
        if (Entry *gone = find(id)) {
            if (gone->request)
                gone->request->cancel();
            end(gone, State::Cancelled);
        }
        return;
    }
    entry = find(id);
    const QString proposed = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
    if (entry->path != proposed) {
        const QFileInfo chosen(entry->path);
        request->setDownloadDirectory(chosen.absolutePath());
        request->setDownloadFileName(chosen.fileName());
        entry->path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
    }
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id] {
                if (Entry *e = find(id))
                    onStateChanged(e);
            });
    request->accept();
    if (owner && !handled)
        owner->OpenDefaultDownloadDialog();
    Q_EMIT changed();
}

void TWVDownloads::hold(Entry *entry)
{
    QWebEngineDownloadRequest *request = entry->request;
    const QString folder = waitingFolderFor(request);
    if (!PrivateFolder::make(folder)) {
        qWarning("Tarvolo cannot hold a download in \"%s\"; it is cancelled.", qPrintable(folder));
        request->cancel();
        end(entry, State::Cancelled);
        return;
    }
    const quint32 id = entry->id;
    entry->waiting = true;
    entry->waitingPath = QDir(folder).filePath(QString::number(id) + QLatin1Char('-') + request->downloadFileName());
    request->setDownloadDirectory(folder);
    request->setDownloadFileName(QFileInfo(entry->waitingPath).fileName());
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this, id] {
        if (Entry *e = find(id))
            onStateChanged(e);
    });
    request->accept();
    request->pause();
    Q_EMIT changed();
}

TWVDownloads::TargetAnswer TWVDownloads::askForTarget(quint32 id, bool *handled)
{
    Entry *entry = find(id);
    TWVDownloadStarting args;
    args.id = id;
    args.uri = entry->url;
    args.ResultFilePath = entry->path;
    if (QPointer<TWVBrowser> owner = entry->owner)
        owner->raiseDownloadStarting(args);
    entry = find(id);
    if (!entry || (!entry->request && !entry->finishedWaiting))
        return TargetAnswer::Gone;
    if (args.Cancel)
        return TargetAnswer::Cancelled;
    if (!args.ResultFilePath.isEmpty() && args.ResultFilePath != entry->path) {
        entry->path = QFileInfo(args.ResultFilePath).absoluteFilePath();
        entry->chosenByUser = true;
        if (m_records && entry->record >= 0)
            (*m_records)[entry->record].fileName = QFileInfo(entry->path).fileName();
    }
    *handled = args.Handled;
    return TargetAnswer::Chosen;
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
        if (entry->discarded) {
            removeWaitingFile(entry);
            break;
        }
        if (entry->waiting) {
            entry->finishedWaiting = true; // moved or removed once the site is answered
            break;
        }
        if (!entry->waitingPath.isEmpty())
            placeWaitingFile(entry);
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

void TWVDownloads::release(quint32 id, bool go)
{
    Entry *entry = find(id);
    if (!entry || !entry->waiting || entry->releasing)
        return;
    // Let go, it is a download as any other: the user picks its place when
    // asking is on. It stays held meanwhile, so that one finishing while the
    // save dialog is up waits for the answer.
    entry->releasing = true;
    bool handled = true;
    if (go && askForTarget(id, &handled) != TargetAnswer::Chosen)
        go = false;
    entry = find(id);
    entry->releasing = false;
    entry->waiting = false;
    if (!go) {
        discardWaitingFile(entry);
        return;
    }
    if (!handled && entry->owner)
        entry->owner->OpenDefaultDownloadDialog();
    if (entry->finishedWaiting) {
        placeWaitingFile(entry);
        end(entry, State::Completed);
        return;
    }
    if (entry->request && entry->request->isPaused())
        entry->request->resume();
}

void TWVDownloads::discardWaitingFile(Entry *entry)
{
    entry->discarded = true;
    if (entry->request && !entry->finishedWaiting)
        entry->request->cancel();
    removeWaitingFile(entry);
    end(entry, State::Cancelled);
}

void TWVDownloads::removeWaitingFile(Entry *entry)
{
    QFile::remove(entry->waitingPath);
    QDir().rmdir(QFileInfo(entry->waitingPath).absolutePath());
}

void TWVDownloads::placeWaitingFile(Entry *entry)
{
    if (entry->chosenByUser)
        QFile::remove(entry->path);
    const QString target = freePath(entry->path);
    if (!moveFile(entry->waitingPath, target)) {
        entry->failure = QStringLiteral("The file could not be moved to \"%1\".").arg(target);
        return;
    }
    entry->path = target;
    if (m_records && entry->record >= 0)
        (*m_records)[entry->record].fileName = QFileInfo(target).fileName();
    QDir().rmdir(QFileInfo(entry->waitingPath).absolutePath());
}
