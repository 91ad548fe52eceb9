/*
 * Builds each log line from its arguments alone, with a fixed number of decimals so that lines are
 * easy to compare.
 */
#include "ui/widgets/helpers/DiagnosticLogLines.h"

#include <cmath>

juce::String formatSongPosRealignLog (const juce::String& side, const SongPosRealignInfo& info)
{
    // The jump is positive when the host is ahead: expected 4 and host 6.5 give jump=2.500.
    return "[SongPos] realign side=" + side + " n=" + juce::String (info.n)
           + " expectedPpq=" + juce::String (info.expectedPpq, 3) + " hostPpq=" + juce::String (info.hostPpq, 3)
           + " jump=" + juce::String (info.hostPpq - info.expectedPpq, 3);
}

juce::String formatDisplayInfoLog (const juce::Displays::Display& display)
{
    return juce::String (display.isMain ? "main" : "aux") + ": total " + display.totalArea.toString()
           + " | usable " + display.userArea.toString() + " | scale " + juce::String (display.scale, 2)
           + " | dpi " + juce::String ((int) std::lround (display.dpi));
}
