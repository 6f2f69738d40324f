#include "platform/ProcessPriority.h"

#include <sys/resource.h>

void raiseProcessPriority()
{
    ::setpriority(PRIO_PROCESS, 0, -5);
}
