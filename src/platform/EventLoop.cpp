#include "platform/EventLoop.h"

#include <QCoreApplication>

namespace {
void (*quitHandler)() = nullptr;
std::function<void()> &dispatchObserver()
{
    static std::function<void()> observer;
    return observer;
}
} // namespace

void dispatchPendingMessages()
{
    QCoreApplication::processEvents();
    if (dispatchObserver()) {
        // A copy: the observer may remove itself while it runs.
        const std::function<void()> observer = dispatchObserver();
        observer();
    }
}

void setDispatchObserverForTesting(std::function<void()> observer)
{
    dispatchObserver() = std::move(observer);
}

void requestApplicationQuit()
{
    if (quitHandler) {
        quitHandler();
        return;
    }
    QCoreApplication::quit();
}

void setApplicationQuitHandlerForTesting(void (*handler)())
{
    quitHandler = handler;
}

bool runStepsWithDispatch(std::initializer_list<std::function<void()>> steps,
                          const std::function<bool()> &alive)
{
    for (const std::function<void()> &step : steps) {
        step();
        dispatchPendingMessages();
        if (!alive())
            return false;
    }
    return true;
}
