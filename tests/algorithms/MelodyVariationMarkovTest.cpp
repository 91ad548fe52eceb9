/*
 * Runs the Markov melody generator as a whole, from MIDI file to MIDI files, and in parts. The
 * fixture tests write a source into the temporary home, call run with a fixed seed and read the
 * variations back from the output folder. The parts tests skip the files and hand note lists
 * straight to the static steps: buildTransitions makes the table that generateNotes walks, and
 * filterNotes thins a note list by a named strategy. Several checks need two Random objects with
 * the same seed to give the same draws, so the number and order of draws inside those steps
 * matter.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/MelodyVariationMarkovAlgorithm.h"
#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

namespace MelodyVariationMarkovTest
{
using namespace corvane::test::notes;
using Markov = MelodyVariationMarkovAlgorithm;

using MarkovFixture = corvane::test::GeneratorFixture<MelodyVariationMarkovAlgorithm>;

// A melody that starts after the downbeat, so the moved first note shows.
std::vector<Note> lateMelody()
{
    std::vector<Note> notes;
    const int pitches[] { 60, 62, 64, 67, 64, 62, 60, 65, 69, 67, 65, 64, 62, 64, 60, 59, 60, 62, 64, 65 };
    int t = 240;
    for (size_t i = 0; i < std::size (pitches); ++i)
    {
        // Four notes take 3 x 240 + 480 = 1200 ticks, and a note ends 40 ticks before the next one
        // starts, so none overlap. The velocities cycle through five values, 70 to 110, against a
        // rhythm that repeats every four notes.
        notes.push_back ({ pitches[i], t, i % 4 == 3 ? 440 : 200, 70 + (int) (i % 5) * 10 });
        t += i % 4 == 3 ? 480 : 240;
    }
    return notes;
}

TEST_F (MarkovFixture, CountGivesLabelsEndingInTheDrawnStrategyAndIsCappedAtEight)
{
    const auto source = writeTracks (in.getChildFile ("tune.mid"), { lateMelody() });
    const auto results = run (source, 42);
    ASSERT_EQ (results.size(), 3u);
    for (size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_TRUE (results[i].success) << results[i].error;
        const auto prefix = "v" + juce::String ((int) i + 1) + "_";
        // The prefix counts from one, "v1_" for i = 0. It has to be there before the next line
        // cuts it off, because fromFirstOccurrenceOf gives an empty string when it finds nothing.
        ASSERT_TRUE (results[i].label.startsWith (prefix)) << results[i].label;
        EXPECT_TRUE (Markov::strategies().contains (results[i].label.fromFirstOccurrenceOf (prefix, false, false)));
    }

    // Zero and negative counts give no variations at all, rather than falling back to one. The new
    // folder per count matters: out already holds the files of the first run, so a stray file
    // would not show there.
    for (int n : { 0, -1 })
    {
        const auto emptyFolder = out.getChildFile ("none" + juce::String (n));
        emptyFolder.createDirectory();
        EXPECT_TRUE (run (source, 42, count (n), emptyFolder).empty());
        EXPECT_EQ (emptyFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
    // A count above the limit is cut down, not refused: 12 asked for, 8 returned.
    EXPECT_EQ (run (source, 42, count (12)).size(), 8u);
}

TEST_F (MarkovFixture, WalkStartsAtZeroKeepsSourceTimingRangeAndKeySignature)
{
    auto melodyTrack = trackOf (lateMelody());
    // With exactly one key signature in the source, the count further down tells a lost one (0)
    // from a doubled one (2).
    melodyTrack.addEvent (juce::MidiMessage::keySignatureMetaEvent (2, false).withTimeStamp (0));
    melodyTrack.sort();
    const auto source = corvane::test::drums::writeMidi (in.getChildFile ("tune.mid"), { melodyTrack });

    const auto original = notesOf (source, 0);
    // Separate folders keep the second run from meeting the files of the first, so the two can be
    // compared byte for byte.
    const auto a = out.getChildFile ("a"), b = out.getChildFile ("b");
    a.createDirectory();
    b.createDirectory();
    const auto first = run (source, 0xBEEFull, count (6), a);
    const auto second = run (source, 0xBEEFull, count (6), b);
    ASSERT_EQ (first.size(), 6u);

    for (size_t v = 0; v < first.size(); ++v)
    {
        SCOPED_TRACE (first[v].label);
        ASSERT_TRUE (first[v].success) << first[v].error;
        juce::MemoryBlock x, y;
        ASSERT_TRUE (juce::File (first[v].path).loadFileAsData (x));
        ASSERT_TRUE (juce::File (second[v].path).loadFileAsData (y));
        EXPECT_TRUE (x == y);

        const auto midi = corvane::test::drums::readMidi (juce::File (first[v].path));
        int keySignatures = 0;
        for (const auto* h : *midi.getTrack (0))
            keySignatures += h->message.isKeySignatureMetaEvent() ? 1 : 0;
        EXPECT_EQ (keySignatures, 1);

        const auto varied = notesOf (juce::File (first[v].path), 0);
        ASSERT_FALSE (varied.empty());
        // Fewer notes than the source are allowed, since a variation may be thinned; more would
        // mean that notes were added.
        EXPECT_LE (varied.size(), original.size());
        // The fallback nudges may leave the range by two semitones at most.
        for (const auto& n : varied)
        {
            EXPECT_GE (n.note, 59 - 2);
            EXPECT_LE (n.note, 69 + 2);
            // Tick 0 is exempt because the walk moves its first note there, while the source has
            // no onset before 240. Other starts must be taken from the source.
            if (n.startTick != 0)
            {
                EXPECT_TRUE (std::any_of (original.begin(), original.end(),
                                          [&] (const NoteEvent& o) { return o.startTick == n.startTick; }))
                    << n.startTick;
            }
        }
    }
    // The unthinned walk itself: the first note at 0, others on source onsets,
    // every pitch inside the source's range.
    const auto table = Markov::buildTransitions (original, tpq);
    Markov::Settings settings;
    settings.jumpFactor = 0.5;
    Random random (3);
    const auto walk = Markov::generateNotes (original, table, settings, tpq, random);
    // Three notes or more, so that the loop below has something to compare.
    ASSERT_GE (walk.size(), 3u);
    EXPECT_EQ (walk.front().startTick, 0);
    // Starts at 1 because note 0 was moved from tick 240 to 0. Without thinning, note i of the
    // walk takes the onset and length of source note i, so the same index serves for both lists;
    // only the pitches are the walk's own.
    for (size_t i = 1; i < walk.size(); ++i)
    {
        EXPECT_EQ (walk[i].startTick, original[i].startTick);
        EXPECT_EQ (walk[i].durationTicks, original[i].durationTicks);
        EXPECT_GE (walk[i].note, 59);
        EXPECT_LE (walk[i].note, 69);
    }
}

TEST_F (MarkovFixture, OneNoteTrackAndTempoTrackAreCopiedUnchanged)
{
    juce::MidiMessageSequence tempo;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000).withTimeStamp (0));
    tempo.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (1920));
    // Track 0 has a single note, so there is no pair of neighbours to count as a transition. Track
    // 1 has no notes at all.
    const auto source = corvane::test::drums::writeMidi (in.getChildFile ("single.mid"),
                                          { trackOf ({ { 64, 480, 480, 90 } }), tempo });

    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;
    const auto results = run (source, 9, count (1));
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;
    EXPECT_TRUE (log.contains ("MelodyVariationMarkov: Not enough events to build transitions: 1"));
    EXPECT_TRUE (log.contains ("MelodyVariationMarkov: No transitions built for track 0, using original"));

    const auto written = notesOf (juce::File (results[0].path), 0);
    ASSERT_EQ (written.size(), 1u);
    EXPECT_EQ (written[0].note, 64);
    // Still at 480: the move to tick 0 belongs to the walk, and a track that is copied never goes
    // through it.
    EXPECT_EQ (written[0].startTick, 480);

    const auto midi = corvane::test::drums::readMidi (juce::File (results[0].path));
    // The tempo track must keep its index, not just its events, so it is looked up as track 1.
    ASSERT_EQ (midi.getNumTracks(), 2);
    EXPECT_TRUE (midi.getTrack (1)->getEventPointer (0)->message.isTempoMetaEvent());
}

TEST (MelodyVariationMarkovParts, TransitionsCountRepeatsAndNormalise)
{
    // A-B-A-B-A, two beats apart: both A states before the end are one state
    // (same gap, velocity change, length and bar slot), as are both B states.
    std::vector<NoteEvent> notes;
    for (int i = 0; i < 5; ++i)
        notes.push_back (noteEvent (i % 2 == 0 ? 60 : 67, i * 960, 480, 100));
    const auto table = Markov::buildTransitions (notes, tpq);
    // Two states for five notes: the last A has no successor and so starts no entry of its own.
    ASSERT_EQ (table.size(), 2u);
    for (const auto& [state, transitions] : table)
    {
        double sum = 0.0;
        for (const auto& t : transitions)
            sum += t.probability;
        // Probabilities are shares of one state's own exits, so they add up to 1 per state, not
        // over the table.
        EXPECT_DOUBLE_EQ (sum, 1.0);
    }

    // Pitch 60, 960 ticks to the next onset, no velocity change, length class 2 (480 ticks) and
    // bar slot 0. Ticks 0 and 1920 both fall into slot 0, which is why the first two As share one
    // state.
    const Markov::State a { 60, 960, 0, 2, 0 };
    ASSERT_EQ (table.count (a), 1u);
    ASSERT_EQ (table.at (a).size(), 1u);              // A -> B seen twice: one transition
    EXPECT_DOUBLE_EQ (table.at (a)[0].probability, 1.0);

    // The Bs start at 960 and 2880, both 960 ticks into their bar, which is slot 960 / 240 = 4.
    const Markov::State b { 67, 960, 0, 2, 4 };
    ASSERT_EQ (table.count (b), 1u);
    ASSERT_EQ (table.at (b).size(), 2u);              // on to an A with a gap, and to the last A without one
    EXPECT_DOUBLE_EQ (table.at (b)[0].probability, 0.5);
    EXPECT_EQ (table.at (b)[1].next.onsetGap, 0);
}

TEST (MelodyVariationMarkovParts, BinsAndKeys)
{
    struct Bin { int tick; int bin; };
    // Eight bins of 240 ticks make a bar of 1920. Tick 1919 is still in bin 7, 1920 wraps to 0,
    // and a tick before the start wraps backwards, so -240 gives 7 and not -1.
    for (const auto& c : std::vector<Bin> { { 0, 0 }, { 240, 1 }, { 1919, 7 }, { 1920, 0 }, { -240, 7 } })
        EXPECT_EQ (Markov::barPositionBin (c.tick, tpq), c.bin) << c.tick;

    struct Length { int length; int cls; };
    // The upper limits belong to the shorter class: 120 and 240 stay in classes 0 and 1, and one
    // tick more moves a note up.
    for (const auto& c : std::vector<Length> { { 120, 0 }, { 121, 1 }, { 240, 1 }, { 480, 2 }, { 481, 3 } })
        EXPECT_EQ (Markov::lengthClass (c.length, tpq), c.cls) << c.length;

    // A minor line (A C E weighted most) versus its relative C major.
    std::vector<NoteEvent> aMinor;
    int t = 0;
    for (int p : { 57, 60, 64, 57, 59, 62, 64, 65, 67, 57 })
    {
        // A sounds three times for 960 ticks, 2880 in all, against 7 x 240 = 1680 for the other
        // notes together.
        aMinor.push_back (noteEvent (p, t, p == 57 ? 960 : 240));
        t += 480;
    }
    // Same scale as C major: the relative minor leads only because the
    // Krumhansl estimate names it.
    const auto key = Markov::detectKeyScale (aMinor, tpq);
    // Root 9 is the pitch class of A, 57 % 12.
    EXPECT_EQ (key.root, 9);
    EXPECT_FALSE (key.major);
    EXPECT_TRUE (Markov::isTriadTone (60, key));
    // C sharp is the third of A major, so refusing it while accepting C shows that the minor third
    // is used.
    EXPECT_FALSE (Markov::isTriadTone (61, key));

    const auto c = Markov::detectKeyScale ({ noteEvent (60, 0, 960), noteEvent (64, 480), noteEvent (67, 960) }, tpq);
    EXPECT_EQ (c.root, 0);
    EXPECT_TRUE (c.major);
    EXPECT_TRUE (Markov::isTriadTone (64, c));
    EXPECT_FALSE (Markov::isTriadTone (63, c));
}

TEST (MelodyVariationMarkovParts, ContourKeepsEndsAndThinningKeepsOrder)
{
    std::vector<NoteEvent> leaps;
    for (int i = 0; i < 40; ++i)
        leaps.push_back (noteEvent (i % 2 == 0 ? 48 : 61, i * 240));
    Random random (11);
    const auto kept = Markov::keepContourNotes (leaps, random);
    ASSERT_GE (kept.size(), 2u);
    EXPECT_EQ (kept.front().startTick, 0);
    // The last of the 40 notes starts at 39 x 240 = 9360. Both ends must survive whatever the
    // random draws say.
    EXPECT_EQ (kept.back().startTick, 39 * 240);
    EXPECT_LT (kept.size(), leaps.size());   // every inner note leaps and turns: about half go

    for (const auto& strategy : Markov::strategies())
    {
        SCOPED_TRACE (strategy);
        Random r (5);
        const auto thinned = Markov::filterNotes (leaps, 0.9, strategy, tpq, r);
        EXPECT_LT (thinned.size(), leaps.size());
        EXPECT_TRUE (std::is_sorted (thinned.begin(), thinned.end(), [] (const NoteEvent& a, const NoteEvent& b)
                                     { return a.startTick < b.startTick; }));
        // Strength 0 removes nothing, except under "melodic-contour", which still thins as
        // keepContourNotes does. The second generator has the same seed so that both calls make
        // the same draws.
        Random none (5), same (5);
        EXPECT_EQ (Markov::filterNotes (leaps, 0.0, strategy, tpq, none).size(),
                   strategy == "melodic-contour" ? Markov::keepContourNotes (leaps, same).size() : leaps.size())
            << "strength 0";
    }
}

TEST (MelodyVariationMarkovParts, DensityThinningCountsTheNotesLessThanABeatAway)
{
    // Starts out of order, repeated, a beat apart exactly (not near) and
    // just under: each note's chance to go depends on how many others start
    // less than tpq ticks from it.
    const int starts[] { 960, 0, 0, 479, 480, 2000, 5000, 1439, 961, 3000, 3001, 3002, 3003, 3004, 20 };
    // Worked through at strength 0.4: the note at 5000 has no neighbour and goes with chance 0.5 x
    // 0.4 = 0.2. A note at 0 has three (the other 0, 20 and 479, but not 480), giving 0.875 x 0.4
    // = 0.35.
    std::vector<NoteEvent> notes;
    for (auto start : starts)
        notes.push_back (noteEvent (60, start));

    for (const double strength : { 0.4, 0.7, 1.0 })
    {
        // Repeats the filter's draws from the same seed. That matches only while filterNotes takes
        // one draw per note, in input order; an extra or reordered draw shifts every later
        // decision.
        Random replay (23);
        std::vector<int> expected;
        for (auto start : starts)
        {
            int near = 0;
            // A note counts itself here, hence the near - 1 below. Four neighbours already give
            // the full chance.
            for (auto other : starts)
                near += std::abs (other - start) < tpq ? 1 : 0;
            if ((0.5 + 0.5 * std::min ((near - 1) / 4.0, 1.0)) * strength < replay.nextUnit())
                expected.push_back (start);
        }

        Random random (23);
        std::vector<int> kept;
        for (const auto& n : Markov::filterNotes (notes, strength, "density-based", tpq, random))
            kept.push_back (n.startTick);
        EXPECT_EQ (kept, expected) << strength;
    }
}

TEST (MelodyVariationMarkovParts, ThinningALongTrackIsLinearInItsNotes)
{
    // A long generated track (the loader takes files of a few MiB, hundreds
    // of thousands of notes): no strategy may compare every pair of notes.
    const auto track = [] (int count)
    {
        std::vector<NoteEvent> notes;
        // Onsets 60 ticks apart leave a note at most seven neighbours on either side within a
        // beat, however long the track is, so the work per note need not grow with the count.
        for (int i = 0; i < count; ++i)
            notes.push_back (noteEvent (48 + (i * 7) % 24, i * 60, 60));
        return notes;
    };
    const auto notes = track (200000);
    const auto quarter = track (50000);

    for (const auto& strategy : Markov::strategies())
    {
        SCOPED_TRACE (strategy);
        Random random (3);
        const auto smallSteps = corvane::test::countSteps ([&] { Markov::filterNotes (quarter, 0.9, strategy, tpq, random); });
        std::vector<NoteEvent> kept;
        const auto steps = corvane::test::countSteps ([&] { kept = Markov::filterNotes (notes, 0.9, strategy, tpq, random); });
        EXPECT_LT (kept.size(), notes.size());
        // The longer track has 200000 / 50000 = 4 times the notes. Comparing every pair would take
        // about 16 times the steps.
        EXPECT_TRUE (corvane::test::growsLinearly (smallSteps, steps, 4.0, notes.size()));
    }
}
} // namespace MelodyVariationMarkovTest
