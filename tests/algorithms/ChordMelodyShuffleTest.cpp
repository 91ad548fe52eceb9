/*
 * Tests ChordMelodyShuffleAlgorithm, which cuts a track into chord blocks, drum bars or phrases
 * and lays them out again in another order. The fixture tests run it on written MIDI files and
 * compare the notes that come out with the source. The others call its static steps directly: the
 * amount for each variant, the cutting into phrases, and the shifted and scaled placements. As the
 * order depends on a seed, the file tests check what has to hold for any order, such as the number
 * of notes or which contents end up in the bars.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/ChordMelodyShuffleAlgorithm.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ChordMelodyShuffleTest
{
using namespace corvane::test::notes;
using Shuffle = ChordMelodyShuffleAlgorithm;

using ShuffleFixture = corvane::test::GeneratorFixture<ChordMelodyShuffleAlgorithm>;

std::vector<int> pitchesOf (const std::vector<NoteEvent>& notes)
{
    std::vector<int> p;
    for (const auto& n : notes)
        p.push_back (n.note);
    return p;
}

TEST (ChordMelodyShuffleAmounts, RunFromFortyToHundredRoundedToEven)
{
    std::vector<int> eight;
    for (int k = 0; k < 8; ++k)
        eight.push_back (Shuffle::variantAmount (k, 8));
    // The amounts run in even steps from 40 to 100: variant k of 8 gets 40 + 60 * k / 7, rounded.
    // For k = 1 that is 48.57, so 49; for k = 3 it is 65.71, so 66.
    EXPECT_EQ (eight, (std::vector<int> { 40, 49, 57, 66, 74, 83, 91, 100 }));
    // A lone variant has no range to spread over and takes the midpoint.
    EXPECT_EQ (Shuffle::variantAmount (0, 1), 70);
    EXPECT_EQ (Shuffle::variantAmount (1, 3), 70);
    EXPECT_EQ (Shuffle::variantAmount (2, 3), 100);
}

TEST_F (ShuffleFixture, CountIsKeptToOneToEight)
{
    const auto source = writeTracks (in.getChildFile ("tune.mid"), { line ({ 60, 62, 64, 65, 67, 69 }) });
    struct Case { juce::var params; size_t expected; };
    // Missing parameters give the default of three variants. Counts below 1 become 1 and counts
    // above 8 become 8.
    for (const auto& c : std::vector<Case> { { {}, 3 }, { count (0), 1 }, { count (-2), 1 }, { count (20), 8 } })
    {
        const auto results = run (source, 17, c.params);
        ASSERT_EQ (results.size(), c.expected);
        for (size_t k = 0; k < results.size(); ++k)
        {
            EXPECT_EQ (results[k].label, "Shuffle" + juce::String ((int) k + 1));
            EXPECT_TRUE (results[k].success) << results[k].error;
        }
    }
}

TEST_F (ShuffleFixture, TwoChordBlocksAreAlwaysSwapped)
{
    // C major for a bar, then A minor for a bar; held a whole bar each.
    const auto source = writeTracks (in.getChildFile ("chords.mid"),
                                     { blockChords ({ { 60, 64, 67 }, { 57, 60, 64 } }, 1920) });
    // Two blocks have only one order besides the source's, so every seed and every variant must
    // give the same swap.
    for (std::uint64_t seed : { 1ull, 2ull, 3ull, 99ull })
    {
        for (const auto& result : run (source, seed))
        {
            ASSERT_TRUE (result.success) << result.error;
            const auto notes = notesOf (juce::File (result.path), 0);
            ASSERT_EQ (notes.size(), 6u);
            std::vector<int> firstBar, secondBar;
            for (const auto& n : notes)
                (n.startTick < 1920 ? firstBar : secondBar).push_back (n.note);
            // Notes of a chord start together and may be read back in any order, so each bar is
            // sorted before it is compared.
            std::sort (firstBar.begin(), firstBar.end());
            std::sort (secondBar.begin(), secondBar.end());
            EXPECT_EQ (firstBar, (std::vector<int> { 57, 60, 64 })) << "seed " << seed << " " << result.label;
            EXPECT_EQ (secondBar, (std::vector<int> { 60, 64, 67 }));
        }
    }
}

TEST_F (ShuffleFixture, TracksThatCannotBeCutStayAsTheyAre)
{
    // Each track offers just one piece to move: eight hits of 240 ticks fill a single bar, the
    // line has three notes, and the last track holds one chord. With nothing to swap, the run
    // still succeeds and the notes keep their pitch and start.
    std::vector<Note> oneBarDrums;
    for (int i = 0; i < 8; ++i)
        oneBarDrums.push_back ({ i % 2 == 0 ? 36 : 42, i * 240, 60, 100, 10 });
    const auto source = writeTracks (in.getChildFile ("still.mid"),
                                     { oneBarDrums, line ({ 60, 64, 67 }, 480), blockChords ({ { 60, 64, 67 } }, 1920) });

    for (const auto& result : run (source, 5))
    {
        ASSERT_TRUE (result.success) << result.error;
        for (int t = 0; t < 3; ++t)
        {
            const auto before = notesOf (source, t);
            const auto after = notesOf (juce::File (result.path), t);
            ASSERT_EQ (after.size(), before.size()) << "track " << t;
            for (size_t i = 0; i < before.size(); ++i)
            {
                EXPECT_EQ (after[i].note, before[i].note);
                EXPECT_EQ (after[i].startTick, before[i].startTick);
            }
        }
    }
}

TEST_F (ShuffleFixture, DrumBarsMoveWholeIntoTheSourceSlots)
{
    // Four bars, each with its own kick count, so each bar's content is recognisable.
    std::vector<Note> drums;
    // Bar 0 gets one hit and bar 3 gets four, ten in all. The hit count then tells which source
    // bar landed in a slot.
    for (int bar = 0; bar < 4; ++bar)
        for (int hit = 0; hit <= bar; ++hit)
            drums.push_back ({ 36, bar * 1920 + hit * 480, 60, 100, 10 });
    const auto source = writeTracks (in.getChildFile ("beat.mid"), { drums });

    bool anyMoved = false;
    for (const auto& result : run (source, 1234))
    {
        ASSERT_TRUE (result.success);
        const auto notes = notesOf (juce::File (result.path), 0);
        ASSERT_EQ (notes.size(), drums.size());
        std::vector<int> hitsPerBar (4, 0);
        for (const auto& n : notes)
            ++hitsPerBar[(size_t) (n.startTick / 1920)];
        // Sorting a copy shows that each bar is used exactly once: a repeated, lost or split bar
        // would give other counts than 1, 2, 3, 4.
        auto sorted = hitsPerBar;
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, (std::vector<int> { 1, 2, 3, 4 }));
        // Gathered over all variants, so one that leaves the bars in place does not fail the test
        // as long as another moves them.
        anyMoved = anyMoved || hitsPerBar != std::vector<int> { 1, 2, 3, 4 };
    }
    EXPECT_TRUE (anyMoved);
}

TEST (ChordMelodyShuffleParts, PhrasesSplitAtRestsAndPlaceWithinTheirSlots)
{
    // Two four-note phrases with a long rest between them.
    std::vector<NoteEvent> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back (noteEvent (60 + i, i * 240));
    for (int i = 0; i < 4; ++i)
        notes.push_back (noteEvent (70 + i, 3840 + i * 240, 480));
    const auto phrases = Shuffle::segmentPhrases (notes, tpq);
    ASSERT_EQ (phrases.size(), 2u);
    EXPECT_EQ (phrases[0].startTick, 0);
    // A phrase's slot runs up to the start of the next phrase and so takes in the rest. The last
    // phrase has no successor and ends with its last note, at 3840 + 720 + 480 = 5040.
    EXPECT_EQ (phrases[0].endTick, 3840);
    EXPECT_EQ (phrases[1].endTick, 3840 + 3 * 240 + 480);

    // Swapped: each phrase starts where its new slot starts and ends inside it.
    const auto placed = Shuffle::placeSegmentsShifted (phrases, { phrases[1], phrases[0] });
    ASSERT_EQ (placed.size(), 8u);
    EXPECT_EQ (placed[0].note, 70);
    EXPECT_EQ (placed[0].startTick, 0);
    EXPECT_EQ (placed[4].note, 60);
    EXPECT_EQ (placed[4].startTick, 3840);
    // The pitch tells which slot a note went to: 70 and up must end by 3840, the others by 5040,
    // the end of the shorter second slot.
    for (const auto& n : placed)
        EXPECT_LE (n.startTick + n.durationTicks, n.note >= 70 ? 3840 : 3840 + 1200);
}

TEST (ChordMelodyShuffleParts, ScaledPlacementFitsContentToTheSlotReach)
{
    // Notes carry ticks counted from the start of the file, not of their bar. Reach is measured
    // from the bar's start to the end of its last note: 900 + 60 here, and 3780 + 60 - 1920 in the
    // full bar.
    Shuffle::Segment shortBar { 0, 1920, { noteEvent (36, 0, 60), noteEvent (38, 900, 60) } };        // reach 960
    Shuffle::Segment fullBar { 1920, 3840, { noteEvent (42, 1920, 60), noteEvent (42, 3780, 60) } };  // reach 1920
    const auto placed = Shuffle::placeSegmentsScaled ({ shortBar, fullBar }, { fullBar, shortBar });
    ASSERT_EQ (placed.size(), 4u);
    // The full bar squeezed to half: starts 0 and 930, lengths 30.
    EXPECT_EQ (placed[0].startTick, 0);
    // The factor is the slot's reach over the content's, 960 / 1920 = 0.5. The note lay 1860 ticks
    // into its bar and moves to 930; with its halved length it ends at 960, right at the slot's
    // reach.
    EXPECT_EQ (placed[1].startTick, 930);
    EXPECT_EQ (placed[1].durationTicks, 30);
    // The short bar stretched to the whole second slot, never past its end.
    EXPECT_EQ (placed[2].startTick, 1920);
    // Here the factor is 2: 900 becomes 1800 and the length 120, so the note ends exactly at 3840.
    EXPECT_EQ (placed[3].startTick, 1920 + 1800);
    EXPECT_LE (placed[3].startTick + placed[3].durationTicks, 3840);
}

TEST_F (ShuffleFixture, NoteHeldIntoTheNextBlockIsCutWhereTheSameNoteStarts)
{
    // Three bars of different chords; the C of bar 0 is held three bars.
    std::vector<Note> chords { { 48, 0, 5760, 90 }, { 52, 0, 1920, 90 }, { 55, 0, 1920, 90 },
                               { 53, 1920, 1920, 90 }, { 57, 1920, 1920, 90 }, { 48, 1920, 1920, 90 },
                               { 55, 3840, 1920, 90 }, { 59, 3840, 1920, 90 }, { 50, 3840, 1920, 90 } };
    const auto source = writeTracks (in.getChildFile ("held.mid"), { chords });

    for (const auto& result : run (source, 8))
    {
        ASSERT_TRUE (result.success) << result.error;
        const auto notes = notesOf (juce::File (result.path), 0);
        std::vector<NoteEvent> cs;
        for (const auto& n : notes)
            if (n.note == 48)
                cs.push_back (n);
        // Both notes must survive: the earlier one is shortened, not dropped.
        ASSERT_EQ (cs.size(), 2u) << result.label;
        // The shuffle may put either C first, so the pair is ordered by start before the overlap
        // is checked.
        const auto& earlier = cs[0].startTick < cs[1].startTick ? cs[0] : cs[1];
        const auto& later = cs[0].startTick < cs[1].startTick ? cs[1] : cs[0];
        EXPECT_LE (earlier.startTick + earlier.durationTicks, later.startTick) << result.label;
    }
}

TEST_F (ShuffleFixture, UnreadableSourceFailsEachVariantWithoutPath)
{
    // The file was never written. The default three variants still come back, one failed row each,
    // so a caller can show the error per variant.
    const auto results = run (in.getChildFile ("gone.mid"), 3);
    ASSERT_EQ (results.size(), 3u);
    for (const auto& r : results)
    {
        EXPECT_EQ (r.error, "Failed to open source file");
        EXPECT_TRUE (r.path.isEmpty());
    }
}
} // namespace ChordMelodyShuffleTest
