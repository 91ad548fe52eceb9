#pragma once

// How many processors this process may run on: the CPUs of its affinity mask
// (taskset, cgroup cpusets), not every CPU the machine has. Work split over
// threads sizes itself from this, so that a process given three cores runs
// three threads. Any thread.

namespace corvane::platform
{
/** The CPUs of the calling thread's affinity mask; the online CPUs when the
    mask cannot be read; at least 1. */
int usableCpuCount() noexcept;
} // namespace corvane::platform
