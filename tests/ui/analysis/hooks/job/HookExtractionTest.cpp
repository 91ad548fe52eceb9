/*
 * Follows a hook search from its settings to its result, first one stage at a time and then
 * through runHookExtraction as a whole. The stages are the motif search, the choice of cards, the
 * hidden gem, the loop suggestion and the note pictures, and they hand each other indices into one
 * sorted note list. The order matters: the gem is looked for after the motifs are chosen, because
 * it must not touch their notes. The job tests at the end also check what a caller gets when the
 * file cannot be read, when the search is cancelled and when the notes are already cached.
 */
#include "ui/analysis/hooks/job/HookExtraction.h"

#include "ui/analysis/hooks/cards/HookCardTexts.h"

#include "support/LogCapture.h"
#include "support/MidiTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hook_extraction_test
{
constexpr int ppq = 480;
constexpr int bar = 4 * ppq;

// Channels count from 0 here, so channel 9 is the one a MIDI file calls 10. The default length is
// half a beat, 240 ticks.
NoteEvent note (int pitch, int start, int length = ppq / 2, int channel = 0)
{
    return { pitch, start, length, 100, channel };
}

// Sorts by start tick and then by pitch, the order readHookSource is also expected to deliver.
// Motif indices refer to this sorted list, so a test has to look notes up in source.notes and not
// in the vector it built.
HookSourceData sourceOf (std::vector<NoteEvent> notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
                      { return a.startTick != b.startTick ? a.startTick < b.startTick : a.note < b.note; });
    HookSourceData source;
    source.notes = std::move (notes);
    source.ticksPerQuarter = ppq;
    source.valid = true;
    return source;
}

// Four quarter notes in the bar.
void addBar (std::vector<NoteEvent>& notes, int barIndex, std::array<int, 4> pitches)
{
    for (int k = 0; k < 4; ++k)
        notes.push_back (note (pitches[(size_t) k], barIndex * bar + k * ppq, ppq));
}

// Builds a motif by hand with the totals that follow from it. Three intervals and two occurrences
// give 4 notes, a score of 2 * 4 = 8 and a repeat score of 4 * (2 - 1) = 4. Nothing checks the
// intervals against the notes behind the indices, so a test may combine them freely.
Motif motifOver (std::vector<int> intervals, std::vector<int> gaps, std::vector<std::vector<int>> occurrences)
{
    Motif m;
    m.intervals = std::move (intervals);
    m.gaps = std::move (gaps);
    m.noteCount = (int) m.intervals.size() + 1;
    for (auto& indices : occurrences)
    {
        MotifOccurrence o;
        o.noteCount = m.noteCount;
        // The search leaves startIndex at -1 as well, so only noteIndices says where an occurrence
        // lies.
        o.startIndex = -1;
        o.noteIndices = std::move (indices);
        m.occurrences.push_back (std::move (o));
    }
    m.occurrenceCount = (int) m.occurrences.size();
    m.score = m.occurrenceCount * m.noteCount;
    m.repeatScore = m.noteCount * (m.occurrenceCount - 1);
    return m;
}

//==============================================================================
TEST (HookSearchOptions, KnobValuesBecomeIntervalsAndTheToleranceAGrid)
{
    struct Case { HookSearchSettings settings; int minIntervals, maxIntervals, occurrences; };
    // The settings are given as shortest length, longest length, tolerance and least number of
    // repeats. Lengths count notes while the options count intervals, one fewer: 3 to 8 notes
    // become 2 to 7 intervals.
    const Case cases[] { { { 3, 8, 2, 2 }, 2, 7, 2 }, { { 2, 6, 0, 4 }, 1, 5, 4 }, { { 6, 6, 3, 3 }, 5, 5, 3 } };
    for (const auto& c : cases)
    {
        const auto options = makeHookSearchOptions (c.settings);
        EXPECT_EQ (options.minLength, c.minIntervals);
        EXPECT_EQ (options.maxLength, c.maxIntervals);
        EXPECT_EQ (options.minOccurrences, c.occurrences);
        EXPECT_TRUE (options.topLineOnly);
        EXPECT_TRUE (options.rankByRepeats);
        EXPECT_EQ (options.maxResults, 8);
    }

    // Exact, 1/32, 1/16, 1/8 of the file's own resolution (whole ticks).
    const int grid480[] { 0, 60, 120, 240 }, grid100[] { 0, 12, 25, 50 };
    for (int tolerance = 0; tolerance < 4; ++tolerance)
    {
        EXPECT_EQ (withResolution ({}, tolerance, 480).rhythmQuantum, grid480[tolerance]);
        EXPECT_EQ (withResolution ({}, tolerance, 100).rhythmQuantum, grid100[tolerance]);
        EXPECT_EQ (withResolution ({}, tolerance, 100).ticksPerQuarter, 100);
    }
}

TEST (HookMotifs, TheSearchSeesTheFirst8000NotesOnlyAndSaysSo)
{
    const int scale[] { 60, 62, 64, 65, 67, 69, 71 };
    // The limit itself and one note more: only the second list may be cut and logged.
    for (const int total : { 8000, 8001 })
    {
        std::vector<NoteEvent> notes;
        // The scale starts over every seven notes at an even spacing, so repeats are certain
        // however long the list is.
        for (int i = 0; i < total; ++i)
            notes.push_back (note (scale[i % 7], i * 240, 200));
        corvane::test::ScopedLogCapture log;
        std::vector<double> ratios;
        const auto motifs = searchHookMotifs (notes, withResolution (makeHookSearchOptions ({}), 2, ppq), ratios);

        EXPECT_EQ (log.count ("[Hooks] large file: limiting extraction to first 8000 of 8001 notes"), total == 8001 ? 1 : 0);
        // The shorter text is counted too, so a second message about the same file with other
        // numbers would fail here.
        EXPECT_EQ (log.count ("[Hooks] large file"), total == 8001 ? 1 : 0);
        ASSERT_FALSE (motifs.empty());
        // Ratios are handed back beside the motifs, one for each, because the choice of cards
        // later reads both lists by the same index.
        EXPECT_EQ (ratios.size(), motifs.size());
        int highest = 0;
        for (const auto& m : motifs)
            for (const auto& o : m.occurrences)
            {
                EXPECT_EQ (o.startIndex, -1);
                for (const int index : o.noteIndices)
                    highest = std::max (highest, index);
            }
        // Indices start at 0, so the last note the search may use is 7999. An index of 8000 would
        // name the note that was cut off.
        EXPECT_LT (highest, 8000);
    }
}

TEST (HookMotifs, OccurrencesPointIntoTheWholeListChannelByChannel)
{
    // The same figure on channel 2 and, interleaved, a different one on
    // channel 0: channel 0's motifs come first and every index names a note
    // of the motif's own channel.
    std::vector<NoteEvent> notes;
    const int a[] { 60, 64, 67, 64 }, b[] { 50, 52, 50, 47 };
    for (int rep = 0; rep < 4; ++rep)
        for (int k = 0; k < 4; ++k)
        {
            notes.push_back (note (b[k], rep * bar + k * 480 + 120, 200, 2));
            notes.push_back (note (a[k], rep * bar + k * 480, 200, 0));
        }
    // After sorting, the two channels alternate: channel 0 holds the even indices and channel 2
    // the odd ones. An index counted within one channel would therefore soon name a note of the
    // other.
    const auto source = sourceOf (notes);
    std::vector<double> ratios;
    const auto motifs = searchHookMotifs (source.notes, withResolution (makeHookSearchOptions ({}), 2, ppq), ratios);
    ASSERT_GE (motifs.size(), 2u);

    // A closing panel's raised flag ends the search before the next channel.
    const std::atomic<bool> cancelled { true };
    std::vector<double> cancelledRatios;
    EXPECT_TRUE (searchHookMotifs (source.notes, withResolution (makeHookSearchOptions ({}), 2, ppq), cancelledRatios,
                                   &cancelled).empty());

    int lastChannel = -1;
    for (const auto& m : motifs)
    {
        const int channel = source.notes[(size_t) m.occurrences.front().noteIndices.front()].channel;
        // Channels may repeat from one motif to the next but never go back, which is how the
        // channel by channel order shows in the result.
        EXPECT_GE (channel, lastChannel);
        lastChannel = channel;
        for (const auto& o : m.occurrences)
            for (const int index : o.noteIndices)
                EXPECT_EQ (source.notes[(size_t) index].channel, channel);
    }
    EXPECT_EQ (lastChannel, 2);
}

TEST (HookMotifs, SimilarityComparesShapeRhythmAndIntervalClasses)
{
    // Two motifs match when they have the same length, enough intervals of the same class and gaps
    // that are close enough. Four equal classes of five are enough, two of three are not. Without
    // a grid the gaps may differ by a sixteenth of ppq, 480 / 16 = 30 ticks, and with a grid of
    // 120 a difference of 100 still passes.
    struct Case { std::vector<int> aIntervals, aGaps, bIntervals, bGaps; int quantize; bool similar; };
    const Case cases[] {
        { { 2, 3, -1, 7 }, { 240, 240, 240, 240 }, { 1, 5, -2, 9 }, { 240, 240, 240, 240 }, 0, true },   // same classes
        { { 2, 3, -1, 7, 2 }, { 240, 240, 240, 240, 240 }, { 2, 3, -1, 7, -2 }, { 240, 240, 240, 240, 240 }, 0, true }, // 4 of 5
        { { 2, 3, -1 }, { 240, 240, 240 }, { 2, 3, 1 }, { 240, 240, 240 }, 0, false },                   // 2 of 3
        { { 2, 3 }, { 240, 240 }, { 2, 3 }, { 270, 240 }, 0, true },                                     // 30 <= 480 / 16
        { { 2, 3 }, { 240, 240 }, { 2, 3 }, { 271, 240 }, 0, false },
        { { 2, 3 }, { 240, 240 }, { 2, 3 }, { 340, 240 }, 120, true },                                   // within the grid
        { { 2, 3 }, { 240, 240 }, { 2, 3, 4 }, { 240, 240, 240 }, 0, false },                            // other length
        { { 0 }, { 240 }, { 0 }, { 240 }, 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isSimilarMotif (motifOver (c.aIntervals, c.aGaps, {}), motifOver (c.bIntervals, c.bGaps, {}), ppq,
                                   c.quantize),
                   c.similar)
            << c.bIntervals.size() << " " << c.bGaps[0];

    // The class keeps the direction of the interval and drops its exact size: -5 and 3 are both of
    // size 2 but point opposite ways, so they do not match.
    const std::pair<int, int> classes[] { { 0, 0 }, { 1, 1 }, { -2, -1 }, { 3, 2 }, { -5, -2 }, { 6, 3 }, { -12, -3 } };
    for (const auto& [semitones, cls] : classes)
        EXPECT_EQ (intervalClass (semitones), cls) << semitones;
}

TEST (HookMotifs, CardsAreRankedByRatioThenScoreAndSkipSimilarOrCoveredOnes)
{
    // Notes 0-39 on one channel, a quarter apart; each motif gets its own notes.
    std::vector<NoteEvent> notes;
    const int pitches[] { 60, 62, 64, 60, 67, 72, 55, 64, 60, 59 };
    for (int i = 0; i < 40; ++i)
        notes.push_back (note (pitches[i % 10] + (i / 10), i * ppq));
    const auto source = sourceOf (notes);

    const auto plain = motifOver ({ 0, 0, 2 }, { 480, 480, 480 }, { { 0, 1, 2, 3 }, { 4, 5, 6, 7 } });
    const auto catchy = motifOver ({ 2, 2, -4 }, { 480, 240, 240 }, { { 8, 9, 10, 11 }, { 12, 13, 14, 15 } });
    const auto mirror = motifOver ({ 0, 0, -2 }, { 480, 480, 480 }, { { 16, 17, 18, 19 }, { 20, 21, 22, 23 } });
    const auto pitchesOf = [&] (const Motif& m)
    {
        std::vector<std::int32_t> p;
        for (const int i : m.occurrences.front().noteIndices)
            p.push_back (source.notes[(size_t) i].note);
        return p;
    };
    // The score takes the shape from the motif and the pitches from its first occurrence, so the
    // expected values are computed here and not written down as numbers.
    const auto scoreOf = [&] (const Motif& m)
    { return hookScorePercent (m.intervals, m.gaps, m.occurrenceCount, pitchesOf (m), source); };
    // These two conditions carry the ordering checks below: one motif must really score higher,
    // and two must really tie.
    ASSERT_GT (scoreOf (catchy), scoreOf (plain));
    ASSERT_EQ (scoreOf (mirror), scoreOf (plain));

    {
        // Equal ratios: the higher score first, an equal score keeps the search order.
        HookExtractionResult result;
        // Handed over as plain, catchy, mirror. Catchy moves to the front by its score, while
        // plain stays before mirror because the two tie.
        chooseHookMotifs (source, { plain, catchy, mirror }, { 0.5, 0.5, 0.5 }, 0, result);
        ASSERT_EQ (result.motifs.size(), 3u);
        EXPECT_EQ (result.motifs[0].intervals, catchy.intervals);
        EXPECT_EQ (result.motifs[1].intervals, plain.intervals);
        EXPECT_EQ (result.motifs[2].intervals, mirror.intervals);
        EXPECT_EQ (result.motifScores, (std::vector<std::int32_t> { scoreOf (catchy), scoreOf (plain), scoreOf (mirror) }));
    }
    {
        // A higher ratio wins over a higher score.
        HookExtractionResult result;
        chooseHookMotifs (source, { plain, catchy }, { 0.6, 0.5 }, 0, result);
        ASSERT_EQ (result.motifs.size(), 2u);
        EXPECT_EQ (result.motifs[0].intervals, plain.intervals);
    }
    {
        // A look-alike of a chosen motif and one half covered by chosen notes
        // are skipped; one covered less than half is taken.
        const auto lookAlike = motifOver ({ 1, 2, -5 }, { 480, 250, 240 }, { { 24, 25, 26, 27 }, { 28, 29, 30, 31 } });
        // Notes 8, 9, 10 and 11 belong to catchy, 4 of the 8 it has, and exactly half is already
        // too much.
        const auto halfCovered = motifOver ({ 5, -7, 3 }, { 480, 480, 480 }, { { 8, 9, 10, 32 }, { 11, 33, 34, 35 } });
        // Only note 8 is taken, 1 of 8. It also shares 32 to 35 with the skipped motif, so if a
        // skipped motif kept its notes, 5 of 8 would be covered and this one would be lost as
        // well.
        const auto lightlyCovered = motifOver ({ 7, -7, 3 }, { 480, 480, 960 }, { { 8, 32, 33, 34 }, { 35, 36, 37, 38 } });
        HookExtractionResult result;
        chooseHookMotifs (source, { catchy, lookAlike, halfCovered, lightlyCovered }, { 0.9, 0.8, 0.7, 0.6 }, 0, result);
        ASSERT_EQ (result.motifs.size(), 2u);
        EXPECT_EQ (result.motifs[1].intervals, lightlyCovered.intervals);
    }
    {
        // Never more than four.
        std::vector<Motif> many;
        for (int k = 0; k < 6; ++k)
            many.push_back (motifOver ({ k + 1, -(k + 2) * 2, 1 }, { 480, 480 + 100 * k, 480 },
                                       { { 4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3 } }));
        HookExtractionResult result;
        chooseHookMotifs (source, many, std::vector<double> (6, 0.1), 0, result);
        EXPECT_EQ (result.motifs.size(), 4u);
    }
}

TEST (HookGem, OnlyAnUntouchedPhraseOfFourToEightTopNotes)
{
    // Phrases are cut at rests of a beat: 3, 5 and 9 notes (each in one bar
    // or less), with a chord under the first note of the 5-note phrase.
    std::vector<NoteEvent> notes;
    // Notes start 120 ticks apart and last 100, so the rests inside a phrase stay far below a
    // beat.
    const auto phrase = [&] (int start, int count)
    {
        for (int k = 0; k < count; ++k)
            notes.push_back (note (60 + (k * 5) % 12, start + k * 120, 100));
    };
    phrase (0, 3);
    phrase (2 * bar, 5);
    // The low note starts together with the 60 and sorts before it. A search that simply took the
    // first note at each tick would pick the 40.
    notes.push_back (note (40, 2 * bar, 100));
    phrase (4 * bar, 9);
    const auto source = sourceOf (notes);
    // Finds a note in the sorted list by pitch and start tick, or gives -1 when there is none.
    const auto indexOf = [&] (int pitch, int start)
    {
        for (size_t i = 0; i < source.notes.size(); ++i)
            if (source.notes[i].note == pitch && source.notes[i].startTick == start)
                return (int) i;
        return -1;
    };

    HookExtractionResult free;
    findHiddenGem (source, free);
    ASSERT_TRUE (free.hasGem);
    // The phrase has six notes with the chord, but only the five on top count. The phrases of 3
    // and 9 notes fall outside the range of four to eight.
    EXPECT_EQ (free.gemNotes.size(), 5u);
    EXPECT_EQ (free.gemStartTick, 2 * bar);
    EXPECT_EQ (free.gemNotes.front(), indexOf (60, 2 * bar)) << "the top note of the chord";
    EXPECT_GE (free.gemScore, 0);

    // One of its notes in a chosen motif and no phrase qualifies.
    HookExtractionResult touched;
    // The second and third notes of the phrase, 65 and 70, are enough to rule the whole phrase
    // out, and the other two phrases have the wrong length.
    touched.motifs.push_back (motifOver ({ 5 }, { 120 }, { { indexOf (65, 2 * bar + 120), indexOf (70, 2 * bar + 240) } }));
    findHiddenGem (source, touched);
    EXPECT_FALSE (touched.hasGem);
    EXPECT_EQ (touched.gemScore, -1);
}

TEST (HookLoop, SectionsOfFourThenTwoMustRepeatTheOpening)
{
    const std::array<int, 4> p0 { 60, 62, 64, 65 }, p1 { 67, 69, 71, 61 }, p2 { 63, 66, 68, 70 }, p3 { 60, 64, 67, 71 };
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 4>> bars;   // {0,0,0,0}: an empty bar
        bool loop;
        // Length of the section in bars, how often it occurs, and how well the sections match. All
        // three are 0 without a loop.
        int bars_, repeats, percent;
    };
    // Differs from p3 in its last note only, so the halves in the first case match closely but not
    // fully.
    const std::array<int, 4> empty { 0, 0, 0, 0 }, p3changed { 60, 64, 67, 50 };
    // Four sections are preferred when both divisions work: p0 p1 four times gives 2 bars and 4
    // repeats, not 4 bars and 2. Six bars cannot be cut into four whole sections, so only the
    // halves of three bars remain. In the first case one changed note of sixteen leaves 88
    // percent, less than the 94 that 15 of 16 would round to.
    const Case cases[] {
        { "halves match, quarters do not", { p0, p1, p2, p3, p0, p1, p2, p3changed }, true, 4, 2, 88 },
        { "quarters match (halves too)", { p0, p1, p0, p1, p0, p1, p0, p1 }, true, 2, 4, 100 },
        { "six bars: two sections only", { p0, p1, p2, p0, p1, p2 }, true, 3, 2, 100 },
        { "one bar", { p0 }, false, 0, 0, 0 },
        { "first section empty", { empty, empty, empty, empty, p0, p1, p0, p1 }, false, 0, 0, 0 },
        { "nothing repeats", { p0, p1, p2, p3, p3, p2, p1, p0 }, false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        std::vector<NoteEvent> notes;
        // An empty bar adds no notes but still counts, so the bars after it keep their place in
        // the file.
        for (size_t b = 0; b < c.bars.size(); ++b)
            if (c.bars[b] != empty)
                addBar (notes, (int) b, c.bars[b]);
        HookExtractionResult result;
        findLoopSuggestion (sourceOf (notes), result);
        EXPECT_EQ (result.hasLoop, c.loop) << c.name;
        EXPECT_EQ (result.loopBars, c.bars_) << c.name;
        EXPECT_EQ (result.loopRepeats, c.repeats) << c.name;
        EXPECT_EQ (result.loopPercent, c.percent) << c.name;
        EXPECT_EQ (result.loopLengthTicks, c.bars_ * bar) << c.name;
    }
}

TEST (HookNotes, PicturesStartAtTheirTicksAndLoopNotesEndAtTheLoop)
{
    // The first note is out of range in three ways: its pitch, its channel and its length of zero.
    // Each value is brought back to the nearest one allowed.
    const auto source = sourceOf ({ note (200, 0, 0, 20), note (60, 480, 960), note (64, 1800, 480) });
    const auto pattern = buildHookNotePattern (source.notes, ppq, 3.0);
    ASSERT_EQ (pattern.notes.size(), 3u);
    EXPECT_EQ (pattern.notes[0].noteNumber, 127);
    EXPECT_EQ (pattern.notes[0].track, 15);
    EXPECT_DOUBLE_EQ (pattern.notes[0].lengthBeats, 1.0 / ppq);   // never 0 long
    EXPECT_EQ (pattern.lowestNote, 60);
    EXPECT_EQ (pattern.highestNote, 127);
    // The picture ends with the last note: 1800 + 480 = 2280 ticks, or 4.75 beats.
    EXPECT_DOUBLE_EQ (pattern.lengthBeats, 2280.0 / ppq);
    EXPECT_DOUBLE_EQ (pattern.beatsPerBar, 3.0);
    EXPECT_TRUE (buildHookNotePattern ({}, ppq, 3.0).notes.empty());
    // A resolution of 0 cannot be turned into beats, so no note is read: the lowest note would
    // otherwise be 60.
    EXPECT_EQ (buildHookNotePattern (source.notes, 0, 4.0).lowestNote, 127);

    // The note that starts exactly at tick 1800 is left out, since the end of the loop does not
    // belong to it.
    const auto cut = notesBeforeTick (source, 1800);
    ASSERT_EQ (cut.size(), 2u);
    EXPECT_EQ (cut[0].durationTicks, 1);    // a zero-length note stays one tick long
    EXPECT_EQ (cut[1].durationTicks, 960);
    // Here the cut falls inside the second note, which starts at 480 and keeps 1000 - 480 = 520 of
    // its 960 ticks.
    EXPECT_EQ (notesBeforeTick (source, 1000)[1].durationTicks, 520);
}

//==============================================================================
// A 12-bar file at 90 BPM in 4/4: a five-note figure opens bars 1, 5 and 9,
// the other bars hold one note each, and a kick on channel 10 plays on every
// bar line.
juce::File writeFigureFile (const juce::File& folder)
{
    juce::MidiMessageSequence track;
    // A tempo event holds microseconds per quarter note, so 90 BPM is written as 60,000,000 / 90,
    // about 666,667.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / 90.0)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    const int figure[] { 60, 64, 67, 65, 62 };
    // The zeros stand at the bars that hold the figure and are never played.
    const int filler[] { 0, 50, 57, 47, 0, 53, 45, 58, 0, 49, 55, 44 };
    for (int b = 0; b < 12; ++b)
    {
        const double start = b * bar;
        if (b % 4 == 0)
            for (int k = 0; k < 5; ++k)
            {
                track.addEvent (juce::MidiMessage::noteOn (1, figure[k], (juce::uint8) 100), start + k * 240);
                track.addEvent (juce::MidiMessage::noteOff (1, figure[k]), start + k * 240 + 200);
            }
        else
        {
            track.addEvent (juce::MidiMessage::noteOn (1, filler[b], (juce::uint8) 90), start);
            track.addEvent (juce::MidiMessage::noteOff (1, filler[b]), start + 400);
        }
        track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 110), start);
        track.addEvent (juce::MidiMessage::noteOff (10, 36), start + 100);
    }
    track.updateMatchedPairs();
    const auto file = folder.getChildFile ("Figure.mid");
    EXPECT_TRUE (corvane::test::writeTrackFile (file, track));
    return file;
}

// A folder with a name not yet in use, created with the object and deleted with all it holds when
// the test ends, also after a failed assertion.
struct ScratchFolder
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("hook_extraction_test")
                            .getNonexistentSibling();
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};

TEST (HookExtractionJob, AFileReadsItsMelodicNotesAndFindsItsFigure)
{
    const ScratchFolder scratch;
    const auto file = writeFigureFile (scratch.folder);

    const auto source = readHookSource (file);
    ASSERT_TRUE (source.valid);
    EXPECT_EQ (source.ticksPerQuarter, ppq);
    EXPECT_NEAR (source.tempoBpm, 90.0, 0.01);
    EXPECT_DOUBLE_EQ (source.beatsPerBar, 4.0);
    // The file's 12 drum notes stay out of the search.
    EXPECT_EQ (source.notes.size(), 5u * 3 + 9);
    EXPECT_EQ (std::count_if (source.notes.begin(), source.notes.end(), [] (const NoteEvent& n) { return n.channel == 9; }), 0);
    EXPECT_TRUE (std::is_sorted (source.notes.begin(), source.notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
                                 { return a.startTick != b.startTick ? a.startTick < b.startTick : a.note < b.note; }));

    corvane::test::ScopedLogCapture log;
    const std::atomic<bool> cancel { false };
    // No cached notes and no reader are passed in, so the job has to read the file from disk
    // itself.
    const auto result = runHookExtraction ({ file.getFullPathName(), nullptr, {}, {} }, cancel);
    ASSERT_TRUE (result.has_value());
    ASSERT_EQ (result->motifs.size(), 1u);
    EXPECT_EQ (motifCardSubtitle (result->motifs[0], result->source->ticksPerBar()),
               juce::String::fromUTF8 ("5 notes \xc2\xb7 3\xc3\x97 \xc2\xb7 Bars 1,5,9"));
    EXPECT_TRUE (log.contains ("[Hooks] cards=1 channels=[0]"));
    // The figure is the only phrase long enough, and as a chosen motif it cannot be the gem too.
    EXPECT_FALSE (result->hasGem) << "every phrase is a motif or shorter than four notes";
    EXPECT_FALSE (result->hasLoop);
}

TEST (HookExtractionJob, AnUnreadableFileGivesAnInvalidSourceAndNothingElse)
{
    const juce::TemporaryFile broken (".mid");
    broken.getFile().replaceWithText ("not a MIDI file");
    const std::atomic<bool> cancel { false };
    const auto result = runHookExtraction ({ broken.getFile().getFullPathName(), nullptr, {}, {} }, cancel);
    // A file that cannot be read still counts as a finished search: the caller gets a result whose
    // source is invalid. An empty optional is kept for a cancelled search.
    ASSERT_TRUE (result.has_value());
    ASSERT_NE (result->source, nullptr);
    EXPECT_FALSE (result->source->valid);
    EXPECT_TRUE (result->motifs.empty());
    EXPECT_FALSE (result->hasGem || result->hasLoop);
}

TEST (HookExtractionJob, ASearchGivenUpWhileItReadsReturnsNothing)
{
    std::vector<NoteEvent> notes;
    for (int rep = 0; rep < 4; ++rep)
        addBar (notes, rep, { 60, 64, 67, 72 });
    const auto source = sourceOf (notes);

    std::atomic<bool> cancel { false };
    HookExtractionRequest request;
    // The path does not have to exist, because the reader below replaces the access to the disk.
    request.path = "/nowhere/song.mid";
    request.readSource = [&] (const juce::File&, const std::atomic<bool>&) { return source; };
    // The same request without a cancel finds motifs, which shows that the empty answer further
    // down comes from the flag and not from the notes.
    const auto full = runHookExtraction (request, cancel);
    ASSERT_TRUE (full.has_value());
    EXPECT_FALSE (full->motifs.empty());

    // The flag goes up while the file is read: no motif pass runs.
    request.readSource = [&] (const juce::File&, const std::atomic<bool>&)
    {
        // Raised inside the reader, after the job has begun but before any notes are handed over.
        // The job has to look at the flag again once the read returns.
        cancel.store (true);
        return source;
    };
    EXPECT_FALSE (runHookExtraction (request, cancel).has_value());

    // A cached source is searched without reading.
    cancel.store (false);
    request.readSource = [] (const juce::File&, const std::atomic<bool>&) -> HookSourceData
    {
        ADD_FAILURE() << "the cached notes should have been used";
        return {};
    };
    request.cachedSource = std::make_shared<const HookSourceData> (source);
    const auto cached = runHookExtraction (request, cancel);
    ASSERT_TRUE (cached.has_value());
    // Compares the pointers, not the notes: the cached source is passed on and not copied.
    EXPECT_EQ (cached->source, request.cachedSource);
}
} // namespace hook_extraction_test
