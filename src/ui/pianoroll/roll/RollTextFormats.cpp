/*
 * Turns notes, beat positions and shifts into label text. Odd input is replaced or clamped before
 * it reaches a division, an array index or an integer cast, and the range formatters build on the
 * single-value ones.
 */
#include "ui/pianoroll/roll/RollTextFormats.h"

#include <algorithm>
#include <cmath>

namespace DetailRoll
{
namespace
{
double beatsPerBarOrFour (double beatsPerBar)
{
    // NaN fails the comparison too, so callers can divide by the result.
    return beatsPerBar > 0.0 ? beatsPerBar : 4.0;
}

juce::String signedShift (const juce::String& word, int shift)
{
    return word + " " + (shift > 0 ? "+" + juce::String (shift) : juce::String (shift));
}
} // namespace

juce::String noteName (int noteNumber)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The clamp keeps n % 12 a valid index: a negative note could give a negative remainder.
    const int n = std::clamp (noteNumber, 0, 127);
    return juce::String (names[n % 12]) + juce::String (n / 12 - 2);
}

juce::String formatBarBeat (double beats, double beatsPerBar)
{
    const double perBar = beatsPerBarOrFour (beatsPerBar);
    // Clamped before the conversion: NaN, infinity or a huge value must not
    // reach the integer cast.
    const double x = std::isfinite (beats) ? std::clamp (beats, 0.0, 1.0e15) : 0.0;
    const auto bar = (juce::int64) std::floor (x / perBar) + 1;
    // fmod leaves the beats into the bar: 7.5 at 3 per bar leaves 1.5, giving "3.2".
    const auto beat = (juce::int64) std::floor (std::fmod (x, perBar)) + 1;
    return juce::String (bar) + "." + juce::String (beat);
}

juce::String formatLoopRange (double startFraction, double endFraction, bool loopSet, double lengthBeats,
                              double beatsPerBar)
{
    if (! loopSet)
        return TRANS ("Off");
    // The fractions are of lengthBeats: 0.25 to 0.5 of 32 beats at 4 per bar gives "3.1-5.1".
    return formatBarBeat (startFraction * lengthBeats, beatsPerBar) + "-"
           + formatBarBeat (endFraction * lengthBeats, beatsPerBar);
}

juce::String formatPitchRange (const NotePattern& pattern)
{
    if (pattern.notes.empty() || pattern.highestNote < pattern.lowestNote)
        return "--";
    return noteName (pattern.lowestNote) + "-" + noteName (pattern.highestNote);
}

juce::String formatBarCount (double beats, double beatsPerBar)
{
    // Clamped before the conversion: a NaN or huge length must not overflow.
    const double bars = std::ceil (beats / beatsPerBarOrFour (beatsPerBar));
    // The clamp would let NaN through, hence the separate test; 4.1 beats at 4 per bar round up to
    // 2.
    const auto n = (juce::int64) (std::isnan (bars) ? 1.0 : std::clamp (bars, 1.0, 1.0e15));
    return juce::String (n) + " " + TRANS ("Bars");
}

juce::String formatSemitoneShift (int shift)
{
    return signedShift (TRANS ("Semitone"), shift);
}

juce::String formatOctaveShift (int shift)
{
    return signedShift (TRANS ("Octave"), shift);
}
} // namespace DetailRoll
