/*
 * Bounds and converts single values without keeping state, except for GrooveRefreshDebounce, where
 * note opens a burst that isDue tests until cancel ends it.
 */
#include "ui/inspector/panel/InspectorRules.h"

#include <cmath>

namespace InspectorRules
{
double speedFactor (int index)
{
    static constexpr double factors[numSpeeds] { 0.25, 0.5, 1.0, 2.0, 4.0 };
    return factors[juce::jlimit (0, numSpeeds - 1, index)];
}

int nextSpeedIndex (int index)
{
    return (juce::jlimit (0, numSpeeds - 1, index) + 1) % numSpeeds;
}

double clampSpeedFactor (double factor)
{
    // The negated test also catches NaN, which becomes 0.25.
    if (! (factor >= 0.25))
        return 0.25;
    return std::min (factor, 4.0);
}

int starAt (int x, int width)
{
    if (width < 5)
        return -1;
    const int c = x - 2;
    if (c < 0 || c >= width - 4)
        return -1;
    // Two pixels on either side belong to no star. At width 54 each star takes 10 px, so x = 12
    // gives c = 10 and star 1.
    return juce::jlimit (0, 4, c * 5 / (width - 4));
}

int ratingAfterClick (int currentRating, int star)
{
    return currentRating == star + 1 ? 0 : star + 1;
}

double clampTypedTempo (double bpm)
{
    if (! (bpm > 0.0))
        return 0.0;
    return juce::jlimit (20.0, 1000.0, bpm);
}

juce::String noteRangeText (int lowest, int highest)
{
    if (highest < lowest)
        return "-";
    static const char* const names[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    auto name = [] (int pitch) {
        pitch = juce::jlimit (0, 127, pitch);
        return juce::String (names[pitch % 12]) + juce::String (pitch / 12 - 2);
    };
    return name (lowest) + "-" + name (highest);
}

juce::String limitNotes (const juce::String& text)
{
    return text.substring (0, maxNotesLength);
}

void GrooveRefreshDebounce::note (double nowMs, juce::int64 id)
{
    // firstMs stays at the start of the burst while dueMs moves with each edit. Edits every 50 ms
    // from 0 keep pushing dueMs ahead, so the burst comes due at 250.
    if (! pending)
        firstMs = nowMs;
    pending = true;
    fileId = id;
    dueMs = nowMs + quietMs;
}

bool GrooveRefreshDebounce::isDue (double nowMs) const noexcept
{
    return pending && (nowMs >= dueMs || nowMs >= firstMs + longestMs);
}
} // namespace InspectorRules
