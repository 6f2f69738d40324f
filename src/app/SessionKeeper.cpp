#include "app/SessionKeeper.h"

#include "app/CommandLine.h"
#include "app/RestoreBar.h"
#include "app/SessionRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/TFrameChild.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <memory>

namespace {
const int WRITE_INTERVAL_MS = 1000;
} // namespace

SessionKeeper::SessionKeeper(TfrmParent *window)
    : QObject(window)
    , m_window(window)
{
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    m_writeTimer->setInterval(WRITE_INTERVAL_MS);
    connect(m_writeTimer, &QTimer::timeout, this, &SessionKeeper::writeNow);
    const QString path = SessionRecord::recordPath();
    m_writer = std::make_unique<BackgroundFileWriter>(path, [this, path](const QString &error) {
        // Said once: the record is written every second while tabs change.
        if (!m_warned.exchange(true))
            QMetaObject::invokeMethod(
                this, [this, text = writeErrorText(path, error)] { reportWriteError(text); },
                Qt::QueuedConnection);
    });

    QFile record(SessionRecord::recordPath());
    if (record.exists()) {
        const std::optional<QStringList> addresses =
            record.open(QIODevice::ReadOnly) ? SessionRecord::parseRecord(record.readAll())
                                             : std::nullopt;
        if (addresses)
            m_leftOver = *addresses;
        else
            qWarning("The record of the last run's tabs (%s) cannot be read; it is ignored.",
                     qPrintable(record.fileName()));
    }

    connect(window, &TfrmParent::tabOpened, this, [this](TBrowserTab *tab) {
        watchTab(tab);
        if (!m_firstTabSeen) {
            m_firstTabSeen = true;
            offerRestore(tab);
        }
    });
    connect(window->tabStrip, &QTabBar::tabMoved, this, &SessionKeeper::scheduleWrite);
}

SessionKeeper::~SessionKeeper() = default;

QString SessionKeeper::writeErrorText(const QString &path, const QString &error)
{
    return QStringLiteral("The record of the open tabs cannot be written to %1 (%2). Tarvolo "
                          "will not be able to offer these tabs back if it does not close "
                          "properly.")
        .arg(QDir::toNativeSeparators(path), error);
}

void SessionKeeper::reportWriteError(const QString &text)
{
    showMessage(text, MessageKind::Warning, m_window);
}

void SessionKeeper::watchTab(TBrowserTab *tab)
{
    if (!tab)
        return;
    connect(tab, &QObject::destroyed, this, &SessionKeeper::scheduleWrite);
    if (tab->FBrowser)
        connect(tab->FBrowser, &TWVBrowser::SourceChanged, this, &SessionKeeper::scheduleWrite);
    scheduleWrite();
}

void SessionKeeper::offerRestore(TBrowserTab *firstTab)
{
    if (m_leftOver.isEmpty() || !m_window || !firstTab || !firstTab->FBrowserFrame
        || !startAddressFromArguments(m_window->commandLineArguments).isEmpty())
        return;
    auto *bar = new RestoreBar(int(m_leftOver.size()));
    connect(bar, &RestoreBar::restoreRequested, this, &SessionKeeper::restore);
    firstTab->FBrowserFrame->showBarAbovePage(bar);
}

void SessionKeeper::restore()
{
    m_restoring += std::exchange(m_leftOver, {});
    restoreNext();
}

void SessionKeeper::restoreNext()
{
    if (m_restoring.isEmpty() || !m_window || m_window->appExit) {
        m_restoring.clear();
        return;
    }
    QPointer<TBrowserTab> opened;
    auto connection = connect(m_window, &TfrmParent::tabOpened, this,
                              [&opened](TBrowserTab *tab) { opened = tab; });
    m_window->newTab(m_restoring.takeFirst());
    disconnect(connection);
    if (!m_window || !opened || !opened->FBrowserFrame) {
        m_restoring.clear();
        return;
    }
    // Each restored tab goes after the ones before it, wherever new tabs
    // are placed otherwise.
    const int from = m_window->tbcChildrenTabs->indexOf(opened);
    const int last = m_window->tabCount() - 1;
    if (from >= 0 && from != last)
        m_window->tabStrip->moveTab(from, last);
    // A new tab reads its address when its view exists; the next tab waits
    // for that, or stops the restoring if this one is closed first.
    auto next = std::make_shared<bool>(true);
    auto goOn = [this, next](bool carryOn) {
        if (!std::exchange(*next, false))
            return;
        if (carryOn)
            QMetaObject::invokeMethod(this, &SessionKeeper::restoreNext, Qt::QueuedConnection);
        else
            m_restoring.clear();
    };
    connect(opened->FBrowserFrame, &TFrameChild::setupFinished, this, [goOn] { goOn(true); });
    connect(opened, &QObject::destroyed, this, [goOn] { goOn(false); });
}

QStringList SessionKeeper::openAddresses() const
{
    QStringList addresses;
    if (!m_window)
        return addresses;
    for (int i = 0; i < m_window->tabCount(); ++i) {
        TBrowserTab *tab = m_window->tabAt(i);
        if (!tab || !tab->FBrowser || tab->FBrowser->IsInPrivateModeEnabled)
            continue;
        const QString address = tab->FBrowser->Source();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

void SessionKeeper::scheduleWrite()
{
    if (!m_finished && !m_writeTimer->isActive())
        m_writeTimer->start();
}

void SessionKeeper::writeNow()
{
    m_writeTimer->stop();
    if (m_finished || !m_window)
        return;
    m_writer->write(SessionRecord::recordText(openAddresses()));
}

void SessionKeeper::waitUntilWritten()
{
    m_writer->waitUntilWritten();
}

void SessionKeeper::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_writeTimer->stop();
    m_writer->removeFile();
}
