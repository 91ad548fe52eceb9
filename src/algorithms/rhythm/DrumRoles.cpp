/*
 * Maps note numbers to drum roles, reads note-ons into a sixteenth grid and settles bar, step and
 * metre questions for the reworks and the pattern application. The role map has to exist before
 * the grid, which uses it to choose the velocity slot of each note. Conversions from ticks to
 * whole numbers handle non-finite values and clamp before the cast, so extreme time stamps still
 * give bounded numbers.
 */
#include "algorithms/rhythm/DrumRoles.h"

#include "analysis/read/MidiMetaEvents.h"
#include "foundation/music/NoteOffPairing.h"

#include <algorithm>
#include <cmath>
#include <limits>

juce::String drumRoleName (int role)
{
    switch (role)
    {
        case DrumRole::kick:       return "kick";
        case DrumRole::backbeat:   return "backbeat";
        case DrumRole::timekeeper: return "timekeeper";
        case DrumRole::ornament:   return "ornament";
        default:                   return "other";
    }
}

int DrumStepCell::loudest() const
{
    return *std::max_element (std::begin (velocities), std::end (velocities));
}

bool DrumStepCell::hasNonTimekeeperHit() const
{
    // Leaves out the timekeeper slot, so a step with hats alone answers false although hasAnyHit
    // is true.
    return velocities[DrumRole::kick] > 0 || velocities[DrumRole::backbeat] > 0
           || velocities[DrumRole::ornament] > 0 || velocities[DrumRole::other] > 0;
}

const DrumStepCell* DrumStepGrid::cellAt (int bar, int step) const
{
    // Without the step check, step 16 would silently read the first cell of the next bar.
    if (bar < 0 || bar >= bars || step < 0 || step >= 16)
        return nullptr;
    return &cells[(size_t) (bar * 16 + step)];
}

int roundToInt32 (double value)
{
    // Casting NaN or a value outside the int range is undefined, so non-finite input becomes 0 and
    // the rest is clamped while still a double.
    if (! std::isfinite (value))
        return 0;
    const double rounded = std::round (value);
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), rounded);
}

DrumRoleMap buildRoleByNote (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    return buildRoleByNoteFromLanes (sequence, buildDrumGrid (sequence, ticksPerQuarter));
}

DrumRoleMap buildRoleByNoteFromLanes (const juce::MidiMessageSequence& sequence, const DrumGrid& lanes)
{
    // The keys are fixed from the source's note-ons first; lanes can then fill in roles but cannot
    // bring in notes the source does not play.
    constexpr int unassigned = -1;
    DrumRoleMap roles;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
            roles[holder->message.getNoteNumber()] = unassigned;

    for (auto& [note, role] : roles)
    {
        if (note == 35 || note == 36)
            role = DrumRole::kick;
        else if (note >= 37 && note <= 40)
            role = DrumRole::backbeat;
    }

    // Both arrays are indexed by DrumRole, so their order must follow kick, backbeat, timekeeper,
    // ornament.
    const std::vector<int>* laneNotes[4] = { &lanes.kickNotes, &lanes.snareNotes, &lanes.hatNotes, &lanes.percussionNotes };
    const float confidences[4] = { lanes.kickConfidence, lanes.snareConfidence, lanes.hatConfidence, lanes.percussionConfidence };

    for (int role = DrumRole::kick; role <= DrumRole::ornament; ++role)
    {
        // Tested once per role, before its lane is read: a lane may assign several notes, but a
        // source with note 36 ignores the kick lane altogether.
        const bool roleTaken = std::any_of (roles.begin(), roles.end(), [role] (const auto& entry) { return entry.second == role; });
        if (roleTaken || confidences[role] < 0.4f)
            continue;

        for (int note : *laneNotes[role])
        {
            const auto it = roles.find (note);
            // A note listed in two lanes keeps the role that was reached first.
            if (it != roles.end() && it->second == unassigned)
                it->second = role;
        }
    }

    for (auto& entry : roles)
        if (entry.second == unassigned)
            entry.second = DrumRole::other;
    return roles;
}

DrumStepGrid buildDrumStepGrid (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, int bars,
                                const DrumRoleMap& roleByNote)
{
    DrumStepGrid grid;
    grid.bars = juce::jlimit (0, maxLoopBars, bars);
    grid.cells.resize ((size_t) grid.bars * 16);

    if (ticksPerQuarter <= 0 || grid.bars <= 0)
        return grid;

    const double stepTicks = ticksPerQuarter / 4.0;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;

        // Rounds to the nearest step. At 480 a step is 120 ticks: 170 goes to step 1, 185 to step
        // 2. In a one-bar loop, 1870 rounds to step 16 and is dropped, not wrapped to the start.
        const int step = roundToInt32 (m.getTimeStamp() / stepTicks);
        if (step < 0 || step >= grid.bars * 16)
            continue;

        const auto it = roleByNote.find (m.getNoteNumber());
        const int role = it != roleByNote.end() ? it->second : DrumRole::other;
        auto& v = grid.cells[(size_t) step].velocities[juce::jlimit (0, 4, role)];
        // Notes of one role on one step share a slot, and the loudest wins.
        v = std::max (v, (int) m.getVelocity());
    }
    return grid;
}

int countLoopBars (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0)
        return 1;

    double last = 0.0;
    // Looks at all events, so a late note-off or meta event can lengthen the loop.
    for (const auto* holder : sequence)
        last = std::max (last, holder->message.getTimeStamp());

    // Rounds to the nearest bar, not up: at 480, a last event at 7600 gives 4 bars, one at 4700
    // gives 2.
    const int bars = roundToInt32 (last / (4.0 * ticksPerQuarter));
    return bars < 2 ? 1 : std::min (bars, maxLoopBars);
}

int stepIndexOfTime (double time, int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0)
        return -1;
    // Not limited to the loop. A time one step before the start also gives -1, the value returned
    // for an unusable ticksPerQuarter.
    return roundToInt32 (time / (ticksPerQuarter * 0.25));
}

int markTimeKey (double time)
{
    // Keys have quarter-tick resolution: 120.125 becomes 480.5 and then 480, while 120.375 becomes
    // 481.5 and then 482.
    const double key = std::nearbyint (time * 4.0);   // the default rounding mode: ties to even
    if (! std::isfinite (key))
        return 0;
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), key);
}

bool isHiHatNote (int note)
{
    // The closed, pedal and open hi-hat of General MIDI.
    return note == 42 || note == 44 || note == 46;
}

bool isUniformFourFour (const juce::MidiMessageSequence& sequence)
{
    bool seen = false;
    int firstNumerator = 4;
    int firstDenominator = 4;

    for (const auto* holder : sequence)
    {
        corvane::midimeta::TimeSignature metre;
        if (! corvane::midimeta::readTimeSignature (holder->message, metre))
            continue;

        const int n = metre.numerator;
        const int d = metre.denominator;
        if (! seen)
        {
            seen = true;
            firstNumerator = n;
            firstDenominator = d;
        }
        else if (n != firstNumerator || d != firstDenominator)
        {
            return false;
        }
    }
    // Reached when no signature differed from the first, so a piece in 3/4 throughout still fails
    // here.
    return firstNumerator == 4 && firstDenominator == 4;
}

TimeSignatureInfo readTimeSignature (const juce::MidiMessageSequence& sequence)
{
    TimeSignatureInfo info;
    bool seen = false;

    for (const auto* holder : sequence)
    {
        corvane::midimeta::TimeSignature metre;
        if (! corvane::midimeta::readTimeSignature (holder->message, metre))
            continue;

        const int n = metre.numerator;
        const int d = metre.denominator;
        if (! seen)
        {
            seen = true;
            info.numerator = n;
            info.denominator = d;
        }
        else if (n != info.numerator || d != info.denominator)
        {
            // The first signature stays in place: 3/4 followed by 4/4 reports 3/4 with mixed set.
            info.mixed = true;
        }
    }
    return info;
}

juce::MidiMessageSequence copyMidiSequence (const juce::MidiMessageSequence& sequence)
{
    juce::MidiMessageSequence copy;
    for (const auto* holder : sequence)
        copy.addEvent (holder->message);
    // Messages added one by one carry no links to their note-offs; analyseDrumHits and
    // layerFamilyPattern read note lengths through the links made here.
    corvane::matchNoteOffPairs (copy);
    return copy;
}
