/*
 * Runs the rhythm reworks on small drum loops written out as lists of hits and checks the times,
 * velocities, counts and status that come back. A test builds a sequence and passes it to
 * rework(), which derives the lanes and the bar count; timesOf and velocitiesOf then pick one drum
 * out of the result. Times are compared as exact doubles, so expectations are built from the same
 * tick constants as the input. Refusals are told apart by their status, while 0 means the rework
 * ran.
 */
#include "DrumTestFiles.h"

#include "algorithms/rhythm/RhythmCatalogue.h"
#include "algorithms/rhythm/RhythmReworks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace RhythmReworksTest
{
using namespace corvane::test::drums;

/** Runs one rework the way the engine does: lanes and bars from the source. */
RhythmReworkResult rework (const char* id, const juce::MidiMessageSequence& source, int amount)
{
    // The input holds pointers to the source and to this local grid, so both have to stay alive
    // until apply returns. The id must be one the catalogue knows, because the entry found is
    // dereferenced at once.
    const auto lanes = buildDrumGrid (source, tpq);
    RhythmReworkInput input;
    input.sequence = &source;
    input.ticksPerQuarter = tpq;
    input.bars = countLoopBars (source, tpq);
    input.lanes = &lanes;
    return findRhythmRework (id)->apply (input, amount);
}

std::vector<double> timesOf (const RhythmReworkResult& r, int note)
{
    std::vector<double> times;
    for (const auto& n : noteOnsOf (r.sequence))
        if (n.note == note)
            times.push_back (n.time);
    return times;
}

// Walks the same list in the same order as timesOf, so entry i of both vectors belongs to the same
// hit.
std::vector<int> velocitiesOf (const RhythmReworkResult& r, int note)
{
    std::vector<int> v;
    for (const auto& n : noteOnsOf (r.sequence))
        if (n.note == note)
            v.push_back (n.velocity);
    return v;
}

const auto hats8ths = [] (int bars, int velocity = 70) { return everyBar (42, { 0, 2, 4, 6, 8, 10, 12, 14 }, bars, velocity); };

TEST (HalfTime, KeepsTheLoudestKickOnOneAndASnareOnThree)
{
    // The louder kick sits on step 10, which separates loudness from place: position 0 must end up
    // with 110, not with the 100 that was played there.
    const auto source = sequenceOf (joined ({ { { 36, 0, 100 }, { 36, 10 * sixteenth, 110 } },
                                              everyBar (38, { 4, 12 }, 1), hats8ths (1) }));
    const auto r = rework ("half_time", source, 0);

    EXPECT_EQ (r.status, 0);
    EXPECT_EQ (timesOf (r, 36), std::vector<double> { 0.0 });
    EXPECT_EQ (velocitiesOf (r, 36), std::vector<int> { 110 });
    EXPECT_EQ (timesOf (r, 38), std::vector<double> { 8 * sixteenth });
    EXPECT_EQ (timesOf (r, 42).size(), 8u);
    // One kick, one snare and eight hats remain of twelve hits. The snare on step 8 comes from
    // step 4 or 12, so a hit that changes its place counts as kept, not as removed plus added.
    EXPECT_EQ (r.kept, 10);
    EXPECT_EQ (r.added, 0);
    EXPECT_EQ (r.removed, 2);
}

TEST (HalfTime, BarsWithoutABeatGetNewHitsAndHatsOnlyIsRefused)
{
    // Two bars, the kick only in bar 0: bar 1 gets a new kick and both get snares.
    const auto source = sequenceOf (joined ({ { { 36, 0, 90 } }, hats8ths (2) }));
    const auto r = rework ("half_time", source, 0);
    EXPECT_EQ (timesOf (r, 36), (std::vector<double> { 0.0, bar }));
    // The new kick copies the 90 of the source kick, while the snares have no model in the source
    // and come out at 100.
    EXPECT_EQ (velocitiesOf (r, 36), (std::vector<int> { 90, 90 }));
    EXPECT_EQ (timesOf (r, 38), (std::vector<double> { 2 * tpq, bar + 2 * tpq }));
    EXPECT_EQ (velocitiesOf (r, 38), (std::vector<int> { 100, 100 }));
    EXPECT_EQ (r.added, 3);

    const auto hatsOnly = sequenceOf (hats8ths (1));
    const auto refused = rework ("half_time", hatsOnly, 0);
    EXPECT_EQ (refused.status, RhythmTransformStatus::noKickOrSnare);
    EXPECT_EQ (noteOnsOf (refused.sequence), noteOnsOf (hatsOnly));
}

TEST (HalfTime, AStrayEventFarIntoTheFileKeepsTheLoopBounded)
{
    // A controller 2^40 ticks in would make half a billion bars; bar and step
    // numbers must not overflow and the tables must fit in memory.
    auto source = sequenceOf ({ { 36, 0 }, { 38, 4 * sixteenth } });
    source.addEvent (juce::MidiMessage::controllerEvent (10, 7, 100).withTimeStamp (1099511627776.0));
    const auto r = rework ("double_time", source, 0);
    EXPECT_EQ (r.status, 0);
    // Two kicks per bar in maxLoopBars bars: the bar count was cut to the limit, and the bars up
    // to it were filled from a single source kick.
    EXPECT_EQ (timesOf (r, 36).size(), 2u * (size_t) maxLoopBars);
}

TEST (DoubleTime, AddsBackbeatsOnEveryOffbeatEighth)
{
    const auto r = rework ("double_time", sequenceOf (everyBar (36, { 0, 8 }, 2)), 0);
    EXPECT_EQ (r.status, 0);
    EXPECT_EQ (timesOf (r, 36).size(), 4u);
    std::vector<double> expected;
    for (int b = 0; b < 2; ++b)
        for (int s : { 2, 6, 10, 14 })
            expected.push_back (b * bar + s * sixteenth);
    EXPECT_EQ (timesOf (r, 38), expected);
    for (int v : velocitiesOf (r, 38))
        EXPECT_EQ (v, 100);
    EXPECT_EQ (r.added, 8);
    for (const auto& mark : r.marks)
    {
        if (mark.note == 38)
        {
            EXPECT_EQ (mark.kind, RhythmMarkKind::added);
        }
    }
}

TEST (DoubleTime, FillsFreeSixteenthsWithQuieterHatCopies)
{
    // The pairs fit a copy that is 15 quieter but not below 20: 90 gives 75, 36 gives 21, and 30
    // would give 15 but stops at 20.
    struct Case { int velocity; int copy; };
    for (const auto& c : { Case { 30, 20 }, Case { 90, 75 }, Case { 36, 21 } })
    {
        const auto r = rework ("double_time", sequenceOf ({ { 42, 0, c.velocity } }), 0);
        const auto v = velocitiesOf (r, 42);
        ASSERT_EQ (v.size(), 16u) << c.velocity;
        EXPECT_EQ (v[0], c.velocity);
        EXPECT_EQ (v[15], c.copy);
    }

    juce::MidiMessageSequence tomOnly = sequenceOf ({ { 45, 0 } });
    EXPECT_EQ (rework ("double_time", tomOnly, 0).status, RhythmTransformStatus::nothingToDouble);
}

TEST (Simplify, DensityDecidesHowManyCandidatesStay)
{
    // The eight hats are the candidates; the kick and the snare stay even at 0. The amount is the
    // percentage of candidates to keep, so 100 leaves 8 hats, 50 leaves 4 and 0 leaves none.
    const auto source = sequenceOf (joined ({ everyBar (36, { 0 }, 1), everyBar (38, { 8 }, 1), hats8ths (1) }));
    EXPECT_EQ (timesOf (rework ("simplify", source, 100), 42).size(), 8u);
    EXPECT_EQ (timesOf (rework ("simplify", source, 50), 42).size(), 4u);
    const auto none = rework ("simplify", source, 0);
    EXPECT_TRUE (timesOf (none, 42).empty());
    EXPECT_EQ (timesOf (none, 36).size() + timesOf (none, 38).size(), 2u);
    EXPECT_EQ (none.removed, 8);

    EXPECT_EQ (rework ("simplify", sequenceOf (hats8ths (1)), 0).status, RhythmTransformStatus::noNotesLeft);
}

TEST (Simplify, GhostsAndOffGridHitsGoFirst)
{
    // A ghost hat and a loud tom: the ghost goes first.
    const auto ghost = rework ("simplify", sequenceOf ({ { 36, 0 }, { 42, 4 * sixteenth, 44 }, { 45, 8 * sixteenth, 100 } }), 50);
    EXPECT_TRUE (timesOf (ghost, 42).empty());
    EXPECT_EQ (timesOf (ghost, 45).size(), 1u);

    // Two hats of one velocity: the one off the grid goes before the one on the beat.
    const auto offGrid = rework ("simplify", sequenceOf ({ { 36, 0 }, { 42, 480, 80 }, { 42, 530, 80 } }), 50);
    EXPECT_EQ (timesOf (offGrid, 42), std::vector<double> { 480.0 });
}

TEST (Simplify, EqualRunsAreThinnedEvenly)
{
    // Reversing the bits of a running index spreads the early picks: 00, 01, 10, 11 become 0, 2,
    // 1, 3. A size between two powers of two uses the order of the larger one and skips indices
    // past the end: 5 takes 0, 4, 2, 6, 1, 5, 3, 7 and leaves out 6, 5 and 7.
    EXPECT_EQ (bitReversalOrder (4), (std::vector<int> { 0, 2, 1, 3 }));
    EXPECT_EQ (bitReversalOrder (5), (std::vector<int> { 0, 4, 2, 1, 3 }));
    EXPECT_EQ (bitReversalOrder (3), (std::vector<int> { 0, 2, 1 }));

    // Eight equal off-beat hats at density 50: every other one is dropped,
    // not the first four.
    const auto source = sequenceOf (joined ({ everyBar (36, { 0 }, 1), everyBar (42, { 1, 3, 5, 7, 9, 11, 13, 15 }, 1) }));
    const auto times = timesOf (rework ("simplify", source, 50), 42);
    ASSERT_EQ (times.size(), 4u);
    // Dropping the first four hats would leave step 9 as the earliest, and dropping the last four
    // would leave step 7 as the latest; either breaks one of these bounds. Which of the two
    // alternating halves survives is left open.
    EXPECT_GT (times.back(), 8 * sixteenth);
    EXPECT_LT (times.front(), 4 * sixteenth);
}

TEST (MoreHits, AddsTheSameQuietAlternatingAnswersEveryTime)
{
    const auto source = sequenceOf ({ { 36, 0, 127 }, { 38, 4 * sixteenth, 60 }, { 36, 8 * sixteenth, 127 } });
    const auto first = rework ("more_hits", source, 50);
    const auto again = rework ("more_hits", source, 50);

    EXPECT_EQ (first.status, 0);
    EXPECT_EQ (noteOnsOf (first.sequence), noteOnsOf (again.sequence));
    EXPECT_EQ (first.added, 4);   // half of the eight free odd sixteenths

    std::vector<const RhythmNoteMark*> answers;
    for (const auto& m : first.marks)
        if (m.kind == RhythmMarkKind::ghost)
            answers.push_back (&m);
    ASSERT_EQ (answers.size(), 4u);

    int kicks = 0;
    for (const auto& n : noteOnsOf (first.sequence))
    {
        const int step = (int) (n.time / sixteenth);
        // The source hits lie on steps 0, 4 and 8 and the answers on odd steps, so parity
        // separates the two.
        if (step % 2 == 0)
            continue;
        EXPECT_GE (n.velocity, 35);
        EXPECT_LE (n.velocity, 50);
        EXPECT_EQ (n.velocity, n.note == 36 ? 50 : 35);   // 127 x 0.4 clamps to 50, 60 x 0.4 to 35
        kicks += n.note == 36 ? 1 : 0;
    }
    EXPECT_EQ (kicks, 2);

    const auto full = sequenceOf (everyBar (42, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }, 1));
    EXPECT_EQ (rework ("more_hits", full, 50).status, RhythmTransformStatus::noFreeSteps);
}

TEST (Syncopate, PushesTheLastCandidatesOneSixteenthEarlier)
{
    // Kicks on the first step of a bar are no candidates, so each bar offers 4, 8, 10 and 12,
    // eight hits in all. An amount of 50 moves four of them, taken from the end: bar 1 gets 3, 7,
    // 9 and 11, and bar 0 stays as it was.
    const auto source = sequenceOf (joined ({ everyBar (36, { 0, 8, 10 }, 2), everyBar (38, { 4, 12 }, 2) }));
    const auto r = rework ("syncopate", source, 50);

    EXPECT_EQ (timesOf (r, 36), (std::vector<double> { 0, 8 * sixteenth, 10 * sixteenth, bar, bar + 7 * sixteenth,
                                                       bar + 9 * sixteenth }));
    EXPECT_EQ (timesOf (r, 38), (std::vector<double> { 4 * sixteenth, 12 * sixteenth, bar + 3 * sixteenth,
                                                       bar + 11 * sixteenth }));
    EXPECT_EQ (r.kept, 10);
    EXPECT_EQ (r.removed, 0);

    EXPECT_EQ (rework ("syncopate", sequenceOf (everyBar (36, { 0 }, 2)), 100).status, RhythmTransformStatus::noMovableHits);
}

TEST (Polymeter, RefusesWhatCannotLoopOrWalk)
{
    struct Case { const char* what; std::vector<Hit> hits; int status; };
    // Kicks on 0, 4, 8 and 12 land on themselves when shifted by 4 sixteenths, so their walk would
    // change nothing. Toms on 0 and 3 do change, but no other part stays in place beside them.
    const Case cases[] = {
        { "three bars", joined ({ everyBar (36, { 0 }, 3), everyBar (38, { 4 }, 3) }), RhythmTransformStatus::notLoopable },
        { "no kick, backbeat, hat or ornament", everyBar (27, { 0, 3 }, 4), RhythmTransformStatus::nothingToShift },
        { "even hats only", hats8ths (4), RhythmTransformStatus::tooEvenToWalk },
        { "too even", joined ({ everyBar (36, { 0, 4, 8, 12 }, 4), hats8ths (4) }), RhythmTransformStatus::tooEvenToWalk },
        { "toms only walk but leave nothing in place", everyBar (45, { 0, 3 }, 4), RhythmTransformStatus::nothingToShift },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rework ("polymeter", sequenceOf (c.hits), 1).status, c.status) << c.what;

    auto threeFour = sequenceOf (joined ({ everyBar (36, { 0 }, 4), everyBar (38, { 4 }, 4) }));
    threeFour.addEvent (timeSignature (3, 4));
    threeFour.sort();
    EXPECT_EQ (rework ("polymeter", threeFour, 1).status, RhythmTransformStatus::unsupportedMeter);
}

TEST (Polymeter, TheBackbeatWalksWhenTheKickIsTooEven)
{
    const auto source = sequenceOf (joined ({ everyBar (36, { 0, 4, 8, 12 }, 4), everyBar (38, { 4, 12 }, 4) }));
    EXPECT_EQ (noteOnsOf (rework ("polymeter", source, 0).sequence), noteOnsOf (source));
    EXPECT_EQ (rework ("polymeter", source, 0).status, 0);

    // Cycle 2 loops after 4 bars: bar j shifts by 4 x j sixteenths, wrapping in its bar.
    const auto r = rework ("polymeter", source, 2);
    EXPECT_EQ (r.status, 0);
    // In bar 1 the snares on 4 and 12 move to 8 and 16, and 16 wraps to 0 of the same bar. Bar 2
    // shifts by 8, giving 12 and 20, which wraps to 4; bar 3 shifts by 12, giving 0 and 8.
    EXPECT_EQ (timesOf (r, 38), (std::vector<double> { 4 * sixteenth, 12 * sixteenth,
                                                       bar, bar + 8 * sixteenth,
                                                       2 * bar + 4 * sixteenth, 2 * bar + 12 * sixteenth,
                                                       3 * bar, 3 * bar + 8 * sixteenth }));
    EXPECT_EQ (timesOf (r, 36).size(), 16u);
}

TEST (Polymeter, HelpersOrderLoopLengthsAndDetectShifts)
{
    // Of 2, 4 and 8, those that divide the bar count stay: 6 bars cannot hold whole loops of 4,
    // and a single bar has no loop length.
    EXPECT_EQ (loopLengths (8), (std::vector<int> { 2, 4, 8 }));
    EXPECT_EQ (loopLengths (6), (std::vector<int> { 2 }));
    EXPECT_TRUE (loopLengths (1).empty());

    auto ordered = [] (int target)
    {
        std::vector<int> l { 2, 4, 8 };
        std::sort (l.begin(), l.end(), [target] (int a, int b) { return loopLengthOrderLess (a, b, target); });
        return l;
    };
    // The target comes first and the rest follow by distance: for 4, the 2 is 2 away and the 8 is
    // 4 away.
    EXPECT_EQ (ordered (2), (std::vector<int> { 2, 4, 8 }));
    EXPECT_EQ (ordered (4), (std::vector<int> { 4, 2, 8 }));
    EXPECT_EQ (ordered (8), (std::vector<int> { 8, 4, 2 }));

    // 0x1111 sets bits 0, 4, 8 and 12, which a rotation by 4 maps onto itself. One mask that
    // changes is enough for true.
    EXPECT_FALSE (shiftChangesSteps ({ 0x1111 }, 4));
    EXPECT_TRUE (shiftChangesSteps ({ 0x1111, 0x0001 }, 4));

    juce::MidiMessageSequence s;
    // The note starts exactly on the line that ends the third bar, and the count is 3, so a time
    // on a bar line does not open another bar.
    s.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100).withTimeStamp (3 * bar));
    s.addEvent (juce::MidiMessage::textMetaEvent (1, "late text").withTimeStamp (9 * bar));
    EXPECT_EQ (sourceBarCount (s, tpq), 3);   // the text is no channel event
}
} // namespace RhythmReworksTest
