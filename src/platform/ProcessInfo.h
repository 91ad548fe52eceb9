#pragma once

// Questions about processes by id: is it still running, and when did it start.
// A process id can be reused after its process ended, so records that name a
// process keep its creation time too and compare both.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
struct ProcessInfo
{
    static juce::uint32 currentProcessId();

    /** True when a process with this id exists and has not ended. A zombie
        (ended, not yet reaped by its parent) counts as ended. Id 0 is never
        alive. */
    static bool isProcessAlive (juce::uint32 pid);

    /** When the process started, in milliseconds since 1970-01-01 UTC, with
        the kernel's clock-tick resolution; 0 when unknown. */
    static juce::int64 creationTimeMs (juce::uint32 pid);
    static juce::int64 currentProcessCreationTimeMs();

    /** Alive and started at the given time (within the clock-tick resolution,
        or any time when creationTimeMs is 0). */
    static bool isSameProcessInstance (juce::uint32 pid, juce::int64 creationTimeMs);
};
} // namespace corvane::platform
