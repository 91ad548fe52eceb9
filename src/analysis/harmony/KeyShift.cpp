#include "analysis/harmony/KeyShift.h"

#include "analysis/harmony/ChordFitMapping.h"
#include "analysis/read/AsciiText.h"
#include "foundation/music/NoteOffPairing.h"
#include "foundation/music/TimeOrder.h"
#include "analysis/read/MidiNumbers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

using corvane::midi::pitchClassOf;

namespace
{
using ScaleTable = std::map<std::string, std::vector<int>>;

const ScaleTable& keyShiftScales()
{
    static const ScaleTable table {
        { "major", { 0, 2, 4, 5, 7, 9, 11 } },
        { "minor", { 0, 2, 3, 5, 7, 8, 10 } },
        { "dorian", { 0, 2, 3, 5, 7, 9, 10 } },
        { "phrygian", { 0, 1, 3, 5, 7, 8, 10 } },
        { "lydian", { 0, 2, 4, 6, 7, 9, 11 } },
        { "mixolydian", { 0, 2, 4, 5, 7, 9, 10 } },
        { "locrian", { 0, 1, 3, 5, 6, 8, 10 } },
        { "harm_minor", { 0, 2, 3, 5, 7, 8, 11 } },
        { "mel_minor", { 0, 2, 3, 5, 7, 9, 11 } },
        { "maj_penta", { 0, 2, 4, 7, 9 } },
        { "min_penta", { 0, 3, 5, 7, 10 } },
        { "blues", { 0, 3, 5, 6, 7, 10 } },
        { "phryg_dom", { 0, 1, 4, 5, 7, 8, 10 } },
        { "whole_tone", { 0, 2, 4, 6, 8, 10 } },
    };
    return table;
}

juce::MidiMessage withNoteNumber (const juce::MidiMessage& m, int noteNumber)
{
    const auto velocity = (juce::uint8) m.getVelocity();
    auto result = m.isNoteOn() ? juce::MidiMessage::noteOn (m.getChannel(), noteNumber, velocity)
                               : juce::MidiMessage::noteOff (m.getChannel(), noteNumber, velocity);
    result.setTimeStamp (m.getTimeStamp());
    return result;
}

void sortAndMatchPairs (juce::MidiMessageSequence& sequence)
{
    corvane::sortByTime (sequence);
    corvane::matchNoteOffPairs (sequence);
}

// The shorter way round: differences beyond a tritone are folded by octaves.
// Exactly +6 or -6 stays, so C to F# goes up and F# to C goes down.
juce::int64 shortestShift (juce::int64 d) noexcept
{
    auto floorDiv = [] (juce::int64 a, juce::int64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); };

    if (d > 6)
        return d - 12 * (1 + floorDiv (d - 7, 12));
    if (d < -6)
        return d + 12 * (1 + floorDiv (-7 - d, 12));
    return d;
}

bool isDrumNote (const juce::MidiMessage& m) { return m.isNoteOnOrOff() && m.getChannel() == 10; }

/** Whether a step changes this note: every note, or with `exceptDrums` every
    note off the drum channel. */
bool isShifted (const juce::MidiMessage& m, bool exceptDrums)
{
    return m.isNoteOnOrOff() && ! (exceptDrums && m.getChannel() == 10);
}

void transpose (juce::MidiMessageSequence& sequence, juce::int64 semitones, bool exceptDrums)
{
    if (semitones == 0)
        return;

    for (auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (isShifted (m, exceptDrums))
            holder->message = withNoteNumber (m, (int) juce::jlimit<juce::int64> (0, 127, m.getNoteNumber() + semitones));
    }
    sortAndMatchPairs (sequence);
}

// Notes whose pitch class relative to `root` is not among `intervals` are
// kept, removed ("filter") or moved to the nearest scale tone (any other
// mode, "constrain" in practice).
void treatForeignNotes (juce::MidiMessageSequence& sequence, int root, const std::vector<int>& intervals,
                        const juce::String& mode, bool exceptDrums)
{
    if (intervals.empty() || mode == "keep")
        return;

    const auto r = pitchClassOf (root);
    std::array<bool, 12> inScale {};
    std::vector<int> scaleTones; // listed in the order of the intervals, so the root comes first
    scaleTones.reserve (intervals.size());
    for (auto interval : intervals)
    {
        if (interval >= 0 && interval < 12)
            inScale[(size_t) interval] = true;
        scaleTones.push_back (pitchClassOf ((juce::int64) r + interval));
    }

    const bool filter = mode == "filter";
    auto isForeign = [&] (const juce::MidiMessage& m)
    { return isShifted (m, exceptDrums) && ! inScale[(size_t) pitchClassOf (m.getNoteNumber() - r)]; };

    // Drums are only left out in place (the caller sees to it).
    jassert (! exceptDrums || (! filter && ! corvane::hasNanTime (sequence)));
    if (exceptDrums || (! filter && ! corvane::hasNanTime (sequence)))
    {
        // Moved in place: with no event dropped and no NaN time, the order
        // after sorting and the pairing (every link made anew) are those of
        // a rebuilt sequence, without a new holder for every event.
        for (auto* holder : sequence)
        {
            holder->noteOffObject = nullptr;
            if (isForeign (holder->message))
                holder->message = withNoteNumber (holder->message, nearestChordTone (holder->message.getNoteNumber(), scaleTones));
        }
        sortAndMatchPairs (sequence);
        return;
    }

    juce::MidiMessageSequence result;
    for (auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (isForeign (m))
        {
            if (! filter)
                result.addEvent (withNoteNumber (m, nearestChordTone (m.getNoteNumber(), scaleTones)));
            continue;
        }
        result.addEvent (m);
    }
    sortAndMatchPairs (result);
    sequence.swapWith (result);
}
} // namespace

std::vector<int> getScaleIntervals (const juce::String& scaleName)
{
    const auto& table = keyShiftScales();
    // Scale names are ASCII words; folding only ASCII letters keeps the
    // lookup independent of the process locale.
    const auto it = table.find (corvane::ascii::toLower (scaleName));
    return it != table.end() ? it->second : table.at ("major");
}

bool isKnownScale (const juce::String& scaleName)
{
    return keyShiftScales().count (corvane::ascii::toLower (scaleName)) != 0;
}

namespace
{
void applyKeyShiftSteps (juce::MidiMessageSequence& sequence, const KeyShiftParams& params, bool exceptDrums)
{
    if (params.algorithm == 0)
    {
        if (params.sourceKeyKnown)
            transpose (sequence, keyShiftTransposition (params), exceptDrums);

        if (params.transposeScaleMode == "filter" || params.transposeScaleMode == "constrain")
            treatForeignNotes (sequence, params.targetRoot, params.scaleIntervals, params.transposeScaleMode, exceptDrums);
    }
    else if (params.algorithm == 1)
    {
        treatForeignNotes (sequence, params.targetRoot, params.scaleIntervals, params.foreignNotesMode, exceptDrums);
    }
}

bool dropsNotes (const KeyShiftParams& params)
{
    return (params.algorithm == 0 && params.transposeScaleMode == "filter")
        || (params.algorithm == 1 && params.foreignNotesMode == "filter");
}

/** The drums behind the other events of their time, each group in its order:
    where sorting the shifted rest with the drums added behind it puts them. */
void drumsBehindTheirTime (juce::MidiMessageSequence& sequence)
{
    using Holder = juce::MidiMessageSequence::MidiEventHolder;
    struct Keyed { double time; bool drum; Holder* holder; };
    std::vector<Keyed> keyed;
    keyed.reserve ((size_t) sequence.getNumEvents());
    for (auto* holder : sequence)
        keyed.push_back ({ holder->message.getTimeStamp(), isDrumNote (holder->message), holder });
    std::stable_sort (keyed.begin(), keyed.end(), [] (const Keyed& a, const Keyed& b)
                      { return a.time < b.time || (a.time == b.time && ! a.drum && b.drum); });
    std::transform (keyed.begin(), keyed.end(), sequence.begin(), [] (const Keyed& k) { return k.holder; });
}
} // namespace

int keyShiftTransposition (const KeyShiftParams& params) noexcept
{
    if (! params.enabled || params.algorithm != 0 || ! params.sourceKeyKnown)
        return 0;
    return (int) shortestShift ((juce::int64) params.targetRoot - params.sourceRoot);
}

void applyKeyShift (juce::MidiMessageSequence& sequence, const KeyShiftParams& params)
{
    if (params.enabled)
        applyKeyShiftSteps (sequence, params, false);
}

void applyKeyShiftExceptDrums (juce::MidiMessageSequence& sequence, const KeyShiftParams& params)
{
    if (! params.enabled)
        return;

    const bool hasDrumNotes = std::any_of (sequence.begin(), sequence.end(),
                                           [&] (const auto* holder) { return isDrumNote (holder->message); });
    if (! hasDrumNotes)
    {
        applyKeyShift (sequence, params);
        return;
    }

    if (! dropsNotes (params) && ! corvane::hasNanTime (sequence))
    {
        // Shifted in place, the drums left out. Every step changes no time
        // and pairs each channel's keys apart from the others, so the drums
        // riding along change nothing for the rest; they end behind the rest
        // at equal times, where the rebuilt sequence has them.
        for (auto* holder : sequence)
            holder->noteOffObject = nullptr;
        applyKeyShiftSteps (sequence, params, true);
        drumsBehindTheirTime (sequence);
        sortAndMatchPairs (sequence);
        return;
    }

    juce::MidiMessageSequence rest, drums;
    for (auto* holder : sequence)
        (isDrumNote (holder->message) ? drums : rest).addEvent (holder->message);

    applyKeyShift (rest, params);
    if (corvane::hasNanTime (rest) || corvane::hasNanTime (drums))
    {
        rest.addSequence (drums, 0.0);
        sortAndMatchPairs (rest);
    }
    else
    {
        // The drums go behind the rest and are then sorted in once: what
        // addSequence does, without its sort of the whole sequence before
        // ours. Added at the largest time, each lands at the end at once.
        const auto last = std::numeric_limits<double>::max();
        for (const auto* holder : drums)
            rest.addEvent (holder->message.withTimeStamp (last))->message.setTimeStamp (holder->message.getTimeStamp());
        sortAndMatchPairs (rest);
    }
    sequence.swapWith (rest);
}
