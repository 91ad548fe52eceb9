/*
 * Thins a drum note list in place by deciding for each note whether it is erased. The time
 * signatures are first turned into a sorted list of bar starts, a binary search then finds the bar
 * a note lies in, and the bar together with the note's lane decides its fate. The two bar-wise
 * edits spare notes near a bar line through one shared window test, while the two at the end look
 * at pitch alone. No state is kept between calls. applyRoleMasks depends on its caller for bar
 * starts that fit the list, whereas thinAlternateBars computes its own.
 */
#include "algorithms/DrumMutationEdits.h"

#include <algorithm>

namespace
{
bool contains (const std::vector<int>& notes, int note)
{
    return std::find (notes.begin(), notes.end(), note) != notes.end();
}

int barLengthOf (int numerator, int denominator, int ticksPerQuarter)
{
    if (denominator <= 0)
        denominator = 4;
    // The product is taken in 64 bits and the division truncates: 6/8 at 480 ticks per quarter
    // gives 6 * 480 * 4 / 8 = 1440. A numerator of zero or less yields no positive length, which
    // computeBarStarts takes as its sign to stop.
    return (int) ((std::int64_t) numerator * ticksPerQuarter * 4 / denominator);
}

// A dropped note survives when it sits just after its bar line (not on it)
// or just before the next one: flams and pickups belong to the bar edge.
bool inBarEdgeWindow (std::int32_t start, std::int32_t barStart, std::int64_t nextStart, int window)
{
    const std::int64_t d = (std::int64_t) start - barStart;
    // The second test also holds for a start beyond nextStart, where the difference is negative,
    // so such notes survive. With a window of 60, starts 1 to 60 ticks after the line pass, while
    // 0 and 61 do not unless the next line is near.
    return (d > 0 && d <= window) || (nextStart - start <= window);
}

template <typename Drop>
void eraseNotes (NoteList& list, Drop shouldDrop)
{
    // Survivors keep their relative order.
    list.notes.erase (std::remove_if (list.notes.begin(), list.notes.end(), shouldDrop), list.notes.end());
}
} // namespace

int roleBitOfPitch (const DrumGrid& lanes, int note)
{
    // The first matching lane wins, so a pitch listed as both kick and snare counts as kick. Zero
    // means no lane at all, and applyRoleMasks leaves such notes alone.
    if (contains (lanes.kickNotes, note)) return 1;
    if (contains (lanes.snareNotes, note)) return 2;
    if (contains (lanes.hatNotes, note)) return 4;
    if (contains (lanes.percussionNotes, note)) return 8;
    return 0;
}

std::vector<std::int32_t> computeBarStarts (std::vector<TimeSignaturePoint> timeSignatures, int ticksPerQuarter,
                                            std::int32_t endTick)
{
    std::vector<std::int32_t> starts;
    if (ticksPerQuarter <= 0 || endTick <= 0)
        return starts;

    // Stable, so that of several signatures on one tick the one listed last is applied last and
    // wins.
    std::stable_sort (timeSignatures.begin(), timeSignatures.end(),
                      [] (const TimeSignaturePoint& a, const TimeSignaturePoint& b) { return a.tick < b.tick; });

    int numerator = 4;
    int denominator = 4;
    size_t nextSignature = 0;
    auto apply = [&] (const TimeSignaturePoint& ts)
    {
        numerator = ts.numerator;
        denominator = ts.denominator > 0 ? ts.denominator : 4;
    };
    while (nextSignature < timeSignatures.size() && timeSignatures[nextSignature].tick == 0)
        apply (timeSignatures[nextSignature++]);

    starts.push_back (0);
    std::int64_t current = 0;
    while (starts.size() < 4096)
    {
        const int barLength = barLengthOf (numerator, denominator, ticksPerQuarter);
        // Without a positive length the walk could not advance; the bar already begun then stays
        // the last one.
        if (barLength <= 0)
            break;

        std::int64_t next = current + barLength;
        // A signature strictly inside the bar cuts it short: in 4/4 at 480 a bar from 0 would end
        // at 1920, but a change at 960 makes the next bar start there.
        if (nextSignature < timeSignatures.size() && timeSignatures[nextSignature].tick > current
            && timeSignatures[nextSignature].tick < next)
            next = timeSignatures[nextSignature].tick;

        // Being below endTick also guarantees that the value fits the narrowing cast.
        if (next < endTick)
            starts.push_back ((std::int32_t) next);
        // Signatures up to and including the new bar line are consumed here, before the next pass
        // computes its length, so that bar already uses the new metre.
        while (nextSignature < timeSignatures.size() && timeSignatures[nextSignature].tick <= next)
            apply (timeSignatures[nextSignature++]);

        current = next;
        if (next >= endTick)
            break;
    }
    return starts;
}

int barIndexOfTick (const std::vector<std::int32_t>& barStarts, std::int32_t tick)
{
    // Needs ascending starts. With 0, 1920, 3840 and tick 1920 the search lands on 3840, and one
    // step back gives bar 1. Ticks past the last start belong to the last bar.
    const auto it = std::upper_bound (barStarts.begin(), barStarts.end(), tick);
    return it == barStarts.begin() ? 0 : (int) (it - barStarts.begin()) - 1;
}

std::vector<int> makeRoleMasks (int barCount)
{
    if (barCount <= 1)
        return { 15 };

    std::vector<int> masks;
    for (int i = 0; i < barCount; ++i)
    {
        // Maps the bars onto steps 0 to 4, reaching 4 only at the last bar. Eight bars give steps
        // 0 0 1 1 2 2 3 4 and so masks 1 1 3 3 7 7 15 15; two bars give 1 and 15.
        const int a = 4 * i / std::max (barCount - 1, 1);
        masks.push_back (a == 0 ? 1 : a == 1 ? 3 : a == 2 ? 7 : 15);
    }
    return masks;
}

std::vector<int> makeReversedRoleMasks (int barCount)
{
    auto masks = makeRoleMasks (barCount);
    std::reverse (masks.begin(), masks.end());
    return masks;
}

bool applyRoleMasks (NoteList& list, const DrumGrid& lanes, int ticksPerQuarter, const std::vector<int>& masks,
                     const std::vector<std::int32_t>& barStarts)
{
    if (barStarts.size() < 2)
        return false;

    const int window = std::max (1, ticksPerQuarter / 8);
    const auto before = list.notes.size();
    eraseNotes (list, [&] (const NoteEvent& note)
    {
        const int bit = roleBitOfPitch (lanes, note.note);
        if (bit == 0)
            return false;

        const int bar = barIndexOfTick (barStarts, note.startTick);
        // Bars beyond the end of the masks count as full and lose nothing.
        const int mask = bar < (int) masks.size() ? masks[(size_t) bar] : 15;
        if ((mask & bit) != 0)
            return false;

        const std::int64_t nextStart = bar + 1 < (int) barStarts.size() ? barStarts[(size_t) bar + 1] : list.lengthTicks;
        return ! inBarEdgeWindow (note.startTick, barStarts[(size_t) bar], nextStart, window);
    });
    return list.notes.size() < before;
}

bool thinAlternateBars (NoteList& list, const std::vector<int>& kickLane, const std::vector<int>& backbeatLane,
                        int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0 || list.lengthTicks <= 0 || (kickLane.empty() && backbeatLane.empty()))
        return false;

    const auto starts = computeBarStarts (list.timeSignatures, ticksPerQuarter, list.lengthTicks);
    const int n = (int) starts.size();
    if (n < 2)
        return false;

    std::vector<int> counts ((size_t) n, 0);
    for (const auto& note : list.notes)
        ++counts[(size_t) barIndexOfTick (starts, note.startTick)];

    auto sorted = counts;
    std::sort (sorted.begin(), sorted.end());
    // For an even count this is the upper of the two middle values. Counts 10, 24, 10, 12 give 12
    // and a limit of 18, so the bar with 24 notes is left alone. The floor of 1 keeps the limit at
    // 1.5 when most bars are empty.
    const double limit = std::max (sorted[(size_t) n / 2], 1) * 1.5;

    std::vector<bool> thin ((size_t) n, false);
    // With two bars the second is thinned although it is the last, and whatever its count. From
    // four bars on, the odd indices short of the last bar are candidates.
    if (n == 2)
        thin[1] = true;
    else if (n == 3)
        thin[1] = counts[1] <= limit;
    else
        for (int i = 1; i < n - 1; i += 2)
            thin[(size_t) i] = counts[(size_t) i] <= limit;

    if (std::none_of (thin.begin(), thin.end(), [] (bool b) { return b; }))
        return false;

    // The end of the last bar, with the metre in effect at its start.
    auto signatures = list.timeSignatures;
    std::stable_sort (signatures.begin(), signatures.end(),
                      [] (const TimeSignaturePoint& a, const TimeSignaturePoint& b) { return a.tick < b.tick; });
    int numerator = 4, denominator = 4;
    for (const auto& ts : signatures)
        if (ts.tick <= starts.back())
        {
            numerator = ts.numerator;
            denominator = ts.denominator;
        }
    // Matters just for the two-bar case, the one in which the last bar is thinned. The end comes
    // from the metre, not from lengthTicks, so the window sits before the true bar line.
    const std::int64_t lastBarEnd = (std::int64_t) starts.back() + barLengthOf (numerator, denominator, ticksPerQuarter);

    const int window = std::max (1, ticksPerQuarter / 8);
    eraseNotes (list, [&] (const NoteEvent& note)
    {
        const int bar = barIndexOfTick (starts, note.startTick);
        if (! thin[(size_t) bar] || contains (kickLane, note.note) || contains (backbeatLane, note.note))
            return false;
        const std::int64_t nextStart = bar + 1 < n ? starts[(size_t) bar + 1] : lastBarEnd;
        return ! inBarEdgeWindow (note.startTick, starts[(size_t) bar], nextStart, window);
    });
    return true;
}

void keepSkeletonLanes (NoteList& list, const DrumGrid& lanes)
{
    // Pitches in no lane go too, unlike in applyRoleMasks.
    eraseNotes (list, [&lanes] (const NoteEvent& note)
                { return ! contains (lanes.kickNotes, note.note) && ! contains (lanes.snareNotes, note.note); });
}

void dropNotesOfPitches (NoteList& list, const std::vector<int>& pitches)
{
    eraseNotes (list, [&pitches] (const NoteEvent& note) { return contains (pitches, note.note); });
}
