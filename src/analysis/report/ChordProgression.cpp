#include "analysis/report/ChordProgression.h"

#include "analysis/read/MidiNumbers.h"
#include "analysis/report/FileAnalysisReport.h"

#include <algorithm>
#include <array>
#include <limits>

namespace detail
{
namespace
{
/** Where one chord holds, and what it is called there. */
struct Hold
{
    std::int64_t start = 0, end = 0;   // end exclusive, past start
    int numeral = 0;                   // index into the progression's names
    bool onBass = false;               // the chord's root is its lowest note
    int root = 0;                      // pitch class
    bool noThird = false;              // its quality tells no major or minor
};

/** What one slot names: a numeral, with what the entries compare. */
struct SlotChord
{
    int numeral = -1;                  // -1: nothing holds in the slot
    int root = 0;
    bool noThird = false;
};

std::int64_t floorDivide (std::int64_t value, std::int64_t divisor) noexcept
{
    const auto quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

using corvane::midi::pitchClassOf;

int distinctPitchClasses (const std::vector<int>& pitches)
{
    std::array<bool, 12> present {};
    for (auto p : pitches)
        present[(size_t) pitchClassOf (p)] = true;
    return (int) std::count (present.begin(), present.end(), true);
}

bool standsOnBass (const MidiAlgorithms::DetectedChord& chord)
{
    if (chord.pitches.empty())
        return false;
    return pitchClassOf (*std::min_element (chord.pitches.begin(), chord.pitches.end())) == pitchClassOf (chord.root);
}

/** Holds of one kind never overlap one another (each ends where the next of
    its kind starts at the latest), so their starts and ends both ascend:
    the holds that reach into [from, to) are a run found by one search. */
template <typename Visit>
void forHoldsIn (const std::vector<Hold>& holds, std::int64_t from, std::int64_t to, Visit&& visit)
{
    auto at = std::upper_bound (holds.begin(), holds.end(), from, [] (std::int64_t t, const Hold& h) { return t < h.end; });
    for (; at != holds.end() && at->start < to; ++at)
        visit (*at, std::min (at->end, to) - std::max (at->start, from));
}

struct Tally
{
    int numeral = 0;
    std::int64_t ticks = 0;
    bool onBass = false;
    std::int64_t firstStart = 0;
    int root = 0;
    bool noThird = true;               // every chord of the numeral lacks one
};

/** A quality whose chord has no third: "Unknown" (no major or minor could
    be told) and "5" (root and fifth). */
bool lacksThird (const juce::String& quality)
{
    return quality == "5" || quality.containsIgnoreCase ("unknown");
}

/** The numeral that holds longest in [from, to): of the fuller chords when
    any reaches the slot, else of the dyads. */
SlotChord slotChord (const std::vector<Hold>& full, const std::vector<Hold>& thin, std::int64_t from, std::int64_t to)
{
    std::vector<Tally> tallies;
    const auto count = [&tallies] (const Hold& hold, std::int64_t ticks)
    {
        auto it = std::find_if (tallies.begin(), tallies.end(), [&hold] (const Tally& t) { return t.numeral == hold.numeral; });
        if (it == tallies.end())
            tallies.push_back ({ hold.numeral, ticks, hold.onBass, hold.start, hold.root, hold.noThird });
        else
        {
            it->ticks += ticks;
            it->onBass = it->onBass || hold.onBass;
            it->noThird = it->noThird && hold.noThird;
        }
    };

    forHoldsIn (full, from, to, count);
    if (tallies.empty())
        forHoldsIn (thin, from, to, count);
    if (tallies.empty())
        return {};

    // Tallies are made in time order, so the first of equals came first.
    const auto best = std::max_element (tallies.begin(), tallies.end(), [] (const Tally& a, const Tally& b)
    {
        if (a.ticks != b.ticks)
            return a.ticks < b.ticks;
        if (a.onBass != b.onBass)
            return ! a.onBass;
        return a.firstStart > b.firstStart;
    });
    return { best->numeral, best->root, best->noThird };
}
} // namespace
} // namespace detail

juce::StringArray progressionOfChords (const std::vector<MidiAlgorithms::DetectedChord>& chords,
                                       const MidiAlgorithms::MelodyScale& scale, std::int64_t ticksPerSlot)
{
    using namespace detail;

    const auto slot = std::max<std::int64_t> (1, ticksPerSlot);

    std::vector<size_t> order (chords.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort (order.begin(), order.end(), [&chords] (size_t a, size_t b) { return chords[a].startTick < chords[b].startTick; });

    juce::StringArray names;
    std::vector<Hold> full, thin;

    // Walked from the end so that each chord knows where the next one starts.
    constexpr auto never = std::numeric_limits<std::int64_t>::max();
    std::int64_t nextAny = never, nextFull = never;
    for (auto i = order.rbegin(); i != order.rend(); ++i)
    {
        const auto& chord = chords[*i];
        const auto start = (std::int64_t) chord.startTick;
        const bool isFull = distinctPitchClasses (chord.pitches) >= 3;
        const auto ownEnd = start + std::max (1, chord.lengthTicks);
        const auto end = std::min (ownEnd, isFull ? nextFull : nextAny);

        if (end > start)
        {
            const auto name = romanNumeralForChord (chord, scale);
            auto index = names.indexOf (name);
            if (index < 0)
            {
                index = names.size();
                names.add (name);
            }
            (isFull ? full : thin).push_back ({ start, end, index, standsOnBass (chord), pitchClassOf (chord.root),
                                                lacksThird (chord.quality) });
        }

        nextAny = start;
        if (isFull)
            nextFull = start;
    }
    std::reverse (full.begin(), full.end());
    std::reverse (thin.begin(), thin.end());

    // Only a slot where some chord starts or ends needs a count; a slot
    // between two such slots lies wholly inside what holds there.
    std::vector<std::int64_t> marked;
    for (const auto* holds : { &full, &thin })
        for (const auto& h : *holds)
        {
            marked.push_back (floorDivide (h.start, slot));
            marked.push_back (floorDivide (h.end - 1, slot));
        }
    std::sort (marked.begin(), marked.end());
    marked.erase (std::unique (marked.begin(), marked.end()), marked.end());

    std::vector<SlotChord> entries;
    const auto add = [&entries] (const SlotChord& next)
    {
        if (next.numeral < 0)
            return;
        if (! entries.empty())
        {
            auto& last = entries.back();
            if (last.numeral == next.numeral)
                return;
            if (last.root == next.root && next.noThird)
                return;   // tells nothing against the chord before
            if (last.root == next.root && last.noThird)
            {
                entries.pop_back();   // now its quality is known
                if (! entries.empty() && entries.back().numeral == next.numeral)
                    return;
            }
        }
        entries.push_back (next);
    };

    for (size_t i = 0; i < marked.size(); ++i)
    {
        if (i > 0 && marked[i] > marked[i - 1] + 1)
        {
            const auto inside = marked[i - 1] + 1;
            add (slotChord (full, thin, inside * slot, (inside + 1) * slot));
        }
        add (slotChord (full, thin, marked[i] * slot, (marked[i] + 1) * slot));
    }

    juce::StringArray progression;
    for (const auto& entry : entries)
        progression.add (names[entry.numeral]);
    return progression;
}
