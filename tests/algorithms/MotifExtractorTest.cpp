/*
 * Checks a motif search over note lists, the step that lays a motif out in a musical form, and the
 * generator run that reads a MIDI file and writes new ones. The search tests build note lists in
 * memory and call findMotifs directly, so intervals, gaps and indices can be worked out by hand.
 * The arrangement tests pass a hand-built template to arrangeMotifs and compare ticks. The fixture
 * tests write a source file first, call run with a seed and sometimes parameters, then check the
 * results and, in places, the files they name.
 */
#include "GeneratorFixture.h"
#include "NoteTestFiles.h"

#include "algorithms/MotifExtractorAlgorithm.h"
#include "support/TestEnvironment.h"
#include "support/WorkGrowth.h"

#include <gtest/gtest.h>

namespace MotifExtractorTest
{
using namespace corvane::test::notes;
using Extractor = MotifExtractorAlgorithm;
using corvane::test::countSteps;
using corvane::test::growsLinearly;

struct MotifFixture : corvane::test::GeneratorFixture<MotifExtractorAlgorithm>
{
    static juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        // DynamicObject is reference counted, and the returned var holds the reference, so nothing
        // here has to delete it.
        auto* o = new juce::DynamicObject();
        for (const auto& [key, value] : properties)
            o->setProperty (key, value);
        return juce::var (o);
    }
};

// Steps and gaps are uniform, so a pattern of twos fits wherever enough notes follow and only the
// overlap rule limits how often it counts. A count of 6 gives pitches 60 to 70 at ticks 0 to 1200.
std::vector<NoteEvent> risingBySteps (int count)
{
    std::vector<NoteEvent> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back (noteEvent (60 + 2 * i, i * 240));
    return notes;
}

// A four-note figure three times at different heights, with fillers between.
std::vector<Note> hookTune()
{
    std::vector<Note> notes;
    int t = 0;
    // Each pass takes 4 * 240 + 720 = 1680 ticks, so the figures begin at 0, 1680 and 3360. Base
    // 60 gives 60, 64, 67, 64; the intervals 4, 3, -3 are the same at each height, which makes the
    // three figures one motif.
    for (int base : { 60, 65, 67 })
    {
        for (int step : { 0, 4, 7, 4 })
        {
            notes.push_back ({ base + step, t, 200, 100 });
            t += 240;
        }
        notes.push_back ({ base - 3, t, 400, 80 });
        t += 720;
    }
    return notes;
}

TEST (MotifSearch, OverlappingOccurrencesAreSkipped)
{
    // Lengths count intervals, so 2 means three notes. In six notes that pattern fits at 0, 1, 2
    // and 3, but a start sharing a note with a kept occurrence is passed over, leaving 0 and 3.
    // Longer patterns would need at least eight notes for two separate occurrences.
    MotifSearchOptions options;
    options.minLength = 2;
    options.maxLength = 4;
    options.minOccurrences = 2;
    const auto motifs = findMotifs (risingBySteps (6), options);
    ASSERT_EQ (motifs.size(), 1u);
    EXPECT_EQ (motifs[0].intervals, (std::vector<int> { 2, 2 }));
    EXPECT_EQ (motifs[0].gaps, (std::vector<int> { 240, 240 }));
    ASSERT_EQ (motifs[0].occurrences.size(), 2u);
    EXPECT_EQ (motifs[0].occurrences[0].startIndex, 0);
    EXPECT_EQ (motifs[0].occurrences[1].startIndex, 3);
    EXPECT_EQ (motifs[0].occurrences[1].noteIndices, (std::vector<int> { 3, 4, 5 }));
    EXPECT_EQ (motifs[0].score, 6);
    EXPECT_EQ (motifs[0].repeatScore, 3);

    // With five notes a second separate occurrence would need notes 3 to 5, but the last index is
    // 4.
    EXPECT_TRUE (findMotifs (risingBySteps (5), options).empty());

    // Twelve notes leave room for four separate three-note groups, so the empty result comes from
    // the intervals all being 0, not from too few occurrences.
    std::vector<NoteEvent> repeated;
    for (int i = 0; i < 12; ++i)
        repeated.push_back (noteEvent (64, i * 240));
    EXPECT_TRUE (findMotifs (repeated, options).empty());
}

TEST (MotifSearch, ALongRepetitiveLineIsSearchedInLinearWork)
{
    // A ten-note figure repeated through a long file: each of its patterns
    // has tens of thousands of occurrences to keep apart, which comparing
    // every occurrence with every one kept turned into minutes.
    const int figure[] { 60, 62, 64, 65, 67, 69, 71, 72, 67, 64 };
    const auto line = [&figure] (int count)
    {
        std::vector<NoteEvent> notes;
        for (int i = 0; i < count; ++i)
            notes.push_back (noteEvent (figure[i % 10], i * 60));
        return notes;
    };
    const auto notes = line (600000);

    MotifSearchOptions options;
    options.minLength = 2;
    options.maxLength = 3;
    // The search runs on 150000 and 600000 notes with the same options, which is the factor 4.0
    // handed to growsLinearly.
    const auto quarter = line (150000);
    const auto smallSteps = countSteps ([&] { findMotifs (quarter, options); });
    std::vector<Motif> motifs;
    const auto steps = countSteps ([&] { motifs = findMotifs (notes, options); });

    // The four-note patterns of the figure (the three-note ones only sound
    // inside them); the run up 2, 2, 1 starts twice in every repeat, the
    // other eight once.
    ASSERT_EQ (motifs.size(), 9u);
    // This run covers notes 0 to 3 and 4 to 7 of the figure. They share no note, so both count: 2
    // * 60000 = 120000.
    EXPECT_EQ (motifs[0].intervals, (std::vector<int> { 2, 2, 1 }));
    EXPECT_EQ (motifs[0].occurrenceCount, 120000);
    for (size_t i = 1; i < motifs.size(); ++i)
    {
        EXPECT_EQ (motifs[i].noteCount, 4);
        // A pattern starting at note 7, 8 or 9 of the figure runs into the next repeat, and the
        // last repeat has none after it. Start 7 needs notes 7 to 10 and occurs 59999 times; start
        // 6 ends on note 9 and occurs 60000 times.
        EXPECT_EQ (motifs[i].occurrenceCount, 60000 - (motifs[i].occurrences.front().startIndex >= 7 ? 1 : 0));
    }
    EXPECT_TRUE (growsLinearly (smallSteps, steps, 4.0, notes.size()));
}

TEST (MotifSearch, QuantumTopLineAndContainedPatterns)
{
    // Slightly uneven gaps only match once rounded to the grid.
    std::vector<NoteEvent> uneven;
    // The first run has gaps 235 and 245, the second 245 and 235, so they differ as they stand. To
    // the nearest multiple of 120 all four are 240.
    const int starts[] { 0, 235, 480, 1920, 2165, 2400, 3840 };
    const int pitches[] { 60, 62, 64, 60, 62, 64, 50 };
    for (size_t i = 0; i < 7; ++i)
        uneven.push_back (noteEvent (pitches[i], starts[i]));
    MotifSearchOptions options;
    options.minLength = 2;
    options.maxLength = 2;
    EXPECT_TRUE (findMotifs (uneven, options).empty());
    options.rhythmQuantum = 120;
    const auto rounded = findMotifs (uneven, options);
    ASSERT_FALSE (rounded.empty());
    EXPECT_EQ (rounded[0].gaps, (std::vector<int> { 240, 240 }));

    // Chords under a line: only the top notes are searched, and the indices
    // point back into the full list.
    std::vector<NoteEvent> voiced;
    // The low note goes in first, so the top note of onset i sits at index 2 * i + 1.
    for (int i = 0; i < 8; ++i)
    {
        voiced.push_back (noteEvent (48, i * 480));
        voiced.push_back (noteEvent (i % 2 == 0 ? 72 : 74, i * 480));
    }
    EXPECT_EQ (Extractor::pickTopNotePerOnset (voiced), (std::vector<int> { 1, 3, 5, 7, 9, 11, 13, 15 }));
    // Starting again from defaults drops the quantum set above.
    options = {};
    options.minLength = 2;
    options.maxLength = 2;
    options.topLineOnly = true;
    const auto top = findMotifs (voiced, options);
    // The top line also holds [-2, 2] twice, so the motif is looked up by its intervals rather
    // than by its place in the result.
    const auto upDown = std::find_if (top.begin(), top.end(), [] (const Motif& m)
                                      { return m.intervals == std::vector<int> { 2, -2 }; });
    ASSERT_NE (upDown, top.end());
    EXPECT_EQ (upDown->occurrences[0].noteIndices, (std::vector<int> { 1, 3, 5 }));
    // Top note 2 already ends the first occurrence, so the next kept start is 4: top notes 4, 5
    // and 6 are indices 9, 11 and 13.
    EXPECT_EQ (upDown->occurrences[1].noteIndices, (std::vector<int> { 9, 11, 13 }));

    // [2, 2] inside the longer, equally frequent [2, 2, 2] is dropped.
    std::vector<NoteEvent> twice;
    // Two three-note patterns inside a four-note run must overlap, so [2, 2] counts once per run,
    // two in all, just as often as [2, 2, 2].
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 4; ++i)
            twice.push_back (noteEvent (60 + 2 * i + 12 * r, r * 3840 + i * 240));
    options = {};
    options.minLength = 2;
    options.maxLength = 3;
    const auto longest = findMotifs (twice, options);
    ASSERT_EQ (longest.size(), 1u);
    EXPECT_EQ (longest[0].intervals, (std::vector<int> { 2, 2, 2 }));
}

TEST (MotifArrangement, FormsFromTheArrangementText)
{
    struct Case { const char* text; Extractor::Form form; };
    // Matching is case sensitive: the lower-case spelling gives sequential, not callAndResponse.
    for (const auto& c : std::vector<Case> { { "Call & Response", Extractor::Form::callAndResponse },
                                            { "call & response", Extractor::Form::sequential },
                                            { "ABAB", Extractor::Form::alternating },
                                            { "Progressive (ABCD)", Extractor::Form::progressive },
                                            { "", Extractor::Form::sequential } })
        EXPECT_EQ (Extractor::parseArrangement (c.text), c.form) << c.text;
}

TEST (MotifArrangement, AlternatingMovesTheMotifAndRepeatsToTheBarCount)
{
    const auto notes = risingBySteps (6);
    // Filled by hand, without a search. Two intervals and two gaps describe three notes, so
    // noteCount is one more than their size.
    Extractor::MotifTemplate a;
    a.intervals = { 2, 2 };
    a.gaps = { 240, 240 };
    a.noteCount = 3;
    a.anchors = { { 0, 0, 60 } };

    // Each step lasts a beat more than its gaps: 480 + 480 = 960 ticks.
    const auto once = Extractor::arrangeMotifs (a, std::nullopt, notes, Extractor::Form::alternating, 0, 0, 480);
    ASSERT_EQ (once.size(), 12u);
    // The steps move the motif by 0, +5, 0 and -5 semitones from the anchor pitch 60.
    const int expectedFirst[] { 60, 65, 60, 55 };
    for (int step = 0; step < 4; ++step)
    {
        EXPECT_EQ (once[(size_t) step * 3].startTick, step * 960);
        EXPECT_EQ (once[(size_t) step * 3].note, expectedFirst[step]);
    }

    // Four bars of 480 ticks per quarter: 7680 ticks, the form (3840) twice.
    const auto repeated = Extractor::arrangeMotifs (a, std::nullopt, notes, Extractor::Form::alternating, 7680, 7680, 480);
    ASSERT_EQ (repeated.size(), 24u);
    // The second pass begins at 3840, its fourth step 3 * 960 later and that step's third note
    // another 480 later, at tick 7200.
    EXPECT_EQ (repeated.back().startTick, 3840 + 3 * 960 + 480);
    for (const auto& n : repeated)
        EXPECT_LE (n.startTick + n.durationTicks, 7680);

    // Cut at a target that ends inside a note.
    const auto cut = Extractor::arrangeMotifs (a, std::nullopt, notes, Extractor::Form::sequential, 1000, 1000, 480);
    ASSERT_EQ (cut.size(), 4u);   // three notes of the first step, the first of the second
    // The note at 960 is shortened to 1000 - 960 = 40 ticks rather than dropped, while the one due
    // at 1200 is left out.
    EXPECT_EQ (cut.back().startTick, 960);
    EXPECT_EQ (cut.back().durationTicks, 40);
}

TEST_F (MotifFixture, TooFewNotesAndNoNotesAreReported)
{
    // One note short of the minimum. The failure still comes back as a result, with a message and
    // no path, so error has to be looked at before path is used.
    const auto five = writeTracks (in.getChildFile ("five.mid"), { line ({ 60, 62, 64, 65, 67 }) });
    auto results = run (five, 1);
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].error, "Not enough notes for motif extraction (minimum 6 required)");
    EXPECT_TRUE (results[0].path.isEmpty());

    // A tempo event alone makes a track without notes, which has its own message instead of the
    // one for too few.
    juce::MidiMessageSequence meta;
    meta.addEvent (juce::MidiMessage::tempoMetaEvent (500000).withTimeStamp (0));
    const auto empty = corvane::test::drums::writeMidi (in.getChildFile ("empty.mid"), { meta });
    EXPECT_EQ (run (empty, 1).front().error, "No note events found in MIDI file");
}

TEST_F (MotifFixture, CountNumbersTheFilesAndSeedRepeats)
{
    const auto source = writeTracks (in.getChildFile ("hook.mid"), { hookTune() });
    const auto params = object ({ { "count", 3 }, { "arrangement", "Call & Response" } });
    const auto results = run (source, 0xABCull, params);
    ASSERT_EQ (results.size(), 3u);
    // The first file carries no variant suffix; the later ones add _2 and _3 to the same stem.
    const char* names[] { "hook_MotifExtract_1.mid", "hook_MotifExtract_1_2.mid", "hook_MotifExtract_1_3.mid" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (results[i].success) << results[i].error;
        EXPECT_EQ (results[i].label, "Motif" + juce::String ((int) i + 1));
        EXPECT_EQ (juce::File (results[i].path).getFileName(), names[i]);
    }

    // Without a count one file is made and labelled with the arrangement text instead of a number.
    const auto single = run (source, 0xABCull, object ({ { "arrangement", "Call & Response" } }));
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single[0].label, "Call & Response");
    juce::MemoryBlock x, y;
    ASSERT_TRUE (juce::File (results[0].path).loadFileAsData (x));
    ASSERT_TRUE (juce::File (single[0].path).loadFileAsData (y));
    EXPECT_TRUE (x == y);   // variant 0 of a seed is the same whatever the count

    // A count of zero or below gives no results at all, unlike unusable input, which gives one
    // with an error.
    EXPECT_TRUE (run (source, 1, object ({ { "count", 0 } })).empty());
    EXPECT_TRUE (run (source, 1, object ({ { "count", -3 } })).empty());
}

TEST_F (MotifFixture, CountIsNotCappedAtTheSiblingsEight)
{
    // The other generators stop at eight files a run; this one makes every
    // variant asked for, each numbered and written.
    const auto source = writeTracks (in.getChildFile ("hook.mid"), { hookTune() });
    const auto results = run (source, 1, object ({ { "count", 12 } }));
    ASSERT_EQ (results.size(), 12u);
    juce::StringArray names;
    for (size_t i = 0; i < results.size(); ++i)
    {
        EXPECT_TRUE (results[i].success) << i << ": " << results[i].error;
        EXPECT_EQ (results[i].label, "Motif" + juce::String ((int) i + 1));
        EXPECT_TRUE (juce::File (results[i].path).existsAsFile()) << i;
        names.addIfNotAlreadyThere (juce::File (results[i].path).getFileName());
    }
    EXPECT_EQ (names.size(), 12) << "each variant has a file of its own";
}

TEST_F (MotifFixture, BarCountSetsTheLengthAndTimeCodeUsesFourEighty)
{
    auto track = trackOf (hookTune());
    juce::MidiFile smpte;
    // The time format is now 25 frames of 40 subframes, which says nothing about ticks per quarter
    // note, so the output has to use 480 instead.
    smpte.setSmpteTimeFormat (25, 40);
    smpte.addTrack (track);
    const auto file = in.getChildFile ("smpte.mid");
    {
        // The inner scope destroys the stream, which flushes and closes the file before run reads
        // it.
        juce::FileOutputStream stream (file);
        smpte.writeTo (stream, 0);
    }

    const auto results = run (file, 5, object ({ { "numBars", 2 } }));
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;
    const auto midi = corvane::test::drums::readMidi (juce::File (results[0].path));
    EXPECT_EQ (midi.getTimeFormat(), 480);
    const auto notes = notesOf (juce::File (results[0].path), 0);
    ASSERT_FALSE (notes.empty());
    for (const auto& n : notes)
        EXPECT_LE (n.startTick + n.durationTicks, 2 * 4 * 480);
    // The last event sits exactly on 3840 even where the notes stop earlier, so the file keeps its
    // full two bars.
    EXPECT_DOUBLE_EQ (midi.getTrack (0)->getEndTime(), 2 * 4 * 480.0);
}
} // namespace MotifExtractorTest
