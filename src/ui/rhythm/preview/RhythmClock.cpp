#include "ui/rhythm/preview/RhythmClock.h"

juce::int64 rhythmClockNow()
{
    return juce::Time::currentTimeMillis();
}
