#pragma once

#include <functional>
#include <initializer_list>

// Lets pending window events and deferred steps run at the points where the
// browser's handlers allow it. Callers re-check every object they touch after it.
void dispatchPendingMessages();

// Runs the steps in order, letting pending messages run after each, and
// stops before the next step once `alive` says the caller is gone (a
// dispatched event may close a tab or window). True when every step ran.
bool runStepsWithDispatch(std::initializer_list<std::function<void()>> steps,
                          const std::function<bool()> &alive);

// Tests run a step of their own at every dispatch point, as a deferred event
// handled there would; an empty function removes it.
void setDispatchObserverForTesting(std::function<void()> observer);

// Asks the application to end its event loop. Tests replace it so the process
// under test survives closing its main window.
void requestApplicationQuit();
void setApplicationQuitHandlerForTesting(void (*handler)());
