/*
 * Checks the melody variation generator on files and its analysis steps on plain note lists. The
 * fixture tests write a MIDI source, run the generator with a fixed seed and compare the written
 * variations with the source, note by note or byte by byte. The analysis tests call the static
 * steps directly; splitTexture divides a track into chord and melody notes, and the profile from
 * analyseTrack is what contourAwareChords works from. One test goes through AlgorithmManager
 * instead, which finds the generator by its id.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/AlgorithmManager.h"
#include "algorithms/MelodyVariationYAlgorithm.h"
#include "analysis/harmony/ChordDetector.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>


namespace MelodyVariationYTest
{
using namespace corvane::test::notes;
using Y = MelodyVariationYAlgorithm;
using corvane::test::ScopedLogCapture;

using MelodyYFixture = corvane::test::GeneratorFixture<MelodyVariationYAlgorithm>;

std::vector<Note> melody()
{
    // Sixteen notes between 60 and 72, all of them in C major.
    return line ({ 60, 62, 64, 65, 67, 65, 64, 62, 60, 64, 67, 72, 71, 69, 67, 65 });
}

TEST_F (MelodyYFixture, CountDecidesLabelsAndIntensities)
{
    const auto source = writeTracks (in.getChildFile ("tune.mid"), { melody() });
    struct Case { juce::var params; juce::StringArray labels; };
    // With three variants the intensities are 0.3, 0.6 and 0.9, one for each label. With five they
    // are 0.3, 0.45, 0.6, 0.75 and 0.9, so 0.6 is still moderate and 0.75 already strong. A count
    // of zero or less becomes one moderate variant, not an empty result.
    const std::vector<Case> cases {
        { {}, { "v1_subtle", "v2_moderate", "v3_strong" } },
        { count (0), { "v1_moderate" } },
        { count (-4), { "v1_moderate" } },
        // 1 x 0.6 / 4 + 0.3 lies just below 0.45: still subtle.
        { count (5), { "v1_subtle", "v2_subtle", "v3_moderate", "v4_strong", "v5_strong" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::JSON::toString (c.params, true));
        const auto results = run (source, 77, c.params);
        ASSERT_EQ ((int) results.size(), c.labels.size());
        for (size_t i = 0; i < results.size(); ++i)
        {
            EXPECT_EQ (results[i].label, c.labels[(int) i]);
            EXPECT_TRUE (results[i].success) << results[i].error;
            EXPECT_TRUE (juce::File (results[i].path).existsAsFile());
        }
    }
    // The upper limit is 8: larger counts are cut down without an error.
    EXPECT_EQ (run (source, 77, count (20)).size(), 8u);
}

TEST_F (MelodyYFixture, SameSeedWritesIdenticalBytesAndKeepsRhythm)
{
    const auto source = writeTracks (in.getChildFile ("tune.mid"), { melody() });
    // One folder per run, so that the second run does not find its file names taken by the first.
    const auto a = out.getChildFile ("a"), b = out.getChildFile ("b");
    a.createDirectory();
    b.createDirectory();

    const auto first = run (source, 0xC0FFEEull, {}, a);
    const auto second = run (source, 0xC0FFEEull, {}, b);
    ASSERT_EQ (first.size(), 3u);
    ASSERT_EQ (second.size(), 3u);

    const auto original = notesOf (source, 0);
    // Gathered over all three variants, because a single one may happen to keep all its pitches.
    // Without this check a plain copy of the source would pass.
    bool anyPitchChanged = false;
    for (size_t i = 0; i < first.size(); ++i)
    {
        juce::MemoryBlock x, y;
        ASSERT_TRUE (juce::File (first[i].path).loadFileAsData (x));
        ASSERT_TRUE (juce::File (second[i].path).loadFileAsData (y));
        EXPECT_TRUE (x == y) << first[i].label;

        const auto varied = notesOf (juce::File (first[i].path), 0);
        // Equal sizes are needed before the loop, which uses one index for both lists.
        ASSERT_EQ (varied.size(), original.size());
        for (size_t n = 0; n < varied.size(); ++n)
        {
            EXPECT_EQ (varied[n].startTick, original[n].startTick);
            EXPECT_EQ (varied[n].durationTicks, original[n].durationTicks);
            anyPitchChanged = anyPitchChanged || varied[n].note != original[n].note;
        }
    }
    EXPECT_TRUE (anyPitchChanged);
}

TEST_F (MelodyYFixture, DrumTrackOnlyGetsVelocitiesMovedByAtMostFifteen)
{
    std::vector<Note> drums;
    // Channels count from 1 here and from 0 in the notes read back, so the drum channel is 10 on
    // this line and 9 in the check below.
    for (int i = 0; i < 16; ++i)
        drums.push_back ({ i % 2 == 0 ? 36 : 38, i * 240, 60, 100, 10 });
    // The second track uses low pitches close to those of the drums, but it is not on the drum
    // channel.
    const auto source = writeTracks (in.getChildFile ("band.mid"), { drums, line ({ 36, 36, 43, 41, 36, 38, 40, 43 }, 480) });

    const auto original = notesOf (source, 0);
    for (const auto& result : run (source, 12345))
    {
        ASSERT_TRUE (result.success) << result.error;
        const auto varied = notesOf (juce::File (result.path), 0);
        ASSERT_EQ (varied.size(), original.size());
        bool velocityMoved = false;
        for (size_t i = 0; i < varied.size(); ++i)
        {
            EXPECT_EQ (varied[i].note, original[i].note);
            EXPECT_EQ (varied[i].startTick, original[i].startTick);
            EXPECT_EQ (varied[i].channel, 9);
            // Source velocities are all 100, so the result must lie between 85 and 115.
            EXPECT_LE (std::abs (varied[i].velocity - original[i].velocity), 15);
            velocityMoved = velocityMoved || varied[i].velocity != original[i].velocity;
        }
        // The limit above would also hold for an untouched track, so at least one velocity per
        // variant has to differ.
        EXPECT_TRUE (velocityMoved);
        // The other track must still be there with its eight notes; what became of their pitches
        // is left open.
        EXPECT_EQ (notesOf (juce::File (result.path), 1).size(), 8u);
    }
}

TEST_F (MelodyYFixture, UnreadableSourceFailsEveryVariantAndTakenNameIsNotOverwritten)
{
    const auto missing = run (in.getChildFile ("missing.mid"), 5);
    // A failure does not shorten the result: the three default variants are all returned, each
    // with the error and an empty path.
    ASSERT_EQ (missing.size(), 3u);
    for (const auto& r : missing)
    {
        EXPECT_FALSE (r.success);
        EXPECT_EQ (r.error, "Failed to open source file");
        EXPECT_TRUE (r.path.isEmpty());
    }

    const auto garbage = in.getChildFile ("garbage.mid");
    // This file opens but is no MIDI data, so it gets past the first check and must give the parse
    // error instead.
    garbage.replaceWithText ("not a midi file");
    EXPECT_EQ (run (garbage, 5).front().error, "Failed to parse MIDI file");

    // Every candidate name of the first variant is taken: it fails and the
    // file under the last name keeps its bytes.
    const auto source = writeTracks (in.getChildFile ("tune.mid"), { melody() });
    out.getChildFile ("tune_MelodyVariationY_v1_moderate.mid").replaceWithText ("mine");
    // The plain name and the suffixes _2 to _99 make 99 candidates. Leaving a single one free
    // would let the variant succeed.
    for (int n = 2; n <= 99; ++n)
        out.getChildFile ("tune_MelodyVariationY_v1_moderate_" + juce::String (n) + ".mid").replaceWithText ("mine");
    const auto taken = run (source, 5, count (1));
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_FALSE (taken[0].success);
    EXPECT_TRUE (taken[0].path.isEmpty());
    EXPECT_TRUE (taken[0].error.contains ("already exists"));
    // The last candidate is the one to look at, since a generator that gave up its search and
    // wrote anyway would overwrite that file.
    EXPECT_EQ (out.getChildFile ("tune_MelodyVariationY_v1_moderate_99.mid").loadFileAsString(), "mine");
}

TEST (MelodyVariationYAnalysis, ContourNeedsMoreThanThreeSemitones)
{
    struct Case { std::vector<int> pitches; Y::Contour contour; };
    // The distance between first and last note decides first: +4 is rising, -4 falling, +3
    // neither. When the ends are close, an inner note far enough out decides: 66 is above both 60
    // and 61 by more than three (arch), and 55 is below both by more than three (valley).
    const std::vector<Case> cases {
        { { 60, 62, 63 }, Y::Contour::flat },      // ends 3 above: not rising
        { { 60, 62, 64 }, Y::Contour::rising },
        { { 64, 62, 60 }, Y::Contour::falling },
        { { 60, 66, 61 }, Y::Contour::arch },
        { { 60, 55, 61 }, Y::Contour::valley },
        { { 60 }, Y::Contour::flat },
    };
    for (const auto& c : cases)
    {
        std::vector<NoteEvent> notes;
        for (size_t i = 0; i < c.pitches.size(); ++i)
            notes.push_back (noteEvent (c.pitches[i], (int) i * 240));
        EXPECT_EQ (Y::detectContour (notes), c.contour) << c.pitches.size() << " notes from " << c.pitches.front();
    }
}

TEST (MelodyVariationYAnalysis, ScaleStepsWrapIntoTheNextOctave)
{
    const std::vector<int> major { 0, 2, 4, 5, 7, 9, 11 };
    struct Case { int pitch; int root; int steps; int expected; };
    // The pitch is first put on the nearest scale note, so even zero steps can change it. A step
    // past either end of the scale changes the octave, but only once: -8 from 60 gives 59, not the
    // B an octave lower, 47.
    const std::vector<Case> cases {
        { 60, 0, 1, 62 },   // C -> D
        { 71, 0, 1, 72 },   // B -> C above
        { 60, 0, -1, 59 },  // C -> B below
        { 61, 0, 0, 60 },   // C# is nearest to C (first on ties)
        { 67, 7, 2, 71 },   // G major: G -> B
        { 60, 0, -8, 59 },  // more steps down than the scale has: wraps like -1
    };
    for (const auto& c : cases)
        EXPECT_EQ (Y::moveByScaleSteps (c.pitch, major, c.root, c.steps), c.expected)
            << c.pitch << " by " << c.steps << " in root " << c.root;
}

TEST (MelodyVariationYAnalysis, ChordShapeRootIsTheSmallestPitchClass)
{
    const auto gbd = Y::classifyChord ({ noteEvent (67, 0), noteEvent (71, 0), noteEvent (74, 0) });
    // The classes of 67, 71 and 74 are 7, 11 and 2, so the root is 2 (D), although the chord is G
    // major. Seen from D the other notes lie 5 and 9 above, which is why the quality is not
    // "Major".
    EXPECT_EQ (gbd.root, 2);
    EXPECT_TRUE (gbd.triad);
    EXPECT_NE (gbd.quality, "Major");

    const auto ceg = Y::classifyChord ({ noteEvent (60, 0), noteEvent (64, 0), noteEvent (67, 0) });
    EXPECT_EQ (ceg.root, 0);
    EXPECT_EQ (ceg.quality, "Major");

    // Thinning keeps the notes of the lowest class and those 3/4/7/9/10 above.
    const auto thinned = Y::thinChord ({ noteEvent (60, 0), noteEvent (62, 0), noteEvent (64, 0), noteEvent (67, 0),
                                         noteEvent (66, 0) });
    std::vector<int> kept;
    for (const auto& n : thinned)
        kept.push_back (n.note);
    // The lowest class is 0. 64 and 67 lie 4 and 7 above it and stay; 62 and 66 lie 2 and 6 above
    // and go. The order of the input is kept.
    EXPECT_EQ (kept, (std::vector<int> { 60, 64, 67 }));
}

TEST (MelodyVariationYAnalysis, RevoicingKeepsRhythmAndStaysInRange)
{
    std::vector<NoteEvent> chords;
    for (int bar = 0; bar < 8; ++bar)
        for (int p : { 100, 104, 107 })
            chords.push_back (noteEvent (p, bar * 1920, 1920, 120));
    chords.push_back (noteEvent (50, 8 * 1920, 480, 30));   // a lone note is left alone

    for (double amount : { 0.3, 0.5, 0.9 })
    {
        Random random (99);
        const auto voiced = Y::revoiceChords (chords, random, amount);
        ASSERT_EQ (voiced.size(), chords.size());
        // Stops before the last note, the lone one, whose velocity of 30 is below the minimum of
        // 40 that the chord notes must keep.
        for (size_t i = 0; i + 1 < voiced.size(); ++i)
        {
            EXPECT_EQ (voiced[i].startTick, chords[i].startTick);
            EXPECT_EQ (voiced[i].durationTicks, chords[i].durationTicks);
            EXPECT_GE (voiced[i].note, 24);
            EXPECT_LE (voiced[i].note, 108) << "amount " << amount;
            // Revoicing moves notes by whole octaves, but a note held at a limit need not be an
            // octave away: 100 + 12 = 112 becomes 108, a move of 8. Notes on 24 or 108 are
            // therefore left out.
            if (voiced[i].note != 108 && voiced[i].note != 24)
            {
                EXPECT_EQ ((voiced[i].note - chords[i].note) % 12, 0);
            }
            EXPECT_GE (voiced[i].velocity, 40);
            EXPECT_LE (voiced[i].velocity, 127);
        }
        EXPECT_EQ (voiced.back().note, 50);
        EXPECT_EQ (voiced.back().velocity, 30);
    }
}

TEST (MelodyVariationYAnalysis, SustainedChordsAtModerateAmountLandOnTheMajorScale)
{
    std::vector<NoteEvent> chords;
    const std::vector<std::vector<int>> progression { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 72, 76, 79 } };
    for (size_t i = 0; i < progression.size(); ++i)
        for (int p : progression[i])
            chords.push_back (noteEvent (p, (int) i * 1920, 1920));

    const auto profile = Y::analyseTrack (chords, tpq);
    // contourAwareChords takes its decisions from this profile, so texture and sustain are checked
    // first; otherwise a wrong analysis would show up as wrong pitches.
    EXPECT_EQ (profile.texture, Y::Texture::chordal);
    EXPECT_TRUE (profile.sustainedChords);

    Random random (4);
    const auto shaped = Y::contourAwareChords (chords, profile, random, 0.6);
    ASSERT_EQ (shaped.size(), chords.size());
    const std::vector<int> major { 0, 2, 4, 5, 7, 9, 11 };
    for (size_t i = 0; i < shaped.size(); ++i)
    {
        EXPECT_EQ (shaped[i].startTick, chords[i].startTick);
        EXPECT_GE (shaped[i].note, 36);
        EXPECT_LE (shaped[i].note, 84);
        // The scale is counted from the root that the analysis found, not from a fixed C. Adding
        // 120, ten octaves, leaves the pitch class alone and keeps the remainder from going
        // negative.
        EXPECT_NE (std::find (major.begin(), major.end(), (shaped[i].note - profile.root + 120) % 12), major.end());
    }
}

TEST (MelodyVariationYAnalysis, ManagerRunsTheRealGenerator)
{
    AlgorithmManager manager;
    corvane::test::ScopedTestHome home;
    const auto source = writeTracks (home.home().getChildFile ("m.mid"), { melody() });
    // Nothing here creates the folder "o" beforehand, and the id is all lower case, unlike the
    // name used in the output files.
    const auto outcome = manager.generateAllVariations (source.getFullPathName(), "melodyvariationy", 3,
                                                        home.home().getChildFile ("o"), {});
    ASSERT_EQ (outcome.results.size(), 3u);
    EXPECT_TRUE (outcome.results[0].success) << outcome.results[0].error;
}

// Block chords, each followed by a single note: the notes starting inside a
// chord span of two or more pitches are the chord part, the rest the melody.
TEST (MelodyVariationYAnalysis, ChordAndMelodyNotesSplitByTheDetectedChordSpans)
{
    std::vector<NoteEvent> notes;
    const std::vector<std::vector<int>> progression { { 60, 64, 67 }, { 57, 60, 64 }, { 65, 69, 72 }, { 67, 71, 74 } };
    for (int bar = 0; bar < 8; ++bar)
    {
        // A bar holds a chord in its first half and one note in its second, so the spans alternate
        // and both parts get notes in every bar.
        for (int p : progression[(size_t) bar % 4])
            notes.push_back (noteEvent (p, bar * 1920, 960));
        notes.push_back (noteEvent (76 + bar % 3, bar * 1920 + 960, 960));
    }

    ScopedLogCapture log;
    const auto segments = ChordDetector::detectChords (notes, tpq);
    std::vector<NoteEvent> chordNotes, melodyNotes;
    // The expected split is worked out the slow way, trying every span for every note. That is
    // fine for 32 notes and gives splitTexture something independent to match.
    for (const auto& n : notes)
    {
        bool inChord = false;
        // A span includes its start but not its end, so the single note starting just as a chord
        // stops does not count as part of it.
        for (const auto& s : segments)
            inChord = inChord || (s.pitches.size() >= 2 && s.startTick <= n.startTick && n.startTick < s.endTick);
        (inChord ? chordNotes : melodyNotes).push_back (n);
    }
    // Two empty lists would compare equal, so both parts must have notes before the comparison
    // means anything.
    ASSERT_FALSE (chordNotes.empty());
    ASSERT_FALSE (melodyNotes.empty());

    Y::TrackProfile profile;
    Y::splitTexture (notes, tpq, profile);
    EXPECT_EQ (profile.texture, Y::Texture::mixed);
    auto starts = [] (const std::vector<NoteEvent>& part)
    {
        // Start and pitch identify a note here. The lists are compared in order, so a split that
        // reorders notes fails too.
        std::vector<std::pair<int, int>> out;
        for (const auto& n : part)
            out.emplace_back (n.startTick, n.note);
        return out;
    };
    EXPECT_EQ (starts (profile.chordNotes), starts (chordNotes));
    EXPECT_EQ (starts (profile.melodyNotes), starts (melodyNotes));
}

TEST (MelodyVariationYAnalysis, SplittingALongChordTrackTakesLinearWork)
{
    // A hundred and fifty thousand chord changes, as in a long generated
    // file (the loader takes files of a few MiB): trying every chord span
    // for every note took minutes.
    constexpr int changes = 150000;
    const auto notes = alternatingChords (changes);
    // A quarter is 37500 changes, so linear work grows by a factor of 4 and trying every span for
    // every note by about 16.
    const auto quarter = alternatingChords (changes / 4);

    ScopedLogCapture log; // the detection's line lists every segment
    Y::TrackProfile smallProfile, profile;
    const auto smallSteps = corvane::test::countSteps ([&] { Y::splitTexture (quarter, tpq, smallProfile); });
    const auto steps = corvane::test::countSteps ([&] { Y::splitTexture (notes, tpq, profile); });

    EXPECT_EQ (profile.texture, Y::Texture::chordal);
    // With chords throughout, every note must land in the chord part. A fast split that drops
    // notes would otherwise pass the step count.
    EXPECT_EQ (profile.chordNotes.size(), notes.size());
    EXPECT_TRUE (profile.melodyNotes.empty());
    EXPECT_TRUE (corvane::test::growsLinearly (smallSteps, steps, 4.0, notes.size()));
}
} // namespace MelodyVariationYTest
