#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>

class BackgroundFileWriter;
class QTimer;
class TBrowserTab;
class TfrmParent;

// Keeps the record of the main window's open tabs (never private ones) up
// to date, at most once a second, and removes it when the browser closes
// cleanly. The record is written on a thread of its own: its flush may wait
// for a disk busy with a download, and the window must not. The tabs of a run that ended otherwise are offered above the
// first tab's page when the browser starts without an address.
class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    explicit SessionKeeper(TfrmParent *window);
    ~SessionKeeper() override;

    // The addresses the previous run left behind (empty when it closed cleanly).
    QStringList leftOver() const { return m_leftOver; }
    // The addresses worth keeping now, in tab order.
    QStringList openAddresses() const;
    void scheduleWrite();
    void writeNow();
    // Returns once what writeNow handed over is on disk.
    void waitUntilWritten();
    // The browser closes cleanly: nothing is written any more and the record goes.
    void finish();
    // Opens the left-over tabs after the open ones, in their order.
    void restore();

    // What the user is told, once a run, when the record cannot be written.
    static QString writeErrorText(const QString &path, const QString &error);

private:
    void watchTab(TBrowserTab *tab);
    void offerRestore(TBrowserTab *firstTab);
    void restoreNext();
    void reportWriteError(const QString &text);

    QPointer<TfrmParent> m_window;
    QTimer *m_writeTimer = nullptr;
    QStringList m_leftOver;
    QStringList m_restoring; // still to open, in order
    bool m_firstTabSeen = false;
    bool m_finished = false;
    std::atomic<bool> m_warned = false;
    std::unique_ptr<BackgroundFileWriter> m_writer; // last: it may report to m_warned until it stops
};
