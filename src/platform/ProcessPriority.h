#pragma once

// Best-effort raise of the process's scheduling priority. Never a real-time
// class: a busy page must not be able to freeze the desktop. The result is
// not looked at; an unprivileged process simply keeps its priority.
void raiseProcessPriority();
