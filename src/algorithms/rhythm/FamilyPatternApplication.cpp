/*
 * Plays a family's step pattern over the length of a source loop, either in place of the source's
 * notes or layered over them. Checks on time format, pattern, metre and drum content come first,
 * and the later code leans on them when it looks up roles and steps without further tests. Both
 * modes repeat the pattern bar by bar, borrow velocities from the source's sixteenth grid, and
 * finish by sorting and pairing. They write notes only, so the source's other events do not reach
 * the result.
 */
#include "algorithms/rhythm/FamilyPatternApplication.h"

#include "algorithms/rhythm/DrumAnalysis.h"
#include "algorithms/rhythm/RhythmCatalogue.h"
#include "foundation/music/NoteOffPairing.h"

#include <cmath>
#include <set>
#include <utility>

namespace
{
// JUCE counts channels from 1, so this is the General MIDI drum channel.
constexpr int drumChannel = 10;

// The sequence stays empty: unlike unchangedReworkResult, a refusal does not hand the source back.
RhythmReworkResult refusal (int status)
{
    RhythmReworkResult result;
    result.status = status;
    return result;
}

void addNote (RhythmReworkResult& result, int channel, int note, int velocity, double time, double length)
{
    // The clamp keeps velocity at 1 or more, because a note-on of velocity 0 would be read as a
    // note-off.
    auto on = juce::MidiMessage::noteOn (channel, note, (juce::uint8) juce::jlimit (1, 127, velocity));
    on.setTimeStamp (time);
    auto off = juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0);
    off.setTimeStamp (time + length);
    result.sequence.addEvent (on);
    result.sequence.addEvent (off);
}

void finish (RhythmReworkResult& result)
{
    result.sequence.sort();
    corvane::matchNoteOffPairs (result.sequence);
    result.status = RhythmTransformStatus::ok;
}

// The step grid stops at a bound far beyond any real loop; steps past it are silent.
const DrumStepCell* cellOrSilent (const DrumStepGrid& grid, int bar, int step)
{
    // Static, so the returned pointer outlives the call and callers can use it without a null
    // check.
    static const DrumStepCell silent;
    const auto* cell = grid.cellAt (bar, step);
    return cell != nullptr ? cell : &silent;
}

// Roles with any other sourceRole have no counterpart in the source and take their velocity from
// the pattern alone.
bool followsSourceRole (const RhythmRole& role) { return role.sourceRole >= 0 && role.sourceRole <= 4; }
} // namespace

// The pointer leads into the family's own list, so the family must outlive its use and keep that
// list unchanged. An unknown id gives null.
const RhythmRole* findFamilyRole (const RhythmFamily& family, const juce::String& roleId)
{
    for (const auto& role : family.roles)
        if (role.id == roleId)
            return &role;
    return nullptr;
}

// Doubles a placed hit on each companion tied to its role, with that companion's channel and note.
// The velocity passed in is the final one, after source loudness and accents. Companions get marks
// but leave the kept and added counts alone.
void addCompanionNotes (RhythmReworkResult& result, const RhythmFamily& family, const FamilyPatternOptions& options,
                        const juce::String& roleId, double time, int velocity, double noteLength)
{
    if (! options.companions)
        return;

    for (const auto& companion : family.companions)
    {
        if (companion.role != roleId)
            continue;
        addNote (result, companion.channel, companion.note, velocity, time, noteLength);
        result.marks.push_back ({ RhythmMarkKind::companion, companion.id, markTimeKey (time), companion.note,
                                  companion.channel });
    }
}

RhythmReworkResult applyFamilyPattern (const juce::MidiMessageSequence& source, int ticksPerQuarter,
                                       const RhythmFamily& family, const RhythmPattern& pattern,
                                       const FamilyPatternOptions& options)
{
    // Order matters: JUCE gives a negative time format for SMPTE files, which gets its own status,
    // while 0 counts as an invalid pattern.
    if (ticksPerQuarter < 0)
        return refusal (RhythmTransformStatus::smpteTimeFormat);
    // Has to pass before anything is placed: below, the result of findFamilyRole is used without a
    // null check and pattern.bars is a divisor.
    if (ticksPerQuarter == 0 || ! isPatternValidInFamily (family, pattern))
        return refusal (RhythmTransformStatus::invalidPattern);

    const auto metre = readTimeSignature (source);
    // Both source and pattern must be in 4/4 with 16 steps, since the positions below assume it. A
    // source without a time signature counts as 4/4.
    if (metre.mixed || metre.numerator != 4 || metre.denominator != 4 || pattern.numerator != metre.numerator
        || pattern.denominator != metre.denominator || pattern.stepsPerBar != 16)
        return refusal (RhythmTransformStatus::unsupportedMeter);

    const auto roleByNote = buildRoleByNote (source, ticksPerQuarter);
    if (roleByNote.empty())
        return refusal (RhythmTransformStatus::notDrums);

    const double T = ticksPerQuarter;
    const int bars = std::max (1, countLoopBars (source, ticksPerQuarter));

    if (options.keepSourceBeat)
        return layerFamilyPattern (source, ticksPerQuarter, bars, roleByNote, family, pattern, options);

    RhythmReworkResult result;
    const auto grid = buildDrumStepGrid (source, ticksPerQuarter, bars, roleByNote);
    const double noteLength = defaultDrumNoteLength (ticksPerQuarter);

    for (int bar = 0; bar < bars; ++bar)
        for (int s = 0; s < 16; ++s)
        {
            // A two-bar pattern over a five-bar loop plays bars 0, 1, 0, 1, 0, so the last round
            // may be cut short.
            const int patternBar = bar % pattern.bars;
            const auto& hits = pattern.steps[(size_t) (patternBar * 16 + s)];
            // Computed from the indices instead of summed up, so no error builds along the loop.
            // At 480, step 4 of bar 1 lies at 1920 + 480 = 2400.
            const double t = bar * 4.0 * T + s * T / 4.0;
            const auto* cell = cellOrSilent (grid, bar, s);
            // These flags belong to the step, not to the note: two kept notes on one step raise
            // the count by one.
            bool kept = false, added = false, placed = false;

            for (const auto& hit : hits)
            {
                const auto* role = findFamilyRole (family, hit.role);
                int velocity = hit.velocity;
                int kind = RhythmMarkKind::added;
                // Kept means that the source plays the same role on this step. Its loudness
                // carries over, but the note number is the family's.
                if (followsSourceRole (*role) && cell->velocityOf (role->sourceRole) >= 1)
                {
                    velocity = cell->velocityOf (role->sourceRole);
                    kind = RhythmMarkKind::kept;
                }
                if (options.protectAccents)
                    velocity = std::max (velocity, hit.velocity);

                addNote (result, drumChannel, role->note, velocity, t, noteLength);
                result.marks.push_back ({ kind, hit.role, markTimeKey (t), role->note, drumChannel });
                addCompanionNotes (result, family, options, hit.role, t, velocity, noteLength);

                // Timekeeper voices never count: the hats of a style say
                // nothing about how much of the beat survived.
                if (role->sourceRole != DrumRole::timekeeper)
                {
                    placed = true;
                    (kind == RhythmMarkKind::added ? added : kept) = true;
                }
            }

            // Only steps the pattern leaves empty get a ghost, and source hats alone are enough to
            // cause one.
            if (hits.empty() && options.keepGhosts && cell->loudest() > 0)
            {
                // Half the loudest source hit, held between 25 and 55: 80 gives 40, 30 gives 25
                // and 127 gives 55.
                const int velocity = juce::jlimit (25, 55, (int) std::lround (cell->loudest() * 0.5));
                addNote (result, drumChannel, 37, velocity, t, noteLength);
                result.marks.push_back ({ RhythmMarkKind::ghost, "ghost", markTimeKey (t), 37, drumChannel });
                added = placed = true;
            }

            if (kept)
                ++result.kept;
            if (added || (placed && ! kept))
                ++result.added;
            // Counted by step and independent of added: a source kick replaced by a ghost raises
            // both added and removed.
            if (cell->hasNonTimekeeperHit() && ! kept)
                ++result.removed;
        }

    finish (result);
    return result;
}

// Relies on the checks of applyFamilyPattern: ticksPerQuarter is above 0, the pattern is valid in
// the family and both use 4/4. Counts are per note here, not per step.
RhythmReworkResult layerFamilyPattern (const juce::MidiMessageSequence& source, int ticksPerQuarter, int bars,
                                       const DrumRoleMap& roleByNote, const RhythmFamily& family,
                                       const RhythmPattern& pattern, const FamilyPatternOptions& options)
{
    RhythmReworkResult result;
    const double T = ticksPerQuarter;
    const double loopEnd = bars * 4.0 * T;
    const double noteLength = defaultDrumNoteLength (ticksPerQuarter);

    const auto paired = copyMidiSequence (source);
    auto roleOf = [&roleByNote] (int note)
    {
        const auto it = roleByNote.find (note);
        return it != roleByNote.end() ? it->second : (int) DrumRole::other;
    };

    // Both answers depend on the whole source, so they are gathered in a pass of their own before
    // any note is judged.
    bool drumChannelPresent = false;
    bool sourceKeepsTime = false;
    for (const auto* holder : paired)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;
        drumChannelPresent = drumChannelPresent || m.getChannel() == drumChannel;
        sourceKeepsTime = sourceKeepsTime || isHiHatNote (m.getNoteNumber()) || roleOf (m.getNoteNumber()) == DrumRole::timekeeper;
    }

    std::set<std::pair<int, int>> stayedAtKey;      // (time key, note)
    std::set<std::pair<long long, int>> occupied;   // (absolute step, note)
    for (const auto* holder : paired)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;

        const double t = m.getTimeStamp();
        const int note = m.getNoteNumber();
        const int role = roleOf (note);
        // Kick and backbeat make way for the pattern. If the source uses channel 10, only notes
        // there are replaced, so a note 36 on channel 2 stays; without channel 10, the role alone
        // decides.
        const bool replaced = (role == DrumRole::kick || role == DrumRole::backbeat)
                              && (! drumChannelPresent || m.getChannel() == drumChannel);
        const int key = markTimeKey (t);

        // Notes outside the loop go too, as does a second note of the same number within the same
        // quarter tick. Since all surviving notes are written to channel 10, equal notes from
        // different channels would otherwise stack up.
        if (replaced || t < 0.0 || t >= loopEnd || stayedAtKey.count ({ key, note }) > 0)
        {
            ++result.removed;
            continue;
        }

        stayedAtKey.insert ({ key, note });
        double length = noteLength;
        if (const auto* off = holder->noteOffObject)
            if (off->message.getTimeStamp() - t > 0.0)
                length = off->message.getTimeStamp() - t;

        addNote (result, drumChannel, note, m.getVelocity(), t, length);
        result.marks.push_back ({ RhythmMarkKind::kept, "source", key, note, drumChannel });
        // A note off the grid claims its nearest step: at 480, one at 170 ticks blocks the same
        // pattern note on step 1.
        occupied.insert ({ (long long) std::llround (t / (T / 4.0)), note });
        ++result.kept;
    }

    // Built from the whole source, including the notes just removed, so a new kick can take over
    // the loudness of the one it replaces.
    const auto grid = buildDrumStepGrid (source, ticksPerQuarter, bars, roleByNote);
    for (int bar = 0; bar < bars; ++bar)
        for (int s = 0; s < 16; ++s)
        {
            const int patternBar = bar % pattern.bars;
            const double t = bar * 4.0 * T + s * T / 4.0;
            const auto* cell = cellOrSilent (grid, bar, s);

            for (const auto& hit : pattern.steps[(size_t) (patternBar * 16 + s)])
            {
                const auto* role = findFamilyRole (family, hit.role);
                // One hi-hat or timekeeper note anywhere in the source silences the pattern's
                // timekeeper voices for the whole loop, so two pulses do not compete.
                if (role->sourceRole == DrumRole::timekeeper && sourceKeepsTime)
                    continue;
                if (occupied.count ({ (long long) bar * 16 + s, role->note }) > 0)
                    continue;

                int velocity = hit.velocity;
                if (followsSourceRole (*role) && cell->velocityOf (role->sourceRole) > 0)
                    velocity = cell->velocityOf (role->sourceRole);
                if (options.protectAccents)
                    velocity = std::max (velocity, hit.velocity);

                addNote (result, drumChannel, role->note, velocity, t, noteLength);
                // Marked added even when the velocity came from the source; kept is reserved for
                // the source notes that stayed.
                result.marks.push_back ({ RhythmMarkKind::added, hit.role, markTimeKey (t), role->note, drumChannel });
                ++result.added;
                addCompanionNotes (result, family, options, hit.role, t, velocity, noteLength);
            }
        }

    finish (result);
    return result;
}
