/*
 * Checks text by returning an error message or an empty string, and brings numbers into range
 * instead of refusing them.
 */
#include "ui/browser/editor/BrowseInputRules.h"

#include "ui/inspector/audition/PreviewRules.h"

#include <cmath>

namespace BrowseInputRules
{
juce::String checkBpmText (const juce::String& text)
{
    const juce::String error ("Please enter a whole number between 20 and 1000.");
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789"))
        return error;

    // Digit by digit, stopping once the value is past the bound: a 32-bit
    // conversion would wrap "4294967396" round to 100 and accept it.
    int value = 0;
    for (auto c : trimmed)
    {
        // The value is at most 1000 before this step, so it reaches 10009 at most and cannot
        // overflow.
        value = value * 10 + (int) (c - '0');
        if (value > 1000)
            return error;
    }
    return value >= 20 ? juce::String() : error;
}

juce::String checkMappingName (const juce::String& text)
{
    return text.trim().isEmpty() ? TRANS ("Please enter a name.") : juce::String();
}

double clampAuditionSpeed (double factor) { return factor < 0.25 ? 0.25 : juce::jmin (factor, 4.0); }

double clampCustomAuditionTempo (double bpm)
{
    // NaN > 0.0 is false, so the negated test catches NaN too; bpm <= 0.0 would let it through.
    if (! (bpm > 0.0))
        return 0.0;
    // An entry of 5 becomes 20 and 1500 becomes 1000.
    return bpm < 20.0 ? 20.0 : juce::jmin (bpm, 1000.0);
}

double snapToWholeBeat (double position, double beats)
{
    return PreviewRules::snapToBeats (position, beats);
}
} // namespace BrowseInputRules
