/*
 * Opens a process file descriptor for a page process, then polls every POLL_MS until no window in
 * it is preparing a print. It then kills the process through the descriptor and closes it. After
 * GIVE_UP_MS, or without an application object, it only closes the descriptor and leaves the
 * process running.
 */
#include "engine/PageProcessEnd.h"

#include "engine/TWVPage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace PageProcessEnd {
namespace {

// Called through syscall(): glibc's header for them has no C linkage.
int openProcess(qint64 pid)
{
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0u));
}

void killProcess(int processFd)
{
    ::syscall(SYS_pidfd_send_signal, processFd, SIGKILL, nullptr, 0u);
}

void endOrWait(int processFd, qint64 pid, QDeadlineTimer deadline)
{
    if (!TWVPage::preparingInProcess(pid)) {
        killProcess(processFd);
        ::close(processFd);
        return;
    }
    if (deadline.hasExpired() || !QCoreApplication::instance()) {
        ::close(processFd);
        return;
    }
    // Each retry is a fresh single shot carrying the same descriptor and deadline, so the
    // descriptor stays open across polls.
    QTimer::singleShot(POLL_MS, QCoreApplication::instance(),
                       [processFd, pid, deadline] { endOrWait(processFd, pid, deadline); });
}

} // namespace

void endWhenSafe(qint64 pid)
{
    if (pid <= 0)
        return;
    const int processFd = openProcess(pid);
    if (processFd < 0)
        return; // already gone
    endOrWait(processFd, pid, QDeadlineTimer(GIVE_UP_MS));
}

} // namespace PageProcessEnd
