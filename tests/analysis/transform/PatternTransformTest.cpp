/*
 * Checks that a transform chain applied to a drawn note pattern, measured in beats, gives the same
 * notes as the chain applied to the MIDI events themselves. The first test runs both paths and
 * compares them; the others build small patterns to pin down which groups change, how the result
 * is ordered and when channel 10 moves. applyTransformChainToPattern asks a callback for the chain
 * of each group, and a note's group is its track number. That is why several tests overwrite the
 * track field before they apply a chain.
 */
#include "analysis/MidiTestFiles.h"
#include "analysis/NoteSequences.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/transform/PatternTransform.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane::test;

namespace
{
struct PlainNote
{
    double start, length;
    int note, velocity, track;
    // The tolerance absorbs rounding in the conversion from ticks to beats. One tick at 960 per
    // beat is about 0.001 beats, so a note that is off by a single tick still fails.
    bool operator== (const PlainNote& o) const
    {
        return std::abs (start - o.start) < 1e-6 && std::abs (length - o.length) < 1e-6
            && note == o.note && velocity == o.velocity && track == o.track;
    }
};

// Sorted by start, then track, then note, so that two patterns compare by content and not by the
// order they store their notes in.
std::vector<PlainNote> sortedNotesOf (const NotePattern& p)
{
    std::vector<PlainNote> v;
    for (const auto& n : p.notes)
        v.push_back ({ n.startBeat, n.lengthBeats, n.noteNumber, n.velocity, n.track });
    std::sort (v.begin(), v.end(), [] (const auto& a, const auto& b)
               { return std::tie (a.start, a.track, a.note) < std::tie (b.start, b.track, b.note); });
    return v;
}

// Off-grid notes on two channels in one track, at 960 ticks per beat.
juce::MidiMessageSequence twoChannelSource()
{
    return sequenceOf ({ { 60, 130, 800, 90, 1 }, { 64, 1010, 400, 70, 1 },
                         { 40, 0, 1900, 100, 2 }, { 43, 1975, 900, 110, 2 } });
}

TransformChain shiftAndQuantise()
{
    TransformChain chain;
    chain.semitones = 5;
    chain.groove.enabled = true;
    chain.groove.quantize = 100;
    return chain;
}
} // namespace

TEST (PatternTransform, equalsTheNotesOfTheFileTransformedAt960Ticks)
{
    const auto folder = freshFolder();
    const auto original = writeMidi (folder, "src.mid", fileOf ({ twoChannelSource() }, 960), 0);

    auto transformed = twoChannelSource();
    // The chain runs at the resolution the file is then written with, so the transformed ticks
    // reach the file without rescaling.
    applyTransformChain (transformed, shiftAndQuantise(), 960);
    const auto expectedFile = writeMidi (folder, "out.mid", fileOf ({ transformed }, 960), 0);

    const auto source = loadNoteOverview (original);
    // Stops the test if nothing was loaded, since two empty patterns would compare equal below.
    ASSERT_EQ (source.notes.size(), 4u);
    const auto result = applyTransformChainToPattern (source, [] (int) { return shiftAndQuantise(); });

    EXPECT_EQ (sortedNotesOf (result), sortedNotesOf (loadNoteOverview (expectedFile)));
    // The lowest and highest notes, 40 and 64, each moved up by 5.
    EXPECT_EQ (result.lowestNote, 45);
    EXPECT_EQ (result.highestNote, 69);
    EXPECT_EQ (result.lengthBeats, source.lengthBeats);
    EXPECT_EQ (result.beatsPerBar, source.beatsPerBar);
}

TEST (PatternTransform, onlyGroupsWithASwitchedOnStepChangeAndTheResultIsSortedStably)
{
    NotePattern source;
    source.beatsPerBar = 3.0;
    source.lengthBeats = 4.0;
    // Given out of start order; the two notes at beat 1 must keep their order.
    source.notes = { { 2.0, 1.0, 50, 80, 1 }, { 1.0, 1.0, 72, 80, 0 }, { 1.0, 1.0, 48, 80, 1 }, { 0.0, 1.0, 60, 80, 0 } };
    source.lowestNote = 0;   // stale on purpose: the result recomputes both
    source.highestNote = 127;

    const auto result = applyTransformChainToPattern (source, [] (int group)
    {
        TransformChain chain;
        if (group == 0)
            chain.semitones = 12;
        return chain;
    });

    std::vector<std::pair<double, int>> got;
    for (const auto& n : result.notes)
        got.push_back ({ n.startBeat, n.noteNumber });
    // Group 0 rises by 12 (60 to 72, 72 to 84) while group 1 gets a chain without a step and keeps
    // 48 and 50. At beat 1 the 84 stays ahead of the 48 as it was given; sorting by pitch as well
    // would swap them.
    const std::vector<std::pair<double, int>> expected { { 0.0, 72 }, { 1.0, 84 }, { 1.0, 48 }, { 2.0, 50 } };
    EXPECT_EQ (got, expected);
    EXPECT_EQ (result.lowestNote, 48);
    EXPECT_EQ (result.highestNote, 84);
    EXPECT_EQ (result.beatsPerBar, 3.0);
}

TEST (PatternTransform, aSwitchedOnStepCountsEvenWhenItWouldChangeNothing)
{
    TransformChain chain;
    EXPECT_FALSE (anyTransformStepSwitchedOn (chain));
    chain.chordFit.enabled = true;   // no chord data: isActive() says no
    EXPECT_FALSE (chain.isActive());
    EXPECT_TRUE (anyTransformStepSwitchedOn (chain));
}

// Whether drums move is decided for the whole picture, not for a group: group 3 below holds
// channel 10 alone, yet its 38 must stay because group 0 has a pitched note.
TEST (PatternTransform, channel10NotesKeepTheirPitchWhateverGroupTheyAreDrawnIn)
{
    // A split's source picture: the rest of the file, drums with a keys part,
    // as group 0; a drum part of By Channels as group 3. A part's card: the
    // part file read from disk, its drums on the file's second track.
    auto rest = buildNoteOverview (sequenceOf ({ { 60, 0, 480 }, { 36, 0, 240, 100, 10 }, { 42, 480, 240, 100, 10 } }), 960);
    for (auto& note : rest.notes)
        note.track = 0;
    auto drumPart = buildNoteOverview (sequenceOf ({ { 38, 960, 240, 100, 10 } }), 960);
    for (auto& note : drumPart.notes)
        note.track = 3;
    rest.notes.insert (rest.notes.end(), drumPart.notes.begin(), drumPart.notes.end());

    const auto folder = freshFolder();
    const auto card = loadNoteOverview (writeMidi (folder, "part.mid",
                                                   fileOf ({ sequenceOf ({ { 64, 0, 480 } }),
                                                             sequenceOf ({ { 36, 0, 240, 100, 10 } }) }, 960)));
    ASSERT_EQ (card.notes.size(), 2u);

    TransformChain keyShift;
    keyShift.keyShift = transposeKeyShift (0, 2);
    TransformChain octave;
    octave.semitones = 12;
    // Naming std::pair turns both labels into plain char pointers, so the two elements have one
    // type although the texts differ in length.
    for (const auto& [what, chain] : { std::pair { "key shift", keyShift }, std::pair { "octave", octave } })
    {
        const auto expectedShift = chain.semitones != 0 ? 12 : 2;
        // The element type is written out because &rest and &card differ in constness and could
        // not be deduced as one list type.
        for (const NotePattern* source : std::initializer_list<const NotePattern*> { &rest, &card })
        {
            const auto result = applyTransformChainToPattern (*source, [&chain] (int) { return chain; });
            ASSERT_EQ (result.notes.size(), source->notes.size()) << what;
            // Multisets ignore order but count repeats, so a lost or doubled note shows.
            std::multiset<int> drums, pitched, expectedDrums, expectedPitched;
            for (const auto& note : result.notes)
                (note.channel == 10 ? drums : pitched).insert (note.noteNumber);
            for (const auto& note : source->notes)
                if (note.channel == 10)
                    expectedDrums.insert (note.noteNumber);
                else
                    expectedPitched.insert (note.noteNumber + expectedShift);
            EXPECT_EQ (drums, expectedDrums) << what << ": a kick stays a kick";
            EXPECT_EQ (pitched, expectedPitched) << what;
        }
    }
}


TEST (PatternTransform, aPictureOfDrumsAloneMovesWithTheShiftInEveryGroup)
{
    // A drum file split by notes: each group alone is all channel 10, and so
    // is the whole file, which the user's octave moves.
    auto kit = buildNoteOverview (sequenceOf ({ { 36, 0, 240, 100, 10 }, { 42, 480, 240, 100, 10 } }), 960);
    // Puts the two hits into different groups, so each group as well as the whole picture is drums
    // alone.
    kit.notes[1].track = 1;
    TransformChain octave;
    octave.semitones = 12;
    std::multiset<int> notes;
    for (const auto& note : applyTransformChainToPattern (kit, [&octave] (int) { return octave; }).notes)
        notes.insert (note.noteNumber);
    EXPECT_EQ (notes, (std::multiset<int> { 48, 54 }));

    // A chain that says it for the file wins over the picture.
    octave.transposeDrumsSet = true;
    notes.clear();
    for (const auto& note : applyTransformChainToPattern (kit, [&octave] (int) { return octave; }).notes)
        notes.insert (note.noteNumber);
    // transposeDrums keeps its default here, and with transposeDrumsSet on that answer replaces
    // the one drawn from the notes: 36 and 42 stay.
    EXPECT_EQ (notes, (std::multiset<int> { 36, 42 }));
}
