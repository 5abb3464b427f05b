// SPDX-License-Identifier: GPL-3.0-or-later
// The one place the benchmarks ask the system directly.
#include "peakmemory.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif

namespace bench {

long long peakResidentKilobytes()
{
#if defined(Q_OS_LINUX)
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return usage.ru_maxrss; // kB on Linux
#endif
    return -1;
}

} // namespace bench
