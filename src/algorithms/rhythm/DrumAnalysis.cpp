/*
 * Splits a MIDI sequence into drum hits that can be edited and other events that pass through as
 * they are, then joins both again into a sequence with marks and counts. The analysis carries the
 * source's hit count, bars and role map along, so the way back can tell what was lost and where
 * the loop ends. Between the two ends, helpers move hits or derive new ones from the medians of
 * the source's own hits.
 */
#include "algorithms/rhythm/DrumAnalysis.h"

#include "foundation/music/NoteOffPairing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{
// In ticks. It decides both when two notes count as simultaneous and when a move counts as a
// change, so rounding noise does neither.
constexpr double sameTimeTolerance = 1e-9;
} // namespace

// Times are compared exactly, because a tolerance here would break the strict weak ordering
// std::sort requires. The later keys exist to give simultaneous hits a repeatable order, as
// std::sort is not stable.
bool drumHitLess (const DrumHit& a, const DrumHit& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    if (a.noteOn.getNoteNumber() != b.noteOn.getNoteNumber())
        return a.noteOn.getNoteNumber() < b.noteOn.getNoteNumber();
    if (a.velocity() != b.velocity())
        return a.velocity() < b.velocity();
    if (a.noteOn.getChannel() != b.noteOn.getChannel())
        return a.noteOn.getChannel() < b.noteOn.getChannel();
    if (a.length != b.length)
        return a.length < b.length;
    return a.role < b.role;
}

// The channel is ignored: note 38 on channels 1 and 10 at the same time is one hit.
bool sameDrumHit (const DrumHit& a, const DrumHit& b)
{
    return a.noteOn.getNoteNumber() == b.noteOn.getNoteNumber() && std::abs (a.time - b.time) < sameTimeTolerance;
}

double defaultDrumNoteLength (int ticksPerQuarter)
{
    // At 96 ticks this is 20; at 1 tick 0.21 rounds to 0 and the lower bound lifts it to 1.
    return std::max (1.0, std::round (ticksPerQuarter * 80.0 / 384.0));
}

DrumAnalysis analyseDrumHits (const RhythmReworkInput& input)
{
    DrumAnalysis analysis;
    analysis.input = &input;

    // Stands in for a missing sequence. It has no note-ons, so the role map stays empty and the
    // analysis ends as notDrums when the time format is usable.
    static const juce::MidiMessageSequence emptySequence;
    const auto& source = input.sequence != nullptr ? *input.sequence : emptySequence;

    analysis.roleByNote = input.lanes != nullptr ? buildRoleByNoteFromLanes (source, *input.lanes)
                                                 : buildRoleByNote (source, input.ticksPerQuarter);

    // A bar count from the caller wins over the measured one but gets the same upper bound.
    if (input.bars > 0)
        analysis.bars = std::min (input.bars, maxLoopBars);
    else
        analysis.bars = input.ticksPerQuarter <= 0 ? 1 : countLoopBars (source, input.ticksPerQuarter);

    // The early returns come after the role map is filled, so unchangedReworkResult can still name
    // the roles of a refused source.
    if (input.ticksPerQuarter <= 0)
    {
        analysis.status = RhythmTransformStatus::smpteTimeFormat;
        return analysis;
    }
    if (analysis.roleByNote.empty())
    {
        analysis.status = RhythmTransformStatus::notDrums;
        return analysis;
    }

    // The pairing is done on a copy because the input is const. The holder pointers below belong
    // to this copy, so the messages are copied out before it goes away.
    const auto paired = copyMidiSequence (source);

    std::set<const juce::MidiMessageSequence::MidiEventHolder*> hitNoteOffs;
    for (const auto* holder : paired)
    {
        if (! holder->message.isNoteOn())
            continue;

        DrumHit hit;
        hit.noteOn = holder->message;
        hit.time = holder->message.getTimeStamp();
        const auto role = analysis.roleByNote.find (holder->message.getNoteNumber());
        hit.role = role != analysis.roleByNote.end() ? role->second : DrumRole::other;
        hit.markKind = RhythmMarkKind::kept;
        hit.fromSource = true;
        // A note-on without a partner keeps length 0 and no note-off, and reworkResultFromHits
        // then writes none for it.
        if (const auto* off = holder->noteOffObject)
        {
            hit.noteOff = off->message;
            hit.length = off->message.getTimeStamp() - hit.time;
            hitNoteOffs.insert (off);
        }
        analysis.hits.push_back (std::move (hit));
    }

    // Unmatched note-offs, controllers and meta events end up here. JUCE reads a note-on of
    // velocity 0 as a note-off, so it is never a hit.
    for (const auto* holder : paired)
        if (! holder->message.isNoteOn() && hitNoteOffs.count (holder) == 0)
            analysis.otherEvents.push_back (holder->message);

    std::sort (analysis.hits.begin(), analysis.hits.end(), drumHitLess);
    analysis.sourceHitCount = (int) analysis.hits.size();
    analysis.status = RhythmTransformStatus::ok;
    return analysis;
}

bool isAnalysisUsable (const DrumAnalysis& analysis)
{
    return analysis.status == RhythmTransformStatus::ok;
}

RhythmReworkResult unchangedReworkResult (const DrumAnalysis& analysis)
{
    RhythmReworkResult result;
    // The status is copied before the null check, so a caller learns the reason even when there is
    // no sequence to return.
    result.status = analysis.status;
    if (analysis.input == nullptr || analysis.input->sequence == nullptr)
        return result;

    result.sequence = copyMidiSequence (*analysis.input->sequence);
    for (const auto* holder : *analysis.input->sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;

        const auto role = analysis.roleByNote.find (m.getNoteNumber());
        result.marks.push_back ({ RhythmMarkKind::kept,
                                  role != analysis.roleByNote.end() ? drumRoleName (role->second) : juce::String ("other"),
                                  markTimeKey (m.getTimeStamp()), m.getNoteNumber(), 10 });
        ++result.kept;
    }
    return result;
}

RhythmReworkResult reworkResultFromHits (const DrumAnalysis& analysis, std::vector<DrumHit> hits)
{
    RhythmReworkResult result;
    // Collapsing comes before counting: a source hit that loses to a duplicate is missing from
    // kept and therefore shows up in removed.
    hits = collapseDuplicateHits (std::move (hits));

    for (const auto& event : analysis.otherEvents)
        result.sequence.addEvent (event);

    const int ticksPerQuarter = analysis.input != nullptr ? analysis.input->ticksPerQuarter : 0;
    // The later of the bar end and the source's own end. Two bars at 480 give 3840; a source whose
    // last event lies at 3900 raises that to 3900.
    double loopEnd = (double) analysis.bars * 4.0 * ticksPerQuarter;
    if (analysis.input != nullptr && analysis.input->sequence != nullptr && analysis.input->sequence->getNumEvents() > 0)
        loopEnd = std::max (loopEnd, analysis.input->sequence->getEndTime());

    for (const auto& hit : hits)
    {
        auto noteOn = hit.noteOn;
        noteOn.setTimeStamp (hit.time);
        result.sequence.addEvent (noteOn);
        if (hit.noteOff.has_value())
        {
            // With a loop end of 3840, a note at 3800 of length 100 ends at 3840 instead of 3900.
            // A note starting at or past the loop end keeps its length, since cutting it would put
            // the note-off at or before its note-on.
            double end = hit.time + hit.length;
            if (hit.time < loopEnd && end > loopEnd)
                end = loopEnd;
            auto noteOff = *hit.noteOff;
            noteOff.setTimeStamp (end);
            result.sequence.addEvent (noteOff);
        }

        result.marks.push_back ({ hit.markKind, drumRoleName (hit.role), markTimeKey (hit.time),
                                  hit.noteOn.getNoteNumber(), 10 });
        if (hit.fromSource)
            ++result.kept;
        else
            ++result.added;
    }

    // Measured against the count taken before editing: 20 source hits with 17 kept give 3, however
    // the others were lost.
    result.removed = analysis.sourceHitCount - result.kept;
    // Events added as plain messages carry no note-off links, so the pairs are rebuilt once the
    // order is final.
    result.sequence.sort();
    corvane::matchNoteOffPairs (result.sequence);
    result.status = RhythmTransformStatus::ok;
    return result;
}

// Takes a copy, so sorting leaves the caller's order alone. With an even count the two middle
// values are averaged and a half rounds away from zero: 90 and 101 give 96.
int medianInt (std::vector<int> values, int fallback)
{
    if (values.empty())
        return fallback;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    if (n % 2 == 1)
        return values[n / 2];
    return (int) std::lround ((values[n / 2 - 1] + values[n / 2]) / 2.0);
}

double medianDouble (std::vector<double> values, double fallback)
{
    if (values.empty())
        return fallback;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    if (n % 2 == 1)
        return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int mostCommonNoteOfRole (const DrumAnalysis& analysis, int role)
{
    std::map<int, int> counts;
    for (const auto& hit : analysis.hits)
        if (hit.role == role)
            ++counts[hit.noteOn.getNoteNumber()];

    if (counts.empty())
        return role == DrumRole::kick ? 36 : 38;

    // Ascending map order: the first of the highest counts is the lower note.
    int best = counts.begin()->first;
    int bestCount = 0;
    for (const auto& [note, count] : counts)
        if (count > bestCount)
        {
            best = note;
            bestCount = count;
        }
    return best;
}

DrumHit makeRoleHit (const DrumAnalysis& analysis, int role, double time, int markKind)
{
    std::vector<int> velocities;
    std::vector<double> lengths;
    for (const auto& hit : analysis.hits)
    {
        if (hit.role != role)
            continue;
        velocities.push_back (hit.velocity());
        // Hits without a note-off are left out, as their length of 0 would pull the median down.
        if (hit.noteOff.has_value())
            lengths.push_back (hit.length);
    }

    const int ticksPerQuarter = analysis.input != nullptr ? analysis.input->ticksPerQuarter : 0;
    const int note = mostCommonNoteOfRole (analysis, role);
    // The lower bound matters: a note-on of velocity 0 would be read as a note-off.
    const int velocity = juce::jlimit (1, 127, medianInt (velocities, 100));

    DrumHit hit;
    hit.noteOn = juce::MidiMessage::noteOn (10, note, (juce::uint8) velocity);
    hit.noteOff = juce::MidiMessage::noteOff (10, note, (juce::uint8) 0);
    hit.time = time;
    hit.length = medianDouble (lengths, defaultDrumNoteLength (ticksPerQuarter));
    hit.role = role;
    hit.markKind = markKind;
    hit.fromSource = false;
    // Marks the hit as touched, so collapseDuplicateHits lets only one survive when it lands on a
    // source hit of the same note.
    hit.changed = true;
    return hit;
}

double moveDrumHit (DrumHit& hit, double newTime)
{
    const double distance = std::abs (newTime - hit.time);
    // The flag is only ever set here: a hit moved away and back again stays changed. The length is
    // left alone, so the note-off travels with the note.
    if (distance >= sameTimeTolerance)
        hit.changed = true;
    hit.time = newTime;
    return distance;
}

// The result depends on the order of the hits, which analyseDrumHits has sorted. Role, channel and
// length do not enter it.
std::uint64_t hashDrumHits (const DrumAnalysis& analysis)
{
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h] (std::uint8_t byte)
    {
        h ^= byte;
        h *= 1099511628211ull;
    };

    for (const auto& hit : analysis.hits)
    {
        std::uint64_t bits = 0;
        // Copies the bit pattern of the double. Emitting it by shifts, low byte first, keeps the
        // hash independent of the machine's byte order.
        std::memcpy (&bits, &hit.time, sizeof (bits));
        for (int i = 0; i < 8; ++i)
            mix ((std::uint8_t) (bits >> (8 * i)));
        mix ((std::uint8_t) hit.noteOn.getNoteNumber());
        mix ((std::uint8_t) hit.noteOn.getVelocity());
    }
    return h;
}

std::vector<DrumHit> collapseDuplicateHits (std::vector<DrumHit> hits)
{
    std::sort (hits.begin(), hits.end(), drumHitLess);

    std::vector<DrumHit> survivors;
    survivors.reserve (hits.size());

    for (size_t start = 0; start < hits.size();)
    {
        size_t end = start + 1;
        // Each hit is compared with the first of its group, not with its neighbour, so a chain of
        // tiny gaps cannot stretch a group beyond the tolerance.
        while (end < hits.size() && sameDrumHit (hits[start], hits[end]))
            ++end;

        // Duplicates already in the source pass through as they are; one moved or created hit
        // makes the whole group compete. A source snare at velocity 60 meeting an added one at 100
        // leaves only the added one.
        const bool untouched = std::all_of (hits.begin() + (std::ptrdiff_t) start, hits.begin() + (std::ptrdiff_t) end,
                                            [] (const DrumHit& h) { return h.fromSource && ! h.changed; });
        if (untouched)
        {
            for (size_t i = start; i < end; ++i)
                survivors.push_back (std::move (hits[i]));
        }
        else
        {
            size_t loudest = start;
            for (size_t i = start + 1; i < end; ++i)
                if (hits[i].velocity() > hits[loudest].velocity())
                    loudest = i;
            survivors.push_back (std::move (hits[loudest]));
        }
        start = end;
    }

    std::sort (survivors.begin(), survivors.end(), drumHitLess);
    return survivors;
}

std::optional<double> keptShare (int kept, int removed)
{
    // Avoids 0 / 0. Otherwise 30 kept and 10 removed give 0.75.
    if (kept + removed == 0)
        return std::nullopt;
    return (double) kept / (double) (kept + removed);
}
