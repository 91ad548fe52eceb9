/*
 * Takes the default clock's time from JUCE's high-resolution millisecond counter.
 */
#include "GalaxyClock.h"

#include <juce_core/juce_core.h>

double galaxyClockNow()
{
    return juce::Time::getMillisecondCounterHiRes();
}
