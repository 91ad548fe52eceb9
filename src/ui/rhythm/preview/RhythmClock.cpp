/*
 * Reads JUCE's two millisecond clocks: one steady, one wall time.
 */
#include "ui/rhythm/preview/RhythmClock.h"

juce::int64 rhythmSteadyClockNow()
{
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

juce::int64 rhythmClockNow()
{
    return juce::Time::currentTimeMillis();
}
