/*
 * Performs the six reworks of a drum loop and the helpers that rank, place and shift its hits.
 * Each rework analyses the input, returns the source unchanged if the analysis is unusable, and
 * otherwise edits a list of hits that reworkResultFromHits turns into the result. When there is
 * nothing to work on, the unchanged source comes back with a status that gives the reason. Times
 * are in ticks: a bar is four quarters and a step is a quarter of a quarter note. The per-bar
 * searches rely on the analysed hits being in time order.
 */
#include "algorithms/rhythm/RhythmReworks.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "analysis/read/MidiMetaEvents.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
bool isKickOrBackbeat (const DrumHit& hit)
{
    return hit.role == DrumRole::kick || hit.role == DrumRole::backbeat;
}


// A new note-on is built, and it starts with time stamp 0, so the old time is saved and put back.
// The lower limit is 1 because velocity 0 would read as a note-off, and the uint8 cast selects the
// overload that takes 0..127 instead of a 0..1 float.
void setVelocity (DrumHit& hit, int velocity)
{
    const auto time = hit.noteOn.getTimeStamp();
    hit.noteOn = juce::MidiMessage::noteOn (hit.noteOn.getChannel(), hit.noteOn.getNoteNumber(),
                                            (juce::uint8) juce::jlimit (1, 127, velocity));
    hit.noteOn.setTimeStamp (time);
}

RhythmReworkResult unchangedWithStatus (const DrumAnalysis& analysis, int status)
{
    auto result = unchangedReworkResult (analysis);
    result.status = status;
    return result;
}

// The hits (in time order) that start in [start, end): a bar's hits without
// walking the whole list for every bar.
std::pair<std::vector<DrumHit>::const_iterator, std::vector<DrumHit>::const_iterator>
    hitsBetween (const std::vector<DrumHit>& hits, double start, double end)
{
    // Both searches look for the first hit not before a time, so a hit exactly on a bar line
    // belongs to the bar that begins there. An empty bar gives two equal iterators.
    auto byTime = [] (const DrumHit& h, double t) { return h.time < t; };
    const auto first = std::lower_bound (hits.begin(), hits.end(), start, byTime);
    return { first, std::lower_bound (first, hits.end(), end, byTime) };
}

// Halves round up: 50 percent of 5 is 2.5 and gives 3. With percent in 0..100 the result stays
// within 0..n, which the callers rely on when they use it as an index limit.
int roundShare (std::size_t n, int percent)
{
    return (int) std::lround ((double) n * percent / 100.0);
}
} // namespace

// Leaves the other roles alone and reduces each bar to one kick on beat one and one backbeat on
// beat three. The amount is ignored.
RhythmReworkResult halfTimeRework (const RhythmReworkInput& input, int)
{
    const auto analysis = analyseDrumHits (input);
    if (! isAnalysisUsable (analysis))
        return unchangedReworkResult (analysis);

    // One kick or backbeat anywhere is enough to go on; without this test a loop of hats alone
    // would be given a whole invented beat.
    if (std::none_of (analysis.hits.begin(), analysis.hits.end(), isKickOrBackbeat))
        return unchangedWithStatus (analysis, RhythmTransformStatus::noKickOrSnare);

    std::vector<DrumHit> hits;
    for (const auto& hit : analysis.hits)
        if (! isKickOrBackbeat (hit))
            hits.push_back (hit);

    const double T = input.ticksPerQuarter;
    for (int bar = 0; bar < analysis.bars; ++bar)
    {
        const double start = bar * 4.0 * T;
        for (const int role : { (int) DrumRole::kick, (int) DrumRole::backbeat })
        {
            // With 480 ticks per quarter, bar 1 starts at 1920, so its kick goes to 1920 and its
            // backbeat to 2880.
            const double target = role == DrumRole::kick ? start : start + 2.0 * T;
            const DrumHit* loudest = nullptr;
            const auto [first, last] = hitsBetween (analysis.hits, start, start + 4.0 * T);
            // The strict comparison keeps the earliest of several equally loud hits.
            for (auto it = first; it != last; ++it)
                if (it->role == role && (loudest == nullptr || it->velocity() > loudest->velocity()))
                    loudest = &*it;

            if (loudest != nullptr)
            {
                // The loudest hit survives as a moved copy; the bar's other hits of that role are
                // left out because they were never put into the new list.
                auto moved = *loudest;
                moveDrumHit (moved, target);
                hits.push_back (moved);
            }
            else
            {
                hits.push_back (makeRoleHit (analysis, role, target, RhythmMarkKind::added));
            }
        }
    }
    return reworkResultFromHits (analysis, std::move (hits));
}

// Works in two independent parts: kick and backbeat are reduced to fixed steps, then gaps between
// the timekeeper hits are filled. A source with no kick or backbeat gets only the second part.
RhythmReworkResult doubleTimeRework (const RhythmReworkInput& input, int)
{
    const auto analysis = analyseDrumHits (input);
    if (! isAnalysisUsable (analysis))
        return unchangedReworkResult (analysis);

    const int T = input.ticksPerQuarter;
    const double stepTicks = T / 4.0;

    std::vector<DrumHit> hits;
    for (const auto& hit : analysis.hits)
        if (! isKickOrBackbeat (hit))
            hits.push_back (hit);

    const bool hadBeat = std::any_of (analysis.hits.begin(), analysis.hits.end(), isKickOrBackbeat);
    if (hadBeat)
    {
        for (int bar = 0; bar < analysis.bars; ++bar)
        {
            const double start = bar * 4.0 * T;
            const auto [first, last] = hitsBetween (analysis.hits, start, start + 4.0 * T);
            const std::pair<int, std::vector<int>> places[] = { { DrumRole::kick, { 0, 8 } },
                                                                { DrumRole::backbeat, { 2, 6, 10, 14 } } };
            // Source hits already on a wanted step stay as played, including several on the same
            // step, which is why the search does not stop at the first. Kicks and backbeats on
            // other steps are dropped, and only a step with no hit of the role gets a new one.
            for (const auto& [role, steps] : places)
                for (const int step : steps)
                {
                    bool found = false;
                    for (auto it = first; it != last; ++it)
                        if (it->role == role && stepIndexOfTime (it->time, T) - bar * 16 == step)
                        {
                            hits.push_back (*it);
                            found = true;
                        }
                    if (! found)
                        hits.push_back (makeRoleHit (analysis, role, start + step * stepTicks, RhythmMarkKind::added));
                }
        }
    }

    // Hats in sixteenths: every free sixteenth repeats the latest earlier
    // timekeeper hit, quieter.
    std::vector<const DrumHit*> keepers;
    std::vector<bool> occupied ((size_t) analysis.bars * 16, false);
    for (const auto& hit : analysis.hits)
        if (hit.role == DrumRole::timekeeper)
        {
            // The pointers lead into analysis.hits, which is const here, so they stay valid while
            // the separate output list grows.
            keepers.push_back (&hit);
            const int s = stepIndexOfTime (hit.time, T);
            if (s >= 0 && s < (int) occupied.size())
                occupied[(size_t) s] = true;
        }

    int hatsAdded = 0;
    size_t next = 0;
    const DrumHit* latest = nullptr;
    for (int i = 0; i < (int) occupied.size(); ++i)
    {
        const double time = i * stepTicks;
        // Only hits strictly before the grid time count as earlier, so free steps ahead of the
        // first timekeeper hit stay empty. Both lists run forward in time, so one pass over the
        // keepers is enough.
        while (next < keepers.size() && keepers[next]->time < time)
            latest = keepers[next++];
        if (occupied[(size_t) i] || latest == nullptr)
            continue;

        auto copy = *latest;
        copy.time = time;
        // The copy is 15 softer with a floor of 20: 100 gives 85, 36 gives 21 and 35 gives 20.
        // Copies are made from source hits, not from other copies, so a long gap does not fade
        // out.
        setVelocity (copy, latest->velocity() < 36 ? 20 : latest->velocity() - 15);
        // The copy carries over the source hit's mark and flags, so they have to be overwritten.
        copy.markKind = RhythmMarkKind::added;
        copy.fromSource = false;
        copy.changed = true;
        hits.push_back (copy);
        ++hatsAdded;
    }

    // With a kick or backbeat present the result is returned even if no hat was added.
    if (! hadBeat && hatsAdded == 0)
        return unchangedWithStatus (analysis, RhythmTransformStatus::nothingToDouble);
    return reworkResultFromHits (analysis, std::move (hits));
}

// Rates how expendable a hit is: the lower the key, the earlier simplifyRework drops it.
SimplifyKey simplifyKey (const DrumHit& hit, int ticksPerQuarter)
{
    SimplifyKey key;
    key.velocity = hit.velocity();
    key.time = hit.time;
    key.note = hit.noteOn.getNoteNumber();

    // Loudness is tested before role, so a timekeeper at 44 is in class 0 with the ghost notes
    // while one at 45 is in class 2.
    if (key.velocity < 45)
        key.hitClass = 0;
    else if (hit.role == DrumRole::ornament)
        key.hitClass = 1;
    else if (hit.role == DrumRole::timekeeper)
        key.hitClass = 2;
    else
        key.hitClass = 3;

    if (ticksPerQuarter > 0)
    {
        const double step = ticksPerQuarter / 4.0;
        const double n = std::round (hit.time / step);
        // A hit counts as on the grid within a quarter of a step. At 480 ticks per quarter that is
        // 30: time 970 is 10 off step 8 and rates as a quarter beat, while time 160 is 40 off step
        // 1 and keeps the default position.
        if (std::abs (hit.time - n * step) <= ticksPerQuarter / 16.0)
        {
            // The second modulo keeps the result in 0..3 for negative times. Quarter beats rate 3,
            // the eighths between them 2 and the remaining sixteenths 1.
            const auto m = ((long long) n % 4 + 4) % 4;
            key.position = m == 0 ? 3 : (m == 2 ? 2 : 1);
        }
    }
    return key;
}

// Compares field by field, the first difference deciding. Time and note come last so that only
// hits equal in all five tie, which keeps the order of std::sort repeatable for the rest.
bool simplifyOrderLess (const SimplifyKey& a, const SimplifyKey& b)
{
    if (a.hitClass != b.hitClass) return a.hitClass < b.hitClass;
    if (a.velocity != b.velocity) return a.velocity < b.velocity;
    if (a.position != b.position) return a.position < b.position;
    if (a.time != b.time) return a.time < b.time;
    return a.note < b.note;
}

// Lists 0..length-1 so that any first part of the list is spread over the range. Length 8 gives 0,
// 4, 2, 6, 1, 5, 3, 7; length 0 gives an empty list.
std::vector<int> bitReversalOrder (int length)
{
    int bits = 0;
    while ((1 << bits) < length)
        ++bits;

    std::vector<int> order;
    for (int i = 0; i < (1 << bits); ++i)
    {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b))
                reversed |= 1 << (bits - 1 - b);
        // The numbers run to the next power of two, so those past the end are skipped: length 5
        // gives 0, 4, 2, 1, 3.
        if (reversed < length)
            order.push_back (reversed);
    }
    return order;
}

// Needs sorted keys, since only neighbours are compared. In a run of eight equal hats sorted by
// time, dropping four would remove the first four; after the spread it removes 0, 4, 2 and 6, so
// every other hat stays. Keys and order are rearranged together to remain parallel.
void spreadEqualRuns (std::vector<SimplifyKey>& keys, std::vector<int>& order)
{
    // Time and note are left out on purpose: they differ between the hits of a run and would split
    // it.
    auto sameClass = [&keys] (size_t a, size_t b)
    {
        return keys[a].hitClass == keys[b].hitClass && keys[a].velocity == keys[b].velocity
               && keys[a].position == keys[b].position;
    };

    for (size_t start = 0; start < keys.size();)
    {
        size_t end = start + 1;
        while (end < keys.size() && sameClass (start, end))
            ++end;

        const auto length = (int) (end - start);
        // For one or two entries the spread order is the order they already have.
        if (length >= 3)
        {
            // Copies of the run are needed because the loop overwrites the places it would
            // otherwise still read from.
            const std::vector<SimplifyKey> runKeys (keys.begin() + (std::ptrdiff_t) start, keys.begin() + (std::ptrdiff_t) end);
            const std::vector<int> runOrder (order.begin() + (std::ptrdiff_t) start, order.begin() + (std::ptrdiff_t) end);
            const auto spread = bitReversalOrder (length);
            for (int i = 0; i < length; ++i)
            {
                keys[start + (size_t) i] = runKeys[(size_t) spread[(size_t) i]];
                order[start + (size_t) i] = runOrder[(size_t) spread[(size_t) i]];
            }
        }
        start = end;
    }
}

// The density is the share of hits other than kick and backbeat that stays: with 9 such hits, 50
// keeps 5 and drops 4. Kicks and backbeats are never dropped.
RhythmReworkResult simplifyRework (const RhythmReworkInput& input, int density)
{
    const auto analysis = analyseDrumHits (input);
    if (! isAnalysisUsable (analysis))
        return unchangedReworkResult (analysis);

    const int d = clampPercent (density);

    std::vector<int> candidates;
    for (int i = 0; i < (int) analysis.hits.size(); ++i)
        if (! isKickOrBackbeat (analysis.hits[(size_t) i]))
            candidates.push_back (i);

    std::vector<SimplifyKey> keys;
    for (int i : candidates)
        keys.push_back (simplifyKey (analysis.hits[(size_t) i], input.ticksPerQuarter));

    // Holds positions in candidates, which in turn holds positions in analysis.hits, so reaching a
    // hit from here takes two lookups.
    std::vector<int> order (candidates.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int) i;
    std::sort (order.begin(), order.end(), [&keys] (int a, int b) { return simplifyOrderLess (keys[(size_t) a], keys[(size_t) b]); });

    std::vector<SimplifyKey> sortedKeys;
    for (int i : order)
        sortedKeys.push_back (keys[(size_t) i]);
    spreadEqualRuns (sortedKeys, order);

    const int keep = roundShare (candidates.size(), d);
    const int dropCount = (int) candidates.size() - keep;

    std::vector<bool> dropped (analysis.hits.size(), false);
    for (int i = 0; i < dropCount; ++i)
        dropped[(size_t) candidates[(size_t) order[(size_t) i]]] = true;

    // Reached only when the source has no kick or backbeat and the share to keep rounds to zero,
    // as with a loop of hats at density 0.
    if (! analysis.hits.empty() && dropCount == (int) analysis.hits.size())
        return unchangedWithStatus (analysis, RhythmTransformStatus::noNotesLeft);

    std::vector<DrumHit> hits;
    for (size_t i = 0; i < analysis.hits.size(); ++i)
        if (! dropped[i])
            hits.push_back (analysis.hits[i]);
    return reworkResultFromHits (analysis, std::move (hits));
}

// Adds quiet kicks and backbeats on odd sixteenths where no role plays, and keeps every source
// hit.
RhythmReworkResult moreHitsRework (const RhythmReworkInput& input, int density)
{
    const auto analysis = analyseDrumHits (input);
    if (! isAnalysisUsable (analysis))
        return unchangedReworkResult (analysis);

    const int d = clampPercent (density);
    const int T = input.ticksPerQuarter;
    const int totalSteps = analysis.bars * 16;

    std::vector<bool> marked ((size_t) totalSteps, false);
    for (const auto& hit : analysis.hits)
    {
        const int s = stepIndexOfTime (hit.time, T);
        if (s >= 0 && s < totalSteps)
            marked[(size_t) s] = true;
    }

    std::vector<int> freeSteps;
    for (int s = 1; s < totalSteps; s += 2)
        if (! marked[(size_t) s])
            freeSteps.push_back (s);

    if (freeSteps.empty())
        return unchangedWithStatus (analysis, RhythmTransformStatus::noFreeSteps);

    // Seeded from the hits themselves, so one file always gets the same answers.
    juce::Random random ((juce::int64) (hashDrumHits (analysis) & 0x7fffffffffffffffull));
    // A full shuffle whose outcome does not depend on the density. The hits are taken from its
    // front, so a higher density keeps the places and roles of a lower one and adds more.
    for (int i = (int) freeSteps.size() - 1; i > 0; --i)
        std::swap (freeSteps[(size_t) i], freeSteps[(size_t) random.nextInt (i + 1)]);

    auto hits = analysis.hits;
    const int count = roundShare (freeSteps.size(), d);
    for (int i = 0; i < count; ++i)
    {
        // The roles alternate in shuffled order, not in time order, so two kicks may follow each
        // other in the bar.
        const int role = i % 2 == 0 ? DrumRole::kick : DrumRole::backbeat;
        auto hit = makeRoleHit (analysis, role, freeSteps[(size_t) i] * (T / 4.0), RhythmMarkKind::ghost);
        // Two fifths of the role's loudness, held to 35..50: 100 gives 40, 80 gives 32 and is
        // raised to 35, 127 gives 51 and is cut to 50.
        setVelocity (hit, juce::jlimit (35, 50, (int) std::lround (hit.velocity() * 0.4)));
        hits.push_back (hit);
    }
    return reworkResultFromHits (analysis, std::move (hits));
}

RhythmReworkResult syncopateRework (const RhythmReworkInput& input, int amount)
{
    const auto analysis = analyseDrumHits (input);
    if (! isAnalysisUsable (analysis))
        return unchangedReworkResult (analysis);

    const int a = clampPercent (amount);
    const int T = input.ticksPerQuarter;
    const int totalSteps = analysis.bars * 16;

    auto hits = analysis.hits;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const int s = stepIndexOfTime (hits[i].time, T);
        // Only even steps qualify, since a move by one sixteenth takes them to an odd one. The
        // first step of each bar is left out because moving it earlier would leave the bar.
        if (isKickOrBackbeat (hits[i]) && s >= 0 && s < totalSteps && s % 2 == 0 && s % 16 != 0)
            candidates.push_back (i);
    }

    if (candidates.empty())
        return unchangedWithStatus (analysis, RhythmTransformStatus::noMovableHits);

    const int moves = roundShare (candidates.size(), a);
    for (int k = 0; k < moves; ++k)
    {
        // Candidates are in time order and are taken from the end, so a partial amount changes the
        // end of the loop first: 5 candidates at 50 percent move the last three.
        auto& hit = hits[candidates[candidates.size() - 1 - (size_t) k]];
        const int s = stepIndexOfTime (hit.time, T);
        // The integer division finds the bar. At 480 ticks per quarter a hit at 2405 is on step
        // 20, its bar starts at 1920 and it moves to 2285, keeping its 5 ticks of lateness.
        const double barStart = (s / 16) * 4.0 * T;
        moveDrumHit (hit, std::max (barStart, hit.time - T / 4.0));
    }
    return reworkResultFromHits (analysis, std::move (hits));
}

// Counts bars up to the last channel voice message, ignoring times that are not finite, negative
// or above 1e9. The result is at least 1, even for an empty sequence.
int sourceBarCount (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    double last = 0.0;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        const double t = m.getTimeStamp();
        if (corvane::midimeta::isChannelVoiceMessage (m) && std::isfinite (t) && t >= 0.0 && t <= 1e9)
            last = std::max (last, t);
    }
    if (ticksPerQuarter <= 0)
        return 1;
    // The small subtraction stops a rounding error from adding a bar. At 480 ticks per quarter an
    // end at 7680 gives 4 bars and one at 7681 gives 5.
    const double bars = std::ceil (last / (4.0 * ticksPerQuarter) - 1e-9);
    return (int) juce::jlimit (1.0, (double) maxLoopBars, bars);
}

// Lengths that divide the loop evenly, so the walking part is back in place at its end: 12 bars
// allow 2 and 4, 3 bars allow none.
std::vector<int> loopLengths (int bars)
{
    std::vector<int> lengths;
    for (int d : { 2, 4, 8 })
        if (d <= bars && bars % d == 0)
            lengths.push_back (d);
    return lengths;
}

// Lengths up to the target come first, longest first, then the longer ones, shortest first: for
// target 4 the order is 4, 2, 8.
bool loopLengthOrderLess (int a, int b, int target)
{
    const bool aWithin = a <= target;
    const bool bWithin = b <= target;
    if (aWithin != bWithin)
        return aWithin;
    return aWithin ? a > b : a < b;
}

// One 16-bit set per bar, with bit n standing for step n. Several hits on one step set the same
// bit.
std::vector<std::uint16_t> stepSetsPerBar (const DrumAnalysis& analysis, int role, int bars, int ticksPerQuarter)
{
    std::vector<std::uint16_t> sets ((size_t) std::max (0, bars), 0);
    for (const auto& hit : analysis.hits)
    {
        if (hit.role != role)
            continue;
        const int s = stepIndexOfTime (hit.time, ticksPerQuarter);
        // The sign is tested on its own because -1 / 16 is 0 and would pass as the first bar.
        if (s < 0 || s / 16 >= bars)
            continue;
        sets[(size_t) (s / 16)] |= (std::uint16_t) (1u << (s % 16));
    }
    return sets;
}

// True if at least one bar sounds different after the shift. Steps 0, 4, 8 and 12 shifted by 4
// give the same set, while a shift by 2 gives 2, 6, 10 and 14.
bool shiftChangesSteps (const std::vector<std::uint16_t>& stepSets, int shift)
{
    shift = ((shift % 16) + 16) % 16;
    for (const auto set : stepSets)
    {
        // Bits pushed past step 15 are cut off by the cast and return at the bottom through the
        // right shift.
        const auto rotated = (std::uint16_t) (((unsigned) set << shift) | ((unsigned) set >> (16 - shift)));
        if (rotated != set)
            return true;
    }
    return false;
}

// Tries the roles in number order and takes the first that some loop length changes, so the role
// outranks the target length. On failure loopLength is 0, so the status must be read before
// dividing by it.
WalkingChoice chooseWalkingRole (const DrumAnalysis& analysis, int bars, int target, int ticksPerQuarter)
{
    auto lengths = loopLengths (bars);
    std::sort (lengths.begin(), lengths.end(), [target] (int a, int b) { return loopLengthOrderLess (a, b, target); });

    bool anyHits = false;
    for (int role = DrumRole::kick; role <= DrumRole::ornament; ++role)
    {
        if (std::none_of (analysis.hits.begin(), analysis.hits.end(), [role] (const DrumHit& h) { return h.role == role; }))
            continue;
        anyHits = true;

        const auto sets = stepSetsPerBar (analysis, role, bars, ticksPerQuarter);
        // Shifting 16 / d steps per bar adds up to a whole bar after d bars, which brings the role
        // back to its place.
        for (int d : lengths)
            if (shiftChangesSteps (sets, 16 / d))
                return { role, d, RhythmTransformStatus::ok };
    }
    return { -1, 0, anyHits ? RhythmTransformStatus::tooEvenToWalk : RhythmTransformStatus::nothingToShift };
}

RhythmReworkResult polymeterRework (const RhythmReworkInput& input, int cycle)
{
    const auto analysis = analyseDrumHits (input);
    if (! isAnalysisUsable (analysis))
        return unchangedReworkResult (analysis);

    const int c = juce::jlimit (0, 3, cycle);
    const int T = input.ticksPerQuarter;

    if (! isUniformFourFour (*input.sequence))
        return unchangedWithStatus (analysis, RhythmTransformStatus::unsupportedMeter);

    const int bars = sourceBarCount (*input.sequence, T);
    if (loopLengths (bars).empty())
        return unchangedWithStatus (analysis, RhythmTransformStatus::notLoopable);

    // The target only orders the lengths tried, so role and status come out the same for any
    // target. That is why the later call needs no status check.
    const auto probe = chooseWalkingRole (analysis, bars, 8, T);
    if (probe.status != RhythmTransformStatus::ok)
        return unchangedWithStatus (analysis, probe.status);
    // If all hits belong to the walking role, nothing stays in place for it to walk against.
    if (std::all_of (analysis.hits.begin(), analysis.hits.end(), [&probe] (const DrumHit& h) { return h.role == probe.role; }))
        return unchangedWithStatus (analysis, RhythmTransformStatus::nothingToShift);

    // Placed after the checks so that cycle 0 still reports why a source cannot be used.
    if (c == 0)
        return unchangedWithStatus (analysis, RhythmTransformStatus::ok);

    const auto choice = chooseWalkingRole (analysis, bars, 1 << c, T);
    const int shiftPerBar = 16 / choice.loopLength;
    const double barTicks = 4.0 * T;

    auto hits = analysis.hits;
    for (auto& hit : hits)
    {
        if (hit.role != choice.role)
            continue;

        const auto bar = (long long) std::floor (hit.time / barTicks);
        const double start = (double) bar * barTicks;
        // With a shift of 4 steps, bars 0 to 3 move by 0, 4, 8 and 12, and bar 4 is back at 0.
        const int m = (int) (((shiftPerBar * bar) % 16 + 16) % 16);
        if (m == 0)
            continue;

        // The remainder wraps a hit round inside its own bar. At 480 ticks per quarter, a hit at
        // 3360 in bar 1 moved by 8 steps gives (960 + 1440) mod 1920 = 480 and lands on 2400.
        const double moved = start + std::fmod (m * (T / 4.0) + hit.time - start, barTicks);
        moveDrumHit (hit, moved);
        // Checked after the move, because a hit moved close to the bar's end could ring into the
        // next bar, where the role is shifted differently.
        if (hit.time + hit.length > start + barTicks)
            hit.length = start + barTicks - hit.time;
    }
    return reworkResultFromHits (analysis, std::move (hits));
}
