/*
 * Reads the clock at construction and again at destruction, and logs the rounded difference;
 * llround takes halves away from zero, so 2.5 gives "3".
 */
#include "foundation/ScopedTimingLog.h"

#include <cmath>

juce::String formatRoundedMs (double milliseconds)
{
    return juce::String ((juce::int64) std::llround (milliseconds));
}

ScopedTimingLog::ScopedTimingLog (juce::String stepName, Clock clockToUse)
    : name (std::move (stepName)), clock (clockToUse), startMs (clock())
{
}

ScopedTimingLog::~ScopedTimingLog()
{
    juce::Logger::writeToLog ("[timing] " + name + " took " + formatRoundedMs (clock() - startMs) + " ms");
}
