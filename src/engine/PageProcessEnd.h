#pragma once

#include <QtGlobal>

// Ends a page process (SIGKILL) once no new window in it waits for the print
// that prepares it.
//
// The engine keeps the frame a print was asked of until the page process has
// taken the print up; a process that dies before that trips the engine's
// internal check and stops the whole browser. A busy process takes the print
// up as soon as it is free again, and is ended then; one that never is (a
// page that loops forever right after opening a blank window) is left
// running after `GIVE_UP_MS` rather than taking the browser down with it.
//
// The process is held by a process file descriptor from the first call, so a
// process number reused meanwhile is never signalled.
namespace PageProcessEnd {

inline constexpr int POLL_MS = 50;
inline constexpr int GIVE_UP_MS = 15000;

void endWhenSafe(qint64 pid);

} // namespace PageProcessEnd
