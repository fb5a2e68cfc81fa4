#pragma once
// The process's memory as /proc/self reports it, for the benchmarks' peak figures, in MB:
// the tests' reader of the same (tests/support/PeakMemory.h).

#include "tests/support/PeakMemory.h"

namespace ProcessMemory {

// A /proc/self/status value in MB (VmRSS, VmHWM); -1 when it cannot be read.
inline double statusMB(const char* key) {
    const qint64 kib = PeakMemory::statusKiB(key);
    return kib < 0 ? -1 : double(kib) / 1024.0;
}

// Forgets the peak resident size, so VmHWM measures from here.
inline void resetPeak() { PeakMemory::resetPeak(); }

}  // namespace ProcessMemory
