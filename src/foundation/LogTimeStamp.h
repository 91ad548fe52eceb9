#pragma once

// The time stamp that starts every line of "plugin.log" and "activity.log".

#include <juce_core/juce_core.h>

namespace corvane
{
/** Local hours, minutes, seconds and milliseconds of the instant, as
    "HH:MM:SS.mmm". */
juce::String formatLogTimeStamp (juce::int64 millisecondsSinceEpoch);
} // namespace corvane
