#pragma once

// Questions about processes by id: is it still running, and when did it start.
// A process id can be reused after its process ended, so records that name a
// process keep its creation time too and compare both.

#include "platform/files/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace corvane::platform
{
struct ProcessInfo
{
    static juce::uint32 currentProcessId();

    /** Processors this process may run on: its affinity mask, which taskset
        or a container narrows, rather than the machine's count; at least 1.
        A pool sized from it does not put more threads on the cores it has
        than they can run. */
    static int usableCpuCount();

    /** True when a process with this id exists and has not ended. A zombie
        (ended, not yet reaped by its parent) counts as ended. Id 0 is never
        alive. */
    static bool isProcessAlive (juce::uint32 pid);

    /** When the process started, in milliseconds since 1970-01-01 UTC, with
        the kernel's clock-tick resolution; 0 when unknown. */
    static juce::int64 creationTimeMs (juce::uint32 pid);
    static juce::int64 currentProcessCreationTimeMs();

    /** When the process started, as the kernel keeps it: clock ticks since
        boot; 0 when unknown. Unlike creationTimeMs it does not pass through
        the wall clock, so every process computes exactly the same value for a
        given process even after the clock was stepped: the right thing to
        store and compare when checking that a process id was not reused. */
    static juce::uint64 startTicksSinceBoot (juce::uint32 pid);

    /** Ids of the processes that currently map the file with this identity,
        found in /proc/<pid>/maps. Only processes whose maps this process may
        read are seen (those of the same user, which are the only ones that
        can open an owner-only file). Ended processes map nothing. */
    static std::vector<juce::uint32> processesMappingFile (const FileIdentity& identity);

    /** Alive and started at the given time (within the clock-tick resolution,
        or any time when creationTimeMs is 0). */
    static bool isSameProcessInstance (juce::uint32 pid, juce::int64 creationTimeMs);
};
} // namespace corvane::platform
