#pragma once

// Milestones of the browser's start, printed to standard error with the time
// since the process started when TARVOLO_TRACE_STARTUP is set; nothing
// otherwise. For finding where the start's time goes.
void markStartup(const char *milestone);
