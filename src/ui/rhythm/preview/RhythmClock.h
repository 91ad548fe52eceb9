#pragma once

// The clock the Rhythm Transform panel's rules read: the session folders'
// keep-alive and expiry, and the debounce of amount recomputes. Rules take it
// in their constructor, so tests pass a clock they move.

#include <juce_core/juce_core.h>

#include <functional>

/** Milliseconds since 1970 (wall clock: compared with file times). */
using RhythmClock = std::function<juce::int64()>;

/** The real clock: juce::Time::currentTimeMillis. */
juce::int64 rhythmClockNow();

/** Milliseconds on a steady scale (never steps back with the wall clock):
    juce::Time::getMillisecondCounterHiRes. For waits, not for file times. */
juce::int64 rhythmSteadyClockNow();

/** The clock itself, or the real one when it is empty. */
inline RhythmClock rhythmClockOrNow (const RhythmClock& clock)
{
    return clock ? clock : RhythmClock (rhythmClockNow);
}
