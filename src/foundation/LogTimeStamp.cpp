/*
 * Splits the instant into local-time fields and zero-pads each, so 9:05:07 and 42 ms gives
 * "09:05:07.042".
 */
#include "foundation/LogTimeStamp.h"

namespace corvane
{
juce::String formatLogTimeStamp (juce::int64 millisecondsSinceEpoch)
{
    const juce::Time t (millisecondsSinceEpoch);
    auto two = [] (int v) { return juce::String (v).paddedLeft ('0', 2); };
    return two (t.getHours()) + ":" + two (t.getMinutes()) + ":" + two (t.getSeconds()) + "."
         + juce::String (t.getMilliseconds()).paddedLeft ('0', 3);
}
} // namespace corvane
