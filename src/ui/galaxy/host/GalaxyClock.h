#pragma once

// The clock every Galaxy host job times itself with. Jobs take it as a value
// in their request, so tests pass a clock they move and check the logged
// figures exactly.

#include <functional>

/** Milliseconds on a monotonic high-resolution scale; tests pass a fake. */
using GalaxyClock = std::function<double()>;

/** The real clock: juce::Time::getMillisecondCounterHiRes. */
double galaxyClockNow();

/** The clock itself, or the real one when it is empty. */
inline GalaxyClock galaxyClockOrNow (const GalaxyClock& clock)
{
    return clock ? clock : GalaxyClock (galaxyClockNow);
}
