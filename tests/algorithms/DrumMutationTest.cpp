/*
 * Tests the drum mutation from two sides. The MutationFixture cases write a loop to disk, run the
 * whole algorithm on it and look at the eight results: names, labels, errors, no-op flags and the
 * notes in the files. The DrumMutationEdits cases call the bar and role edits directly, where
 * single ticks at the borders can be checked. Results are picked by index, so the label order in
 * the first test is the key to reading the later ones.
 */
#include "DrumTestFiles.h"
#include "GeneratorFixture.h"

#include "algorithms/DrumMutationAlgorithm.h"
#include "algorithms/DrumMutationEdits.h"
#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <set>

namespace DrumMutationTest
{
using namespace corvane::test::drums;

// The folders and the algorithm itself come from the base fixture; a test adds only a source loop
// and a seed.
struct MutationFixture : corvane::test::GeneratorFixture<DrumMutationAlgorithm>
{
    juce::File source (const std::vector<Hit>& hits, const char* name = "Groove Loop.mid")
    {
        return writeMidi (in.getChildFile (name), { sequenceOf (hits) });
    }

    std::vector<VariationResult> run (const juce::File& file, std::uint64_t seed, juce::File folder = {})
    {
        AlgorithmParameters params;
        params.seed = seed;
        // A default-constructed juce::File means that no folder was given and selects `out`.
        return algorithm.generate (file, folder == juce::File() ? out : folder, params);
    }
};

std::vector<Hit> rockBeat (int bars)
{
    // The four notes 36, 38, 42 and 49 cover kick, backbeat, timekeeper and ornament, so each edit
    // finds something to take away. The hats have velocity 70 so that small shifts can be measured
    // from a known value.
    return joined ({ everyBar (36, { 0, 8 }, bars), everyBar (38, { 4, 12 }, bars),
                     everyBar (42, { 0, 2, 4, 6, 8, 10, 12, 14 }, bars, 70), everyBar (49, { 0 }, bars) });
}

TEST_F (MutationFixture, WritesEightLabelledVariantsNamedWithTheSeed)
{
    // The seed ends up in the file name as eight hex digits, and the space in the source name is
    // dropped.
    const auto results = run (source (rockBeat (4)), 0x1234abcdull);
    ASSERT_EQ (results.size(), 8u);

    const juce::StringArray labels { "less_hats", "less_ornaments", "no_snare", "no_kick",
                                     "skel_alternating", "skeleton", "build_up", "strip_down" };
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (labels[i]);
        EXPECT_EQ (results[(size_t) i].label, labels[i]);
        EXPECT_TRUE (results[(size_t) i].success) << results[(size_t) i].error;
        EXPECT_FALSE (results[(size_t) i].isNoOp);
        EXPECT_EQ (juce::File (results[(size_t) i].path).getFileName(), "GrooveLoop_DrumMut_" + labels[i] + "_1234abcd.mid");
    }

    // less_hats has no 42, no_kick no 36, skeleton only 36 and 38.
    auto notesIn = [] (const VariationResult& r)
    {
        std::set<int> notes;
        for (const auto& n : noteOnsOf (*readMidi (juce::File (r.path)).getTrack (0)))
            notes.insert (n.note);
        return notes;
    };
    // Only note numbers are compared, because velocities shift with the seed. The source holds 36,
    // 38, 42 and 49, so each set is that list minus what the edit took.
    EXPECT_EQ (notesIn (results[0]), (std::set<int> { 36, 38, 49 }));
    EXPECT_EQ (notesIn (results[1]), (std::set<int> { 36, 38, 42 }));
    EXPECT_EQ (notesIn (results[3]), (std::set<int> { 38, 42, 49 }));
    EXPECT_EQ (notesIn (results[5]), (std::set<int> { 36, 38 }));
}

TEST_F (MutationFixture, SameSeedGivesTheSameBytesAndVelocitiesMoveAtMostFour)
{
    const auto file = source (rockBeat (2));
    // Both runs give their files the same names, so the second gets a folder of its own and the
    // two sets can be compared side by side.
    const auto second = home.home().getChildFile ("second");
    second.createDirectory();
    const auto a = run (file, 99);
    const auto b = run (file, 99, second);

    ASSERT_EQ (a.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        juce::MemoryBlock x, y;
        ASSERT_TRUE (juce::File (a[i].path).loadFileAsData (x));
        ASSERT_TRUE (juce::File (b[i].path).loadFileAsData (y));
        EXPECT_EQ (x, y) << a[i].label;
    }

    // The unedited copy (build_up of a pattern whose every bar holds all
    // roles still drops notes, so use no_kick against the source hats).
    bool anyMoved = false;
    // Index 3 is no_kick, which leaves the hats in place. They start at 70, so a shift of at most
    // four means 66 to 74.
    for (const auto& n : noteOnsOf (*readMidi (juce::File (a[3].path)).getTrack (0)))
        if (n.note == 42)
        {
            EXPECT_GE (n.velocity, 66);
            EXPECT_LE (n.velocity, 74);
            anyMoved = anyMoved || n.velocity != 70;
        }
    // Without this check, a run that left every hat at 70 would pass the range test above.
    EXPECT_TRUE (anyMoved);
}

TEST_F (MutationFixture, FailuresFillAllEightResults)
{
    struct Case { juce::File file; const char* error; };
    const auto notMidi = in.getChildFile ("text.mid");
    notMidi.replaceWithText ("not a midi file at all");
    juce::MidiMessageSequence tempoOnly;
    tempoOnly.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    const auto empty = writeMidi (in.getChildFile ("empty.mid"), { tempoOnly });

    // The three sources fail at successive stages: opening the file, parsing it, and finding notes
    // in it.
    for (const auto& c : { Case { in.getChildFile ("missing.mid"), "Cannot open source file" },
                           Case { notMidi, "Cannot parse MIDI file" },
                           Case { empty, "Source contains no note events" } })
    {
        const auto results = run (c.file, 5);
        ASSERT_EQ (results.size(), 8u);
        for (const auto& r : results)
        {
            EXPECT_FALSE (r.success);
            EXPECT_EQ (r.error, c.error);
            EXPECT_TRUE (r.path.isEmpty());
            EXPECT_FALSE (r.isNoOp);
        }
        // Labels are filled in on failure too, so the eight results can still be told apart.
        EXPECT_EQ (results[7].label, "strip_down");
    }
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (MutationFixture, PatternsWithoutKickOrSnareGetSyntheticLanes)
{
    CorvaneLog::ensureLogger();
    corvane::test::ScopedLogCapture log;
    // None of these notes has a drum role of its own. 27 plays steps 0 and 8 and 31 plays 4 and
    // 12, the places rockBeat gives to kick and snare, and these two become the synthetic lanes.
    std::vector<Hit> hits = joined ({ everyBar (27, { 0, 8 }, 2), everyBar (31, { 4, 12 }, 2), everyBar (33, { 2, 6, 10, 14 }, 2) });
    const auto results = run (source (hits), 3);

    // The counts are of distinct notes, not hits: the 16 hits in two bars give other=3.
    EXPECT_TRUE (log.contains ("DrumMutation: Groove Loop.mid kick=0 backbeat=0 timekeeper=0 ornament=0 other=3"));
    EXPECT_TRUE (log.contains ("DrumMutation: synthetic lanes - kick=27 backbeat=31"));
    ASSERT_EQ (results.size(), 8u);
    EXPECT_FALSE (results[3].isNoOp) << "no_kick removes the synthetic kick 27";
    EXPECT_FALSE (results[5].isNoOp) << "skeleton keeps 27 and 31";
}

TEST_F (MutationFixture, EditsThatDoNotApplyAreNoOpCopies)
{
    // One bar: nothing to thin or mask bar by bar. No hats: less_hats takes
    // the ornaments instead.
    const auto results = run (source (joined ({ everyBar (36, { 0, 8 }, 1), everyBar (38, { 4, 12 }, 1),
                                                everyBar (49, { 0, 4 }, 1) })), 11);
    ASSERT_EQ (results.size(), 8u);
    EXPECT_FALSE (results[0].isNoOp);
    EXPECT_TRUE (results[1].success);
    // These are skel_alternating, build_up and strip_down. Finding nothing to change is still a
    // success, so callers have to look at isNoOp to learn that the file is a plain copy.
    for (int i : { 4, 6, 7 })
    {
        EXPECT_TRUE (results[(size_t) i].isNoOp) << results[(size_t) i].label;
        EXPECT_TRUE (results[(size_t) i].success);
    }

    // Kick and snare only: skeleton keeps everything and is no no-op.
    const auto skeletonOnly = run (source (joined ({ everyBar (36, { 0, 8 }, 2), everyBar (38, { 4, 12 }, 2) }), "k.mid"), 11);
    EXPECT_FALSE (skeletonOnly[5].isNoOp);
    EXPECT_TRUE (skeletonOnly[0].isNoOp) << "no hats and no ornaments";
}

TEST (DrumMutationEdits, BarStartsFollowTheMetre)
{
    // Without a signature a bar is 4 x 480 = 1920 ticks. The length is an exclusive end: 7680
    // would be the next start and is left out.
    EXPECT_EQ (computeBarStarts ({}, 480, 7680), (std::vector<std::int32_t> { 0, 1920, 3840, 5760 }));
    EXPECT_TRUE (computeBarStarts ({}, 0, 7680).empty());
    EXPECT_TRUE (computeBarStarts ({}, 480, 0).empty());

    // 3/4 from the start, then 4/4 in the middle of the second bar.
    const std::vector<TimeSignaturePoint> signatures { { 2000, 4, 4 }, { 0, 3, 4 } };
    // The signatures arrive out of order and still apply by tick. A 3/4 bar is 1440 ticks, so the
    // third bar would start at 2880, but the change at 2000 opens a new bar there; bars of 1920
    // ticks follow until 6000.
    EXPECT_EQ (computeBarStarts (signatures, 480, 6000), (std::vector<std::int32_t> { 0, 1440, 2000, 3920, 5840 }));

    // The index is that of the last start at or before the tick; a tick ahead of the first start
    // belongs to bar 0.
    EXPECT_EQ (barIndexOfTick ({ 0, 1920 }, 1919), 0);
    EXPECT_EQ (barIndexOfTick ({ 0, 1920 }, 1920), 1);
    EXPECT_EQ (barIndexOfTick ({ 100 }, 50), 0);
}

TEST (DrumMutationEdits, RoleMasksGrowBarByBar)
{
    // Each mask is a set of role bits, and 15 lets all four roles through. Four bars add one bit
    // each, eight bars hold each stage for two, and a single bar goes straight to the full set.
    EXPECT_EQ (makeRoleMasks (1), (std::vector<int> { 15 }));
    EXPECT_EQ (makeRoleMasks (4), (std::vector<int> { 1, 3, 7, 15 }));
    EXPECT_EQ (makeRoleMasks (8), (std::vector<int> { 1, 1, 3, 3, 7, 7, 15, 15 }));
    EXPECT_EQ (makeReversedRoleMasks (4), (std::vector<int> { 15, 7, 3, 1 }));
}

// Every note gets the same last three values, so only note number and start tick vary between
// tests.
NoteList listOf (std::initializer_list<std::pair<int, int>> noteAndTick, int lengthTicks)
{
    NoteList list;
    list.ticksPerQuarter = 480;
    list.lengthTicks = lengthTicks;
    for (const auto& [note, tick] : noteAndTick)
        list.notes.push_back ({ note, tick, 60, 100, 9 });
    return list;
}

TEST (DrumMutationEdits, MasksSpareTheBarEdgeWindow)
{
    DrumGrid lanes;
    lanes.kickNotes = { 36 };
    lanes.hatNotes = { 42 };
    // Bar 0 keeps only the kick; hats at the bar line, 1 and 60 ticks after
    // it, 61 after, and 60 before the next bar.
    auto list = listOf ({ { 36, 0 }, { 42, 0 }, { 42, 1 }, { 42, 60 }, { 42, 61 }, { 42, 1860 }, { 42, 1859 }, { 42, 1920 } }, 3840);
    // Mask 1 lets only the kick through in bar 0, mask 15 everything in bar 1. Hats in bar 0 are
    // spared from 1 to 60 ticks after its start and up to 60 before its end, so 61 and 1859 go.
    // The hat exactly on tick 0 goes as well: the single 0 expected below is the kick.
    EXPECT_TRUE (applyRoleMasks (list, lanes, 480, { 1, 15 }, { 0, 1920 }));

    std::vector<int> ticks;
    for (const auto& n : list.notes)
        ticks.push_back (n.startTick);
    EXPECT_EQ (ticks, (std::vector<int> { 0, 1, 60, 1860, 1920 }));
    // With one bar there is nothing to grow over, and the call reports that it made no edit.
    EXPECT_FALSE (applyRoleMasks (list, lanes, 480, { 1 }, { 0 }));
}

TEST (DrumMutationEdits, AlternateBarsThinOddBarsButNeverTheLast)
{
    std::initializer_list<std::pair<int, int>> perBar = { { 36, 0 }, { 42, 480 }, { 42, 960 } };
    std::vector<std::pair<int, int>> notes;
    for (int b = 0; b < 4; ++b)
        for (auto [note, tick] : perBar)
            notes.push_back ({ note, tick + b * 1920 });

    NoteList list;
    list.lengthTicks = 4 * 1920;
    for (auto [note, tick] : notes)
        list.notes.push_back ({ note, tick, 60, 100, 9 });

    // Bars count from 0, so 1 and 3 are the odd ones. Bar 3 is also the last and is spared, which
    // leaves bar 1 as the one that loses its hats.
    EXPECT_TRUE (thinAlternateBars (list, { 36 }, {}, 480));
    int hatsInBar[4] = {};
    for (const auto& n : list.notes)
        if (n.note == 42)
            ++hatsInBar[n.startTick / 1920];
    EXPECT_EQ (hatsInBar[0], 2);
    EXPECT_EQ (hatsInBar[1], 0);
    EXPECT_EQ (hatsInBar[2], 2);
    EXPECT_EQ (hatsInBar[3], 2) << "the last bar is never thinned with four bars or more";

    // With both note lists empty the call has no lane to go by and reports no edit.
    auto noLanes = list;
    EXPECT_FALSE (thinAlternateBars (noLanes, {}, {}, 480));
}
} // namespace DrumMutationTest
