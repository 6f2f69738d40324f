#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;
class TBrowserTab;
class TfrmParent;

// Keeps the record of the main window's open tabs (never private ones) up
// to date, at most once a second, and removes it when the browser closes
// cleanly. The tabs of a run that ended otherwise are offered above the
// first tab's page when the browser starts without an address.
class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    explicit SessionKeeper(TfrmParent *window);

    // The addresses the previous run left behind (empty when it closed cleanly).
    QStringList leftOver() const { return m_leftOver; }
    // The addresses worth keeping now, in tab order.
    QStringList openAddresses() const;
    void scheduleWrite();
    void writeNow();
    // The browser closes cleanly: nothing is written any more and the record goes.
    void finish();
    // Opens the left-over tabs after the open ones, in their order.
    void restore();

private:
    void watchTab(TBrowserTab *tab);
    void offerRestore(TBrowserTab *firstTab);
    void restoreNext();

    QPointer<TfrmParent> m_window;
    QTimer *m_writeTimer = nullptr;
    QStringList m_leftOver;
    QStringList m_restoring; // still to open, in order
    bool m_firstTabSeen = false;
    bool m_finished = false;
    bool m_warned = false;
};
