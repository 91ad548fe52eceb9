/*
 * Checks how a drum loop is read into hits and turned back into a MIDI result, using sequences
 * small enough to work out by hand. A typical case wraps a sequence in Input, passes it to
 * analyseDrumHits, then inspects the hits or edits them and hands them to reworkResultFromHits.
 * That second call takes the analysis as well as the hits, because kept and removed notes are
 * counted against the source. The helpers for medians, hashing and shares are called directly.
 */
#include "DrumTestFiles.h"

#include "algorithms/rhythm/DrumAnalysis.h"

#include <gtest/gtest.h>

namespace DrumAnalysisTest
{
using namespace corvane::test::drums;

/** An input that owns its sequence and lanes. */
struct Input
{
    explicit Input (juce::MidiMessageSequence s, int ticksPerQuarter = tpq, int bars = 0)
        : sequence (std::move (s)), lanes (buildDrumGrid (sequence, ticksPerQuarter))
    {
        // These pointers aim at this object's own members, so the Input must outlive every use of
        // `input`; a copied Input would still point into the old object.
        input.sequence = &sequence;
        input.ticksPerQuarter = ticksPerQuarter;
        input.bars = bars;
        input.lanes = &lanes;
    }
    // Declared ahead of `lanes` because members are initialised in declaration order:
    // buildDrumGrid reads this member, filled from `s` just before.
    juce::MidiMessageSequence sequence;
    DrumGrid lanes;
    RhythmReworkInput input;
};

TEST (DrumAnalysis, RefusesSmpteTimeAndSourcesWithoutNotes)
{
    // A time division of 0 is reported as SMPTE time although the sequence holds a kick.
    Input smpte (sequenceOf ({ { 36, 0 } }), 0);
    auto a = analyseDrumHits (smpte.input);
    EXPECT_EQ (a.status, RhythmTransformStatus::smpteTimeFormat);
    EXPECT_TRUE (a.hits.empty());
    EXPECT_FALSE (isAnalysisUsable (a));
    EXPECT_EQ (unchangedReworkResult (a).status, RhythmTransformStatus::smpteTimeFormat);

    juce::MidiMessageSequence metaOnly;
    metaOnly.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    Input empty (metaOnly);
    EXPECT_EQ (analyseDrumHits (empty.input).status, RhythmTransformStatus::notDrums);
}

TEST (DrumAnalysis, HitsTakeTheirNoteOffsAndEverythingElseStays)
{
    // The hat is listed first but starts later, so hits[0] being the kick shows time order. The
    // kick's 120 ticks differ from the default 60, which shows that its own note-off was used.
    juce::MidiMessageSequence s = sequenceOf ({ { 42, 240, 80 }, { 36, 0, 100, 10, 120 } });
    s.addEvent (juce::MidiMessage::controllerEvent (10, 7, 90).withTimeStamp (0));
    s.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 0).withTimeStamp (500));   // closes nothing
    s.sort();
    Input in (s);

    const auto a = analyseDrumHits (in.input);
    ASSERT_EQ (a.status, 0);
    ASSERT_EQ (a.hits.size(), 2u);
    EXPECT_EQ (a.sourceHitCount, 2);
    EXPECT_EQ (a.hits[0].noteOn.getNoteNumber(), 36);
    EXPECT_EQ (a.hits[0].length, 120.0);
    EXPECT_EQ (a.hits[0].role, DrumRole::kick);
    EXPECT_TRUE (a.hits[0].fromSource);
    EXPECT_FALSE (a.hits[0].changed);
    EXPECT_EQ (a.hits[1].time, 240.0);
    // the controller and the velocity-0 note-on that closes no note
    EXPECT_EQ (a.otherEvents.size(), 2u);
    EXPECT_EQ (a.bars, 1);
}

TEST (DrumAnalysis, UntouchedDuplicatesStayMovedOnesCollapse)
{
    Input in (sequenceOf ({ { 42, 0, 70 }, { 42, 0, 90 }, { 42, 240, 100 } }));
    const auto a = analyseDrumHits (in.input);

    // No hit is changed here, so the pair on tick 0 passes through although it is a duplicate.
    const auto same = reworkResultFromHits (a, a.hits);
    EXPECT_EQ (noteOnsOf (same.sequence).size(), 3u);
    EXPECT_EQ (same.kept, 3);
    EXPECT_EQ (same.removed, 0);

    // Edits a copy, as `a` still describes the source. With the third hat moved from 240 to 0,
    // velocities 70, 90 and 100 meet on one tick; the loudest survives and counts as kept, the
    // others as removed.
    auto hits = a.hits;
    EXPECT_EQ (moveDrumHit (hits[2], 0.0), 240.0);
    EXPECT_TRUE (hits[2].changed);
    const auto collapsed = reworkResultFromHits (a, hits);
    ASSERT_EQ (noteOnsOf (collapsed.sequence).size(), 1u);
    EXPECT_EQ (noteOnsOf (collapsed.sequence)[0].velocity, 100);
    EXPECT_EQ (collapsed.kept, 1);
    EXPECT_EQ (collapsed.removed, 2);
    ASSERT_EQ (collapsed.marks.size(), 1u);
    EXPECT_EQ (collapsed.marks[0].label, "timekeeper");
}

TEST (DrumAnalysis, EqualVelocitiesKeepTheFirstOfTheRun)
{
    DrumHit a, b;
    a.noteOn = juce::MidiMessage::noteOn (10, 38, (juce::uint8) 90);
    b.noteOn = juce::MidiMessage::noteOn (3, 38, (juce::uint8) 90);
    // A run of untouched hits would be left alone, as the test above shows. With velocity 90 on
    // both, loudness cannot settle which one survives.
    a.changed = b.changed = true;
    const auto survivors = collapseDuplicateHits ({ b, a });
    ASSERT_EQ (survivors.size(), 1u);
    EXPECT_EQ (survivors[0].noteOn.getChannel(), 3);   // drumHitLess puts the lower channel first
}

TEST (DrumAnalysis, NewHitsTakeTheRoleMediansOrDefaults)
{
    // All three are backbeats. The velocity of 1 would pull a mean down to about 85, but leaves
    // the median at 126.
    Input in (sequenceOf ({ { 38, 0, 126, 10, 50 }, { 38, 480, 127, 10, 70 }, { 40, 960, 1 } }));
    const auto a = analyseDrumHits (in.input);

    const auto snare = makeRoleHit (a, DrumRole::backbeat, 1200, RhythmMarkKind::added);
    EXPECT_EQ (snare.noteOn.getNoteNumber(), 38);   // the most common backbeat note
    EXPECT_EQ ((int) snare.noteOn.getVelocity(), 126);   // median of 1, 126, 127
    EXPECT_EQ (snare.length, 60.0);                 // median of 50, 60, 70
    EXPECT_EQ (snare.noteOn.getChannel(), 10);
    ASSERT_TRUE (snare.noteOff.has_value());
    EXPECT_FALSE (snare.fromSource);
    EXPECT_TRUE (snare.changed);

    // The source has no kick to take medians from, so note, velocity and length are defaults.
    const auto kick = makeRoleHit (a, DrumRole::kick, 0, RhythmMarkKind::added);
    EXPECT_EQ (kick.noteOn.getNoteNumber(), 36);
    EXPECT_EQ ((int) kick.noteOn.getVelocity(), 100);
    EXPECT_EQ (kick.length, 100.0);   // 480 x 80 / 384
    EXPECT_EQ (makeRoleHit (a, DrumRole::ornament, 0, 1).noteOn.getNoteNumber(), 38);
}

TEST (DrumAnalysis, NoteOffsAreCutAtTheLoopEndOnlyForNotesStartingBefore)
{
    Input in (sequenceOf ({ { 36, 0 } }), tpq, 1);
    const auto a = analyseDrumHits (in.input);
    // New kicks take the source kick's 60 ticks. The first starts at 1870 and would end at 1930,
    // so it is cut to the loop end at 1920; the second starts at 1930, past the end, and runs on
    // to 1990.
    auto inside = makeRoleHit (a, DrumRole::kick, bar - 50, RhythmMarkKind::added);
    auto after = makeRoleHit (a, DrumRole::kick, bar + 10, RhythmMarkKind::added);
    const auto result = reworkResultFromHits (a, { inside, after });

    std::vector<double> offs;
    for (const auto* h : result.sequence)
        if (h->message.isNoteOff())
            offs.push_back (h->message.getTimeStamp());
    EXPECT_EQ (offs, (std::vector<double> { bar, bar + 10 + 60 }));
    EXPECT_EQ (result.added, 2);
    // The source kick is not in the list handed over, so it counts as removed.
    EXPECT_EQ (result.removed, 1);
}

TEST (DrumAnalysis, MediansHashAndKeptShare)
{
    // With an even count the integer median lands on the upper middle value (2 and 3 give 3),
    // while the double median averages the two. An empty list gives the fallback.
    EXPECT_EQ (medianInt ({ 126, 127 }, 0), 127);
    EXPECT_EQ (medianInt ({ 4, 1, 3, 2 }, 0), 3);
    EXPECT_EQ (medianInt ({}, 100), 100);
    EXPECT_EQ (medianDouble ({ 1.0, 2.0 }, 0.0), 1.5);

    DrumAnalysis empty;
    EXPECT_EQ (hashDrumHits (empty), 14695981039346656037ull);

    // One hit at time 0 on note 36, velocity 100: the eight zero bytes of the
    // time, then 36, then 100, through 64-bit FNV-1a.
    std::uint64_t h = 14695981039346656037ull;
    // Held as 64-bit values so that the product wraps in unsigned arithmetic. At time 0 the eight
    // time bytes are all zero, so the expected hash does not depend on their order.
    const std::uint64_t bytes[] = { 0, 0, 0, 0, 0, 0, 0, 0, 36, 100 };
    for (auto byte : bytes)
        h = (h ^ byte) * 1099511628211ull;
    Input in (sequenceOf ({ { 36, 0, 100 } }));
    EXPECT_EQ (hashDrumHits (analyseDrumHits (in.input)), h);

    // The share is kept / (kept + removed), here 3 / 4; with both at zero there is no total to
    // divide by and the result is empty.
    EXPECT_EQ (keptShare (3, 1), 0.75);
    EXPECT_FALSE (keptShare (0, 0).has_value());
}

TEST (DrumAnalysis, UnchangedResultMarksEverySourceNote)
{
    // The note-on with velocity 0 is no hit, which leaves two to be kept and marked.
    Input in (sequenceOf ({ { 36, 0 }, { 38, 480 }, { 38, 960, 0 } }));
    auto a = analyseDrumHits (in.input);
    a.status = RhythmTransformStatus::noFreeSteps;
    const auto r = unchangedReworkResult (a);
    EXPECT_EQ (r.status, RhythmTransformStatus::noFreeSteps);
    EXPECT_EQ (r.kept, 2);
    EXPECT_EQ (r.added + r.removed, 0);
    ASSERT_EQ (r.marks.size(), 2u);
    EXPECT_EQ (r.marks[1].label, "backbeat");
    // 480 ticks x 4, as the key counts quarter ticks.
    EXPECT_EQ (r.marks[1].timeKey, 1920);
    EXPECT_EQ (r.sequence.getNumEvents(), in.sequence.getNumEvents());
}
} // namespace DrumAnalysisTest
