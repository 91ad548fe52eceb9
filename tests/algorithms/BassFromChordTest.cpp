/*
 * Tests BassFromChordAlgorithm from both ends. The fixture tests write MIDI files, run the whole
 * generator and read its output back, while the parts tests call its static steps directly:
 * grouping notes into chord segments, choosing a root or bass pitch, and rendering a pattern from
 * segments and a config. Ticks are counted at 480 to the quarter note, so a 4/4 bar is 1920. Where
 * a result may vary with the random draw, the checks give a range or a set of allowed values
 * instead of one number.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/BassFromChordAlgorithm.h"
#include "foundation/CorvaneLog.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

namespace BassFromChordTest
{
using namespace corvane::test::notes;
using Bass = BassFromChordAlgorithm;

using BassFixture = corvane::test::GeneratorFixture<BassFromChordAlgorithm>;

// C, F, G and A minor, one bar each, so the piece ends at tick 7680.
std::vector<Note> progression()
{
    return blockChords ({ { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 57, 60, 64 } }, 1920);
}

// Every note starts at tick 0 and the list's order is kept. For a chord later in time the caller
// has to move the starts itself, as the walking test does.
std::vector<NoteEvent> chord (std::initializer_list<int> pitches, int length = 1920)
{
    std::vector<NoteEvent> notes;
    for (int p : pitches)
        notes.push_back (noteEvent (p, 0, length, 90));
    return notes;
}

TEST_F (BassFixture, CountPicksPatternsInTableOrder)
{
    const auto source = writeTracks (in.getChildFile ("chords.mid"), { progression() });
    struct Case { juce::var params; juce::StringArray labels; };
    // The count is held to 1..8: 0 and -3 both give one variant, 20 gives eight. Patterns are
    // taken from the front of the table, so a smaller count yields the same first labels.
    const std::vector<Case> cases {
        { count (3), { "v1_root", "v2_walking", "v3_rolling8" } },
        { count (0), { "v1_root" } },
        { count (-3), { "v1_root" } },
        { count (20), { "v1_root", "v2_walking", "v3_rolling8", "v4_rolling16", "v5_trevan", "v6_lowest",
                        "v7_arpeggio", "v8_syncopated" } },
    };
    for (const auto& c : cases)
    {
        const auto results = run (source, 7, c.params);
        ASSERT_EQ ((int) results.size(), c.labels.size());
        for (size_t i = 0; i < results.size(); ++i)
        {
            EXPECT_EQ (results[i].label, c.labels[(int) i]);
            EXPECT_TRUE (results[i].success) << results[i].error;
        }
    }
    // The output name is built from the source's name without extension, the algorithm's tag and
    // the variant's label.
    EXPECT_TRUE (out.getChildFile ("chords_BassFromChord_v1_root.mid").existsAsFile());
}

TEST_F (BassFixture, BassLinesStayLowAndOneSeedGivesOneFile)
{
    const auto source = writeTracks (in.getChildFile ("chords.mid"), { progression() });
    // Separate folders let both runs write the same file names without meeting each other's files.
    const auto a = out.getChildFile ("a"), b = out.getChildFile ("b");
    a.createDirectory();
    b.createDirectory();

    CorvaneLog::ensureLogger();   // installed once; a capture made before it would be replaced
    corvane::test::ScopedLogCapture log;
    // No count is given, and all eight patterns come out.
    const auto first = run (source, 0x5EEDull, {}, a);
    const auto second = run (source, 0x5EEDull, {}, b);
    ASSERT_EQ (first.size(), 8u);
    EXPECT_TRUE (log.contains ("BassFromChord: Processing chords.mid with seed " + juce::String (0x5EED)));
    EXPECT_TRUE (log.contains ("BassFromChord: Generated 8 variants"));

    for (size_t i = 0; i < first.size(); ++i)
    {
        SCOPED_TRACE (first[i].label);
        ASSERT_TRUE (first[i].success) << first[i].error;
        juce::MemoryBlock x, y;
        ASSERT_TRUE (juce::File (first[i].path).loadFileAsData (x));
        ASSERT_TRUE (juce::File (second[i].path).loadFileAsData (y));
        // Compares whole files byte for byte, so timing, velocities and track data must all repeat
        // for the same seed, not just the pitches.
        EXPECT_TRUE (x == y);

        const auto bass = notesOf (juce::File (first[i].path), 0);
        ASSERT_FALSE (bass.empty());
        for (const auto& n : bass)
        {
            EXPECT_GE (n.note, 28);
            EXPECT_LE (n.note, 72);   // the rolling patterns' upper step keeps the chord's span above 60
            // No bass note may start after the last of the four chords has ended.
            EXPECT_LT (n.startTick, 4 * 1920);
        }
    }
}

TEST_F (BassFixture, DrumAndMelodyTracksAreCopiedUnchanged)
{
    // These are the same chords that yield a bass line elsewhere. Only the channel differs: 10 is
    // the General MIDI drum channel, and that alone has to keep the track from being rewritten.
    auto drumChords = progression();
    for (auto& n : drumChords)
        n.channel = 10;
    // One note at a time, so there is no chord to take a bass from.
    const auto melody = line ({ 72, 74, 76, 77, 79 }, 480);
    const auto source = writeTracks (in.getChildFile ("mixed.mid"), { drumChords, melody });

    // A file in which no track gets a bass line still counts as a success.
    for (const auto& result : run (source, 3, count (2)))
    {
        ASSERT_TRUE (result.success) << result.error;
        for (int t = 0; t < 2; ++t)
        {
            const auto before = notesOf (source, t);
            const auto after = notesOf (juce::File (result.path), t);
            ASSERT_EQ (after.size(), before.size());
            for (size_t i = 0; i < before.size(); ++i)
            {
                EXPECT_EQ (after[i].note, before[i].note);
                EXPECT_EQ (after[i].startTick, before[i].startTick);
                EXPECT_EQ (after[i].durationTicks, before[i].durationTicks);
            }
        }
    }
}

TEST (BassFromChordParts, RootIsAPitchClassOfTheChord)
{
    struct Case { const char* name; std::vector<NoteEvent> notes; int root; };
    // The expected value is the MIDI number of a note in the chord, not a bare pitch class: in the
    // first inversion C is the top note, so 72 is returned. The spread chord has the pitch classes
    // of C major too, but its notes lie 8 and 15 semitones above the lowest, not 3 and 8 as in the
    // close inversion, and the lowest note is kept.
    const std::vector<Case> cases {
        { "C major, root position", chord ({ 60, 64, 67 }), 60 },
        { "C major, first inversion", chord ({ 64, 67, 72 }), 72 },
        { "G major over D, close", chord ({ 62, 67, 71 }), 67 },
        { "G-B-D: G, not the absent E", chord ({ 67, 71, 74 }), 67 },
        { "C major over a spread E: the E stays", chord ({ 40, 48, 55 }), 40 },
        { "two notes: the lower", chord ({ 64, 69 }), 64 },
        { "four pitch classes: the lowest", chord ({ 62, 65, 69, 72 }), 62 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Bass::chordRootNote (c.notes).note, c.root) << c.name;

    // An empty chord gives note number 0 instead of failing.
    EXPECT_EQ (Bass::chordRootNote ({}).note, 0);
    EXPECT_EQ (Bass::bassPitchNear (chord ({ 64, 67, 72 }), 48), 48);
    // The root G is moved by octaves to the one nearest the target: 43 is five semitones below 48,
    // while 55 would be seven above. Near 30 the closest G is 31.
    EXPECT_EQ (Bass::bassPitchNear (chord ({ 67, 71, 74 }), 48), 43);
    EXPECT_EQ (Bass::bassPitchNear (chord ({ 67, 71, 74 }), 30), 31);
    // Without a chord the target itself comes back.
    EXPECT_EQ (Bass::bassPitchNear ({}, 52), 52);
}

TEST (BassFromChordParts, SyncopatedBarAtFourEightyTicks)
{
    auto config = Bass::variantConfig (8);
    // Set by hand, since the expected ticks below hold only at this resolution.
    config.ticksPerQuarter = 480;
    Random random (1);
    const auto bass = Bass::renderPattern ({ { 0, chord ({ 60, 64, 67 }), 1920 } }, config, random);
    ASSERT_EQ (bass.size(), 4u);
    // Counted in quarters from the bar's start these are 0, 1.5, 2 and 3.5. Each note lasts an
    // eighth less one tick, so the one at 720 ends at 959, just before the next at 960.
    const int starts[] { 0, 720, 960, 1680 };
    // The two notes on a beat are louder than the two between beats.
    const int velocities[] { 105, 85, 95, 85 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (bass[i].startTick, starts[i]);
        EXPECT_EQ (bass[i].durationTicks, 239);
        EXPECT_EQ (bass[i].velocity, velocities[i]);
        EXPECT_EQ (bass[i].note, 60);
    }
}

TEST (BassFromChordParts, RollingFoldsHighAndLowChords)
{
    struct Case { std::vector<NoteEvent> notes; int even; int odd; };
    // Even steps play the chord's lowest note and odd steps its highest; the middle note is not
    // used. Both move by the same octave, so the distance between them stays: 72 and 79 become 60
    // and 67.
    const std::vector<Case> cases {
        { chord ({ 72, 76, 79 }), 60, 67 },   // lowest 72 -> 60, highest down one octave
        { chord ({ 20, 24, 27 }), 32, 39 },   // lowest 20 -> 32, highest up one octave
        { chord ({ 40, 47, 52 }), 40, 52 },
    };
    for (auto pattern : { 3, 4 })
        for (const auto& c : cases)
        {
            auto config = Bass::variantConfig (pattern);
            config.ticksPerQuarter = 480;
            config.density = 1.0;   // every step plays
            Random random (2);
            const auto bass = Bass::renderPattern ({ { 0, c.notes, 1920 } }, config, random);
            ASSERT_EQ (bass.size(), pattern == 3 ? 8u : 16u);
            // Pattern 3 runs in eighths and pattern 4 in sixteenths: a bar of 1920 ticks holds 8
            // steps of 240 or 16 of 120.
            const int step = pattern == 3 ? 240 : 120;
            for (size_t i = 0; i < bass.size(); ++i)
            {
                EXPECT_EQ (bass[i].note, i % 2 == 0 ? c.even : c.odd) << c.notes.front().note;
                EXPECT_EQ (bass[i].startTick, (int) i * step);
                EXPECT_EQ (bass[i].durationTicks, step - 1);
                EXPECT_GE (bass[i].velocity, i % 2 == 0 ? 95 : 70);
                EXPECT_LE (bass[i].velocity, i % 2 == 0 ? 105 : 80);
            }
        }
}

TEST (BassFromChordParts, WalkingApproachesTheNextChordFromHalfway)
{
    auto config = Bass::variantConfig (2);
    config.ticksPerQuarter = 480;
    Random random (4);
    // C then F: 48 -> 53 is five semitones, so an approach note leads in.
    std::vector<Bass::ChordSegment> segments { { 0, chord ({ 48, 52, 55 }), 1920 },
                                               { 1920, chord ({ 53, 57, 60 }), 1920 } };
    // chord() starts its notes at 0, so they are moved to agree with the segment's own start.
    for (auto& n : segments[1].notes)
        n.startTick = 1920;
    const auto bass = Bass::renderPattern (segments, config, random);
    // Two notes for the first chord and one for the last, which has no following chord to lead to.
    ASSERT_EQ (bass.size(), 3u);
    EXPECT_EQ (bass[0].note, 48);
    EXPECT_EQ (bass[0].durationTicks, 960);
    // One or two semitones above 48, on the way up to 53; either is accepted. The note fills the
    // second half of the bar, from 960 to the chord change at 1920.
    EXPECT_TRUE (bass[1].note == 49 || bass[1].note == 50) << bass[1].note;
    EXPECT_EQ (bass[1].startTick, 960);
    EXPECT_EQ (bass[1].durationTicks, 960);
    EXPECT_EQ (bass[1].velocity, 72);
    EXPECT_EQ (bass[2].note, 53);
}

TEST (BassFromChordParts, SegmentsComeFromChordsNotFromSingleNotes)
{
    std::vector<NoteEvent> melody;
    for (int i = 0; i < 8; ++i)
        melody.push_back (noteEvent (60 + i, i * 480));
    // Single notes a quarter apart never sound as a chord, so no segment may come out.
    EXPECT_TRUE (Bass::findChordSegments (melody, 480).empty());

    // Loose strums: notes within an eighth of a beat group together.
    std::vector<NoteEvent> strums { noteEvent (60, 0), noteEvent (64, 30), noteEvent (67, 60, 900),
                                    noteEvent (72, 960), noteEvent (74, 1440), noteEvent (76, 1920) };
    const auto segments = Bass::findChordSegments (strums, 480);
    ASSERT_FALSE (segments.empty());
    EXPECT_EQ (segments[0].startTick, 0);
    EXPECT_EQ (segments[0].notes.size(), 3u);
    // An eighth of a 480-tick beat is 60, so the note starting at exactly 60 still belongs to the
    // group. The length equals that note's own 900 ticks, although it ends at tick 960.
    EXPECT_EQ (segments[0].length, 900);
}

TEST (BassFromChordParts, ChordSegmentsKeepTheFilesNoteOrder)
{
    // Strummed chords written top note first: a segment lists its notes as
    // the file has them, whatever their starts.
    const std::vector<NoteEvent> strums { noteEvent (67, 10, 1900), noteEvent (60, 0, 1900), noteEvent (64, 5, 1900),
                                          noteEvent (74, 1930, 1900), noteEvent (67, 1920, 1900),
                                          noteEvent (71, 1925, 1900) };
    // The starts within a chord differ by 10 ticks at most, well inside the grouping window. The
    // first chord has ended by tick 1910, before the second begins at 1920, so the two cannot run
    // together.
    const auto segments = Bass::findChordSegments (strums, 480);
    ASSERT_EQ (segments.size(), 2u);
    std::vector<int> first, second;
    for (const auto& n : segments[0].notes)
        first.push_back (n.note);
    for (const auto& n : segments[1].notes)
        second.push_back (n.note);
    EXPECT_EQ (first, (std::vector<int> { 67, 60, 64 }));
    EXPECT_EQ (second, (std::vector<int> { 74, 67, 71 }));
}

TEST (BassFromChordParts, ChordSegmentsOfALongFileTakeLinearWork)
{
    // A hundred and fifty thousand chord changes, as in a long generated
    // file (the loader takes files of a few MiB): going through every note
    // for every span took minutes.
    constexpr int changes = 150000;
    const auto notes = alternatingChords (changes);
    // A run on 37500 changes gives the baseline. The full input is four times as large, so linear
    // work may grow about fourfold, while quadratic work would grow about sixteenfold.
    const auto quarter = alternatingChords (changes / 4);

    corvane::test::ScopedLogCapture log; // the detection's line lists every segment
    const auto smallSteps = corvane::test::countSteps ([&] { Bass::findChordSegments (quarter, 480); });
    std::vector<Bass::ChordSegment> segments;
    const auto steps = corvane::test::countSteps ([&] { segments = Bass::findChordSegments (notes, 480); });

    // Has to come before the calls to back(), which need a segment to be there.
    ASSERT_EQ (segments.size(), (size_t) changes);
    EXPECT_EQ (segments.back().startTick, (changes - 1) * 480);
    EXPECT_EQ (segments.back().notes.size(), 3u);
    EXPECT_TRUE (corvane::test::growsLinearly (smallSteps, steps, 4.0, notes.size()));
}
} // namespace BassFromChordTest
