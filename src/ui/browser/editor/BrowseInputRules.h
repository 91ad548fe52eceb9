#pragma once

// Small rules the browser applies to what the user enters: the BPM dialog's
// input check, the audition speed and tempo bounds, and the snap of a loop
// selection to whole beats. Pure functions, any thread.

#include <juce_core/juce_core.h>

namespace BrowseInputRules
{
/** The BPM dialog's check: trimmed, digits only, 20..1000. Empty when the
    text is accepted, else the error text. */
juce::String checkBpmText (const juce::String& text);

/** The mapping-name check of "Save mapping as": not empty once trimmed. */
juce::String checkMappingName (const juce::String& text);

/** The audition speed factor the processor plays: 0.25 .. 4. */
double clampAuditionSpeed (double factor);

/** The custom audition tempo stored for an entered BPM: 0 (none) for 0,
    negative or NaN, else 20 .. 1000. */
double clampCustomAuditionTempo (double bpm);

/** A position 0..1 on a file of `beats` beats, moved to the nearest whole
    beat; unchanged when the length is unknown (0 or less). */
double snapToWholeBeat (double position, double beats);
} // namespace BrowseInputRules
