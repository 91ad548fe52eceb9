/*
 * Looks up the detected chord at a tick, tells whether a chord holds more than one pitch class,
 * and turns the chords into labelled spans in beats. All of it reads the chord list of
 * ChordFitData, where a chord covers its start tick but not its end tick.
 */
#include "analysis/ChordFitData.h"

#include "analysis/PitchNames.h"

namespace MidiAlgorithms
{
namespace
{
bool containsUnknownIgnoringCase (const juce::String& quality)
{
    // ASCII folding only: the result must not depend on the process locale.
    juce::String folded;
    for (auto c : quality)
        folded += (c >= 'A' && c <= 'Z') ? (juce::juce_wchar) (c - 'A' + 'a') : c;
    return folded.contains ("unknown");
}
} // namespace

const DetectedChord* ChordFitData::chordAt (int tick, bool wrap) const noexcept
{
    if (chords.empty() || totalTicks <= 0)
        return nullptr;

    // Only ticks at or past the end wrap: with totalTicks 1920, tick 2000 becomes 80. Negative
    // ticks stay as they are.
    if (wrap && tick >= totalTicks)
        tick %= totalTicks;

    for (const auto& chord : chords)
        if (chord.startTick <= tick && (juce::int64) tick < (juce::int64) chord.startTick + chord.lengthTicks)
            return &chord;
    return nullptr;
}

bool ChordFitData::hasPitchVariety() const noexcept
{
    for (const auto& chord : chords)
    {
        if (chord.pitches.empty())
            continue;
        // Pitches are compared within one chord, octaves aside: 60 and 72 are one class, 60 and 64
        // are two. Adding 12 keeps negative pitches in 0..11.
        const auto first = ((chord.pitches.front() % 12) + 12) % 12;
        for (auto p : chord.pitches)
            if (((p % 12) + 12) % 12 != first)
                return true;
    }
    return false;
}

void ChordFitData::clear()
{
    *this = ChordFitData();
}

std::vector<ChordSpan> chordSpans (const ChordFitData& data, double lengthBeats)
{
    std::vector<ChordSpan> spans;
    // Written as a negation so that a NaN length is turned away too.
    if (data.chords.empty() || data.ticksPerQuarter <= 0 || ! (lengthBeats > 0.0))
        return spans;

    const auto tpq = (double) data.ticksPerQuarter;
    for (size_t i = 0; i < data.chords.size(); ++i)
    {
        const auto& chord = data.chords[i];
        const auto start = chord.startTick / tpq;
        // With 480 ticks per quarter, a chord at 1440 lasting 960 runs from beat 3 to 5, cut to 4
        // when lengthBeats is 4.
        const auto end = std::min (((double) chord.startTick + (double) chord.lengthTicks) / tpq, lengthBeats);
        if (start >= end)
            continue;

        const auto label = corvane::sharpPitchClassName (chord.root)
                         + (containsUnknownIgnoringCase (chord.quality) ? juce::String ("?") : chord.quality);
        // The index refers to data.chords, because skipped chords make span positions differ.
        spans.push_back ({ start, end, label, (int) i });
    }
    return spans;
}
} // namespace MidiAlgorithms
