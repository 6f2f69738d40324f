#include "platform/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since the process started, from its start time in /proc
// (clock ticks since boot) and the boot-relative monotonic clock.
double sinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Field 22 (starttime) is the 20th after the closing parenthesis.
    const char *p = text.c_str() + close + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p && *p != ' ')
            ++p;
        if (*p)
            ++p;
    }
    const double startTicks = std::strtod(p, nullptr);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

void markStartup(const char *milestone)
{
    static const bool enabled = std::getenv("TARVOLO_TRACE_STARTUP") != nullptr;
    if (enabled)
        std::fprintf(stderr, "startup %8.1f ms  %s\n", sinceProcessStart(), milestone);
}
