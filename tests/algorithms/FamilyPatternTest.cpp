/*
 * Plays a hand-made rhythm family over short source loops through applyFamilyPattern and checks
 * the notes, marks and counts that come back. testFamily builds the family, apply plays its last
 * pattern over a source, and notesOn picks notes out of the result. By default the pattern
 * replaces the source; with the fourth option set, the source stays except for its beat. The
 * counts mean different things in the two modes: steps in the first, notes in the second.
 */
#include "DrumTestFiles.h"

#include "algorithms/rhythm/FamilyPatternApplication.h"
#include "algorithms/rhythm/GrooveStyleLibrary.h"

#include <gtest/gtest.h>

namespace FamilyPatternTest
{
using namespace corvane::test::drums;

RhythmFamily testFamily()
{
    RhythmFamily f;
    f.id = "test";
    f.roles = { { "low", "Low", 36, DrumRole::kick }, { "high", "High", 37, DrumRole::backbeat },
                { "pulse", "Pulse", 42, DrumRole::timekeeper }, { "ka", "Ka", 39, 5 } };
    // Steps 0, 4, 8 and 10 are filled. The velocities 104, 80 and 85 do not occur in basicSource,
    // so a test can tell the pattern's own loudness from one taken over from there.
    auto p = makeEmptyRhythmPattern ("one", "One", 1);
    p.addHit (0, "low", 104);
    p.addHit (0, "pulse", 70);
    p.addHit (4, "high", 80);
    p.addHit (8, "pulse", 70);
    p.addHit (10, "ka", 85);
    f.patterns.push_back (p);
    // The companion follows `high` and sounds as note 33 on channel 1, apart from the drums on
    // channel 10.
    f.companions = { { "bass", "Bass", "high", 33, 1, 1, 33 } };
    return f;
}

// The four option flags are, in order, ghost notes, the pattern's own accents, companions and
// keeping the source beat.
RhythmReworkResult apply (const juce::MidiMessageSequence& source, FamilyPatternOptions options = {},
                          RhythmFamily family = testFamily(), int ticksPerQuarter = tpq)
{
    // The last pattern is the one played, so a test selects its own by adding it at the end.
    const auto pattern = family.patterns.back();
    return applyFamilyPattern (source, ticksPerQuarter, family, pattern, options);
}

std::vector<NoteOn> notesOn (const RhythmReworkResult& r, int note, int channel = 10)
{
    std::vector<NoteOn> out;
    for (const auto& n : noteOnsOf (r.sequence))
        if (n.note == note && n.channel == channel)
            out.push_back (n);
    return out;
}

// The filled steps are 0 (kick and hat), 8 (hat alone) and 12 (snare). Set against the pattern's
// 0, 4, 8 and 10, they give steps that are shared, new and dropped.
const std::vector<Hit> basicSource = { { 36, 0, 90 }, { 42, 0, 60 }, { 42, 8 * sixteenth, 60 }, { 38, 12 * sixteenth, 100 } };

TEST (FamilyPattern, RefusalsComeInOrderWithAnEmptyResult)
{
    auto threeFour = sequenceOf (basicSource);
    threeFour.addEvent (timeSignature (3, 4));
    threeFour.sort();

    auto fourThenSixEight = sequenceOf (basicSource);
    fourThenSixEight.addEvent (timeSignature (4, 4));
    fourThenSixEight.addEvent (timeSignature (6, 8, bar));
    fourThenSixEight.sort();

    auto twelveSteps = testFamily();
    twelveSteps.patterns[0].stepsPerBar = 12;
    // Resized to match the new bar length. The pattern's hits all lie below step 12, so none is
    // lost and the step count is the only reason to refuse.
    twelveSteps.patterns[0].steps.resize (12);

    auto duplicateRole = testFamily();
    duplicateRole.roles.push_back (duplicateRole.roles[0]);
    auto missingRole = testFamily();
    missingRole.patterns[0].addHit (2, "nobody", 50);

    juce::MidiMessageSequence metaOnly;
    metaOnly.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    // With 4/4 stated the metre passes, so the lack of notes is what the refusal reports.
    metaOnly.addEvent (timeSignature (4, 4));

    struct Case { const char* what; RhythmReworkResult result; int status; };
    // The duplicate role is paired with a 3/4 source to pin the order: the pattern is reported,
    // not the metre. A time division of 0 is an invalid pattern here, while a negative one is how
    // a MIDI header marks SMPTE time.
    const Case cases[] = {
        { "3/4 source", apply (threeFour), RhythmTransformStatus::unsupportedMeter },
        { "4/4 then 6/8", apply (fourThenSixEight), RhythmTransformStatus::unsupportedMeter },
        { "12 steps per bar", apply (sequenceOf (basicSource), {}, twelveSteps), RhythmTransformStatus::unsupportedMeter },
        { "duplicate role before the metre", apply (threeFour, {}, duplicateRole), RhythmTransformStatus::invalidPattern },
        { "missing role", apply (sequenceOf (basicSource), {}, missingRole), RhythmTransformStatus::invalidPattern },
        { "no time division", apply (sequenceOf (basicSource), {}, testFamily(), 0), RhythmTransformStatus::invalidPattern },
        { "SMPTE", apply (sequenceOf (basicSource), {}, testFamily(), -25), RhythmTransformStatus::smpteTimeFormat },
        { "no notes", apply (metaOnly), RhythmTransformStatus::notDrums },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.result.status, c.status);
        // A refusal hands back no notes at all, unlike unchangedReworkResult, which copies the
        // source, so a caller must not write this sequence out as the loop.
        EXPECT_EQ (c.result.sequence.getNumEvents(), 0);
        EXPECT_TRUE (c.result.marks.empty());
        EXPECT_EQ (c.result.kept + c.result.added + c.result.removed, 0);
    }
}

TEST (FamilyPattern, ReplacementFollowsTheSourceLoudnessAndCountsSteps)
{
    const auto r = apply (sequenceOf (basicSource));
    ASSERT_EQ (r.status, 0);

    const auto low = notesOn (r, 36);
    ASSERT_EQ (low.size(), 1u);
    EXPECT_EQ (low[0].velocity, 90);   // the source kick's loudness
    const auto high = notesOn (r, 37);
    ASSERT_EQ (high.size(), 1u);
    EXPECT_EQ (high[0].velocity, 80);  // no source snare on step 4: the pattern's own
    EXPECT_EQ (notesOn (r, 39).at (0).velocity, 85);   // ka never follows the source
    EXPECT_TRUE (notesOn (r, 38).empty()) << "source notes are replaced";
    EXPECT_TRUE (notesOn (r, 33, 1).empty()) << "companions are off";

    // Steps are counted here, and those with nothing but timekeeping are left out: step 8 has a
    // hat in the source and a pulse in the pattern, yet adds to none of the three counts.
    EXPECT_EQ (r.kept, 1);      // step 0
    EXPECT_EQ (r.added, 2);     // steps 4 and 10
    EXPECT_EQ (r.removed, 1);   // the snare on step 12

    ASSERT_FALSE (r.marks.empty());
    EXPECT_EQ (r.marks[0].kind, RhythmMarkKind::kept);
    EXPECT_EQ (r.marks[0].label, "low");

    // The second option plays the velocities written in the pattern, so the low has 104 instead of
    // the source kick's 90.
    const auto accented = apply (sequenceOf (basicSource), { false, true, false, false });
    EXPECT_EQ (notesOn (accented, 36).at (0).velocity, 104);
}

TEST (FamilyPattern, ReplacementPlaysThePatternOverEveryBarWithFixedLengths)
{
    auto family = testFamily();
    auto two = makeEmptyRhythmPattern ("two", "Two", 2);
    two.addHit (0, "low", 100);
    // Step 20 of the pattern is step 4 of its second bar.
    two.addHit (16 + 4, "low", 100);
    family.patterns.push_back (two);

    // Three bars of source (the loop ends at the rounded bar of its last
    // event, so the last bar must reach past its middle): pattern bars 0, 1, 0.
    const auto r = apply (sequenceOf (everyBar (36, { 0, 4, 12 }, 3)), {}, family);
    // The last source event is the note-off at 3840 + 1440 + 60 = 5340, or 2.78 bars, which rounds
    // to 3. Without the hits on step 12 it would be 4380, or 2.28 bars, and the third bar would be
    // lost.
    std::vector<double> times;
    for (const auto& n : notesOn (r, 36))
        times.push_back (n.time);
    EXPECT_EQ (times, (std::vector<double> { 0, bar + 4 * sixteenth, 2 * bar }));

    for (const auto* h : r.sequence)
        if (h->message.isNoteOn() && h->message.getTimeStamp() == bar + 4 * sixteenth)
        {
            // The result has to come back with its note pairs linked. The new note lasts 100 ticks
            // although those of the source last 60, so the length is not taken from the source.
            ASSERT_NE (h->noteOffObject, nullptr);
            EXPECT_EQ (h->message.getTimeStamp(), 2400.0);
            EXPECT_EQ (h->noteOffObject->message.getTimeStamp(), 2500.0);
        }
}

TEST (FamilyPattern, GhostNotesFillSilentStepsWhereTheSourcePlayed)
{
    const auto loud = apply (sequenceOf ({ { 36, 0 }, { 45, 2 * sixteenth, 120 }, { 45, 6 * sixteenth, 30 } }),
                             { true, false, false, false });
    // Ghosts sound on the `high` note 37. Steps 2 and 6 are empty in the pattern but played in the
    // source; step 0 is played in both and gets none. A source velocity of 120 gives 55 and one of
    // 30 gives 25, so the ghost is softer than its source note but still follows it.
    const auto ghosts = notesOn (loud, 37);
    ASSERT_EQ (ghosts.size(), 3u);   // the high hit on step 4, ghosts on 2 and 6
    EXPECT_EQ (ghosts[0].time, 2 * sixteenth);
    EXPECT_EQ (ghosts[0].velocity, 55);
    EXPECT_EQ (ghosts[2].time, 6 * sixteenth);
    EXPECT_EQ (ghosts[2].velocity, 25);
    int ghostMarks = 0;
    for (const auto& m : loud.marks)
        ghostMarks += m.kind == RhythmMarkKind::ghost && m.label == "ghost" ? 1 : 0;
    EXPECT_EQ (ghostMarks, 2);
}

TEST (FamilyPattern, KeepBeatKeepsTheSourceButItsBeat)
{
    // Hats on 42 keep time, so the pattern's pulse is dropped; the kick on
    // channel 2 is no drum-channel kick and stays.
    std::vector<Hit> source = { { 36, 0, 90 }, { 38, 4 * sixteenth }, { 42, 0, 60 }, { 42, 2 * sixteenth, 60 },
                                { 42, 2 * sixteenth, 70 }, { 36, 6 * sixteenth, 80, 2 } };
    const auto r = apply (sequenceOf (source), { false, false, true, true });
    ASSERT_EQ (r.status, 0);

    EXPECT_EQ (notesOn (r, 42).size(), 2u) << "the second hat at one tick is removed";
    EXPECT_EQ (notesOn (r, 36).size(), 2u) << "the channel-2 kick stays (on 10) and the pattern adds its low";
    EXPECT_EQ (notesOn (r, 38).size(), 0u);
    EXPECT_EQ (notesOn (r, 37).size(), 1u);
    EXPECT_EQ (notesOn (r, 37).at (0).velocity, 100) << "the high follows the source snare at step 4";
    EXPECT_EQ (notesOn (r, 33, 1).size(), 1u) << "the companion follows the high";

    // In this mode single notes are counted, not steps. The six source notes split into three kept
    // and three removed, and the companion's note is not part of `added`.
    EXPECT_EQ (r.kept, 3);      // two hats and the channel-2 kick
    EXPECT_EQ (r.removed, 3);   // the drum kick, the snare and the doubled hat
    EXPECT_EQ (r.added, 3);     // low, high, ka
    // A kept mark stands for a source note here, so its label is `source` and not a role name such
    // as the `low` seen in replacement mode.
    for (const auto& m : r.marks)
        if (m.kind == RhythmMarkKind::kept)
        {
            EXPECT_EQ (m.label, "source");
        }
}

TEST (FamilyPattern, CompanionsFollowTheirRoleInBothModes)
{
    for (const bool keepBeat : { false, true })
    {
        SCOPED_TRACE (keepBeat);
        const auto with = apply (sequenceOf (basicSource), { false, false, true, keepBeat });
        const auto bass = notesOn (with, 33, 1);
        ASSERT_EQ (bass.size(), 1u);
        // The pattern's only `high` is on step 4, so the companion has a single note, at tick 480.
        EXPECT_EQ (bass[0].time, 4 * sixteenth);
        bool companionMark = false;
        for (const auto& m : with.marks)
            companionMark = companionMark || (m.kind == RhythmMarkKind::companion && m.label == "bass" && m.channel == 1);
        EXPECT_TRUE (companionMark);

        const auto without = apply (sequenceOf (basicSource), { false, false, false, keepBeat });
        EXPECT_TRUE (notesOn (without, 33, 1).empty());
        // Companions are marked but not counted, so switching them on must leave the total as it
        // was.
        EXPECT_EQ (with.kept + with.added + with.removed, without.kept + without.added + without.removed);
    }
}
} // namespace FamilyPatternTest
