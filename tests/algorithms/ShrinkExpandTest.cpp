/*
 * Checks how ShrinkExpandAlgorithm turns loose parameters into a window of stretch factors, scales
 * a note list, and writes one MIDI file per factor. The first two tests call the static steps
 * directly on values built in memory. The fixture tests send real files through generate and read
 * the results back, so they also cover naming, event filtering and the output's time format. The
 * scaling test runs scaleTimes before scaleLengths on the same list, and its expected numbers hold
 * for that order.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/ShrinkExpandAlgorithm.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace ShrinkExpandTest
{
using namespace corvane::test::notes;
using Stretch = ShrinkExpandAlgorithm;

// Builds the parameter object. A void argument leaves its key out altogether, so the algorithm
// meets an absent property and falls back to its default. The returned var holds the reference
// that keeps the new object alive.
juce::var parameters (const juce::var& factor, const juce::var& count = {})
{
    auto* o = new juce::DynamicObject();
    if (! factor.isVoid())
        o->setProperty ("expansionFactor", factor);
    if (! count.isVoid())
        o->setProperty ("count", count);
    return juce::var (o);
}

// Joins choosing and labelling, so a case can state its expected window as text; a label replaces
// the decimal point with an underscore, as in 1_5x for 1.5.
juce::StringArray labelsFor (const juce::var& params)
{
    juce::StringArray labels;
    for (auto f : Stretch::chooseFactors (params))
        labels.add (Stretch::factorLabel (f));
    return labels;
}

TEST (ShrinkExpandFactors, WindowAroundTheNearestFactor)
{
    struct Case { const char* name; juce::var params; juce::StringArray labels; };
    // The window starts half the count below the nearest factor's index and is then pushed inside
    // the list. With nine factors, 2 has index 6: count 4 starts at 6 - 2 = 4 and gives 1.25 to 3.
    // For 4 at index 8, count 3 would start at 7 and run off the end, so it starts at 6. Without a
    // count, three factors are chosen.
    const std::vector<Case> cases {
        { "text 2, count 3", parameters ("2", 3), { "1_5x", "2x", "3x" } },
        { "1 ties 0.75 and 1.25: the lower", parameters (1, 1), { "0_75x" } },
        { "4, count 3: pushed back inside", parameters (4, 3), { "2x", "3x", "4x" } },
        { "count 12: all nine", parameters (4, 12),
          { "0_1x", "0_25x", "0_5x", "0_75x", "1_25x", "1_5x", "2x", "3x", "4x" } },
        { "0.1, count 2", parameters (0.1, 2), { "0_1x", "0_25x" } },
        { "count 0", parameters (2, 0), {} },
        { "count -4", parameters (2, -4), {} },
        { "a word reads as 0", parameters ("fast"), { "0_1x", "0_25x", "0_5x" } },
        { "blanks and a capital X", parameters (" 0.5X "), { "0_25x", "0_5x", "0_75x" } },
        { "a bare number", juce::var (0.5), { "0_25x", "0_5x", "0_75x" } },
        { "nothing: 1.25", juce::var(), { "0_75x", "1_25x", "1_5x" } },
        { "a boolean: 1.25", juce::var (true), { "0_75x", "1_25x", "1_5x" } },
        { "even count: one more below", parameters (2, 4), { "1_25x", "1_5x", "2x", "3x" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (labelsFor (c.params), c.labels) << c.name;
}

TEST (ShrinkExpandScaling, StretchedNoteEndsBeforeTheNextOfItsPitch)
{
    NoteList list;
    list.notes = { noteEvent (60, 0, 480), noteEvent (60, 480, 480), noteEvent (64, 10, 1), noteEvent (67, 0, 100),
                   noteEvent (67, 1, 100) };
    list.tempos = { { 960, 90.0 } };
    Stretch::scaleTimes (list, 2.0);
    Stretch::scaleLengths (list, 2.0);
    // Doubling 480 gives 960, which would touch the second note of pitch 60 at its new start 960,
    // so the note ends one tick earlier.
    EXPECT_EQ (list.notes[0].durationTicks, 959);
    EXPECT_EQ (list.notes[1].startTick, 960);
    // No later note of pitch 60 follows, so the full doubled length stays and the list ends at 960
    // + 960 = 1920.
    EXPECT_EQ (list.notes[1].durationTicks, 960);
    EXPECT_EQ (list.notes[2].startTick, 20);
    EXPECT_EQ (list.tempos[0].tick, 1920);
    EXPECT_EQ (list.lengthTicks, 1920);

    // Shrunk to a tenth: no note shorter than a tick; halves round away from zero.
    NoteList tiny;
    tiny.notes = { noteEvent (60, 5, 1), noteEvent (62, 15, 5) };
    Stretch::scaleTimes (tiny, 0.1);
    Stretch::scaleLengths (tiny, 0.1);
    // 5 * 0.1 = 0.5 rounds up to tick 1, and 15 * 0.1 = 1.5 rounds to 2. The first note's length
    // of 0.1 would round to 0 and is raised to 1.
    EXPECT_EQ (tiny.notes[0].startTick, 1);
    EXPECT_EQ (tiny.notes[0].durationTicks, 1);
    EXPECT_EQ (tiny.notes[1].startTick, 2);
    EXPECT_EQ (tiny.notes[1].durationTicks, 1);
    // The list length is 7, the new start 2 plus the unscaled duration 5, although the last note
    // now ends at tick 3.
    EXPECT_EQ (tiny.lengthTicks, 7);
}

using StretchFixture = corvane::test::GeneratorFixture<ShrinkExpandAlgorithm>;

TEST_F (StretchFixture, WritesOneFilePerFactorWithoutOtherEvents)
{
    auto track = trackOf ({ { 60, 0, 480 }, { 60, 480, 480 }, { 64, 960, 240 } });
    // These two events exist only to be dropped: the output must hold the notes without the
    // source's program and pitch wheel changes.
    track.addEvent (juce::MidiMessage::programChange (1, 5).withTimeStamp (0));
    track.addEvent (juce::MidiMessage::pitchWheel (1, 9000).withTimeStamp (100));
    track.sort();
    const auto source = corvane::test::drums::writeMidi (in.getChildFile ("song.mid"), { track });

    const auto results = algorithm.generate (source, out, { parameters (2, 1), 0 });
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;
    EXPECT_EQ (results[0].label, "2x");
    EXPECT_EQ (juce::File (results[0].path).getFileName(), "song_ShrinkExpand_2x.mid");

    const auto midi = corvane::test::drums::readMidi (juce::File (results[0].path));
    for (const auto* h : *midi.getTrack (0))
    {
        EXPECT_FALSE (h->message.isProgramChange());
        EXPECT_FALSE (h->message.isPitchWheel());
    }
    const auto notes = notesOf (juce::File (results[0].path), 0);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].durationTicks, 959);
    EXPECT_EQ (notes[2].startTick, 1920);
    EXPECT_EQ (notes[2].durationTicks, 480);
}

TEST_F (StretchFixture, TimeCodeSourceIsWrittenAtFourEightyAndFailuresKeepTheirLabel)
{
    juce::MidiFile smpte;
    smpte.setSmpteTimeFormat (25, 40);
    // Each triple is key, start and duration, so the second note begins where the first ends.
    smpte.addTrack (trackOf ({ { 60, 0, 100 }, { 62, 100, 100 } }));
    const auto file = in.getChildFile ("smpte.mid");
    {
        // The inner block closes the stream, so the file is complete on disk before generate opens
        // it.
        juce::FileOutputStream stream (file);
        smpte.writeTo (stream, 0);
    }
    const auto results = algorithm.generate (file, out, { parameters (0.5, 1), 0 });
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;
    EXPECT_EQ (corvane::test::drums::readMidi (juce::File (results[0].path)).getTimeFormat(), 480);

    // A source that cannot be opened still yields one failed result per chosen factor. Factor 2
    // with count 2 starts one index below, which makes 1_5x the first label.
    const auto missing = algorithm.generate (in.getChildFile ("none.mid"), out, { parameters (2, 2), 0 });
    ASSERT_EQ (missing.size(), 2u);
    EXPECT_EQ (missing[0].label, "1_5x");
    EXPECT_EQ (missing[0].error, "Failed to open source file");
    EXPECT_TRUE (missing[1].path.isEmpty());
}
} // namespace ShrinkExpandTest
