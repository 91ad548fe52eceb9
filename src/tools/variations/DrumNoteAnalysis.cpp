/*
 * Sorts the note numbers of a drum track into kick, snare, hat and percussion, and judges whether
 * a track looks like drums at all. buildDrumGrid collects the note-ons per note number, derives
 * the bar length and bar count, and has computeDrumHitFeatures measure each note's timing. Those
 * features, each from 0 to 1, add small amounts to a large bonus for belonging to a role's fixed
 * note set. The best role takes the note, and each role's confidence is the mean score of its
 * notes.
 */
#include "tools/variations/DrumNoteAnalysis.h"

#include "analysis/read/MidiMetaEvents.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <map>

bool isDrumLikeTrack (const juce::MidiMessageSequence& events, int channel, int lowestNote, int highestNote)
{
    if (channel == 10)
        return true;

    std::bitset<128> notes;
    for (const auto* holder : events)
        if (holder->message.isNoteOn())
            notes.set ((size_t) holder->message.getNoteNumber());

    // Without notes the count fails first, so the default range of 127 down to 0 cannot pass. Five
    // different notes from 36 to 48 span 12 and still count as drums.
    return notes.count() >= 5 && highestNote - lowestNote <= 12;
}

namespace
{
bool inKickSet (int n) { return n == 35 || n == 36; }
bool inSnareSet (int n) { return n >= 37 && n <= 40; }

bool inHatSet (int n)
{
    switch (n)
    {
        case 22: case 24: case 25: case 26: case 42: case 44: case 46: case 69: case 70:
            return true;
        default:
            return false;
    }
}

bool inPercussionSet (int n)
{
    return n == 41 || n == 43 || n == 45 || n == 47 || (n >= 48 && n <= 68) || (n >= 71 && n <= 81);
}

float clampUnit (double v) { return (float) juce::jlimit (0.0, 1.0, v); }
} // namespace

DrumHitFeatures computeDrumHitFeatures (const std::vector<std::pair<double, int>>& hits,
                                        int ticksPerQuarter, int barTicks, int bars)
{
    DrumHitFeatures f;
    f.hitCount = (int) hits.size();

    if (hits.empty() || ticksPerQuarter <= 0 || barTicks <= 0 || bars <= 0)
        return f;

    const double n = (double) hits.size();
    // The grid is a quarter of a quarter note: at 480 ticks step is 120 and tolerance 30. The
    // fallback to 1 keeps a tiny resolution from giving step 0, by which the code below divides.
    const int step = ticksPerQuarter > 7 ? ticksPerQuarter / 4 : 1;
    const int tolerance = ticksPerQuarter > 31 ? ticksPerQuarter / 16 : 1;

    // Only bars with hits are counted: a stray event far in the file makes
    // the bar count huge, and a table of every bar would not fit in memory.
    std::map<juce::int64, int> perBar;
    double distanceSum = 0.0;
    int downbeats = 0;
    int backbeats = 0;

    for (const auto& hit : hits)
    {
        const double time = hit.first;
        const auto bar = juce::jlimit<juce::int64> (0, bars - 1, (juce::int64) (time / barTicks));
        ++perBar[bar];

        // Rounds to the closest grid line: with step 120, time 130 gives 190 / 120, cut to 1, so
        // nearest is 120 and the distance 10.
        const double nearest = step * std::trunc ((time + step / 2.0) / step);
        distanceSum += std::abs (time - nearest);

        // Beats are quarter notes counted from 0 at the bar's start. With 480 ticks and bars of
        // 1920, time 2410 has pos 490, beat 1 and offset 10, so it counts as a backbeat.
        const auto pos = (juce::int64) std::trunc (time) % barTicks;
        const auto beat = (juce::int64) std::lround ((double) pos / ticksPerQuarter);
        const auto offset = pos - beat * ticksPerQuarter;
        if (std::abs (offset) <= tolerance)
        {
            if (beat == 0)
                ++downbeats;
            else if (beat == 1 || beat == 3)
                ++backbeats;
        }
    }

    const auto coveredBars = (int) perBar.size();
    int maxCount = 0;
    for (const auto& entry : perBar)
        maxCount = std::max (maxCount, entry.second);

    f.barCoverage = clampUnit ((double) coveredBars / bars);
    // A hit is at most half a step off the grid, so that distance scores 0 and a mean of 10 with
    // step 120 scores about 0.83.
    f.gridTightness = clampUnit (1.0 - (distanceSum / n) / (step / 2.0));
    f.downbeatShare = clampUnit (downbeats / n);
    f.backbeatShare = clampUnit (backbeats / n);

    // Eight hits in four bars average 2; if the busiest bar has 4, ratio is 2 and peakiness 0.5.
    // An even spread gives 0. Density reaches 1 at eight hits per bar.
    const double mean = n / bars;
    const double ratio = mean > 0.0 ? maxCount / mean : 1.0;
    f.peakiness = clampUnit ((ratio - 1.0) * 0.5);
    f.density = clampUnit ((n / bars) * 0.125);
    return f;
}

DrumGrid buildDrumGrid (const juce::MidiMessageSequence& events, int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0)
        ticksPerQuarter = 480;

    int numerator = 4;
    int denominator = 4;
    bool metreSeen = false;
    double endTime = 0.0;
    std::map<int, std::vector<std::pair<double, int>>> hitsByNote;

    for (const auto* holder : events)
    {
        const auto& m = holder->message;
        corvane::midimeta::TimeSignature metre;
        if (! metreSeen && corvane::midimeta::readTimeSignature (m, metre))
        {
            numerator = metre.numerator;
            denominator = metre.denominator > 0 ? metre.denominator : 4;
            metreSeen = true;
        }
        else if (m.isNoteOn())
        {
            endTime = std::max (endTime, m.getTimeStamp());
            hitsByNote[m.getNoteNumber()].emplace_back (m.getTimeStamp(), (int) m.getVelocity());
        }
    }

    // At 480 ticks 4/4 gives 1920 and 6/8 gives 1440; the 64-bit product avoids overflow before
    // the division.
    const auto barTicks = (int) ((juce::int64) ticksPerQuarter * numerator * 4 / denominator);
    // The last note-on decides the count, and one exactly on a bar line opens a new bar: 1920 /
    // 1920 + 1 is 2. The limit is applied as a double because converting an out-of-range value to
    // int is undefined.
    const double barsBeforeEnd = barTicks > 0 ? std::trunc (endTime / barTicks) + 1.0 : 1.0;
    const int bars = (int) juce::jlimit (1.0, (double) std::numeric_limits<int>::max(), barsBeforeEnd);

    DrumGrid grid;
    double sums[4] = {};

    for (const auto& [note, hits] : hitsByNote)
    {
        const auto f = computeDrumHitFeatures (hits, ticksPerQuarter, barTicks, bars);
        const double scores[4] = {
            0.15 * f.downbeatShare + 0.10 * f.barCoverage + (inKickSet (note) ? 0.75 : 0.0),
            0.15 * f.backbeatShare + 0.05 * f.barCoverage + (inSnareSet (note) ? 0.80 : 0.0),
            0.10 * f.gridTightness + 0.10 * f.barCoverage + 0.05 * f.density + (inHatSet (note) ? 0.75 : 0.0),
            0.10 * (1.0 - f.barCoverage) + 0.10 * f.peakiness + (inPercussionSet (note) ? 0.80 : 0.0)
        };

        // Later roles win only when strictly higher, so kick beats snare on a tie.
        int best = scores[1] > scores[0] ? 1 : 0;
        for (int role = 2; role < 4; ++role)
            if (scores[role] > scores[best])
                best = role;

        // Timing alone adds at most 0.25, so a note outside all four sets stays below 0.4 and is
        // left unassigned, while set membership alone gives at least 0.75. Changing the weights or
        // this threshold shifts that balance.
        if (scores[best] < 0.4)
        {
            grid.unassignedNotes.push_back (note);
            continue;
        }

        sums[best] += scores[best];
        std::vector<int>* lists[4] = { &grid.kickNotes, &grid.snareNotes, &grid.hatNotes, &grid.percussionNotes };
        lists[best]->push_back (note);
    }

    auto mean = [] (double sum, const std::vector<int>& notes)
    { return notes.empty() ? 0.0f : (float) (sum / (double) notes.size()); };

    grid.kickConfidence = mean (sums[0], grid.kickNotes);
    grid.snareConfidence = mean (sums[1], grid.snareNotes);
    grid.hatConfidence = mean (sums[2], grid.hatNotes);
    grid.percussionConfidence = mean (sums[3], grid.percussionNotes);
    return grid;
}
