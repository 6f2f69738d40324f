#include "platform/EventLoop.h"

#include <QCoreApplication>

namespace {
void (*quitHandler)() = nullptr;
}

void dispatchPendingMessages()
{
    QCoreApplication::processEvents();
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
