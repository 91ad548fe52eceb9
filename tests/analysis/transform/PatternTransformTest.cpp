#include "analysis/MidiTestFiles.h"

#include "analysis/read/NoteOverview.h"
#include "analysis/transform/PatternTransform.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
struct PlainNote
{
    double start, length;
    int note, velocity, track;
    bool operator== (const PlainNote& o) const
    {
        return std::abs (start - o.start) < 1e-6 && std::abs (length - o.length) < 1e-6
            && note == o.note && velocity == o.velocity && track == o.track;
    }
};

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
    applyTransformChain (transformed, shiftAndQuantise(), 960);
    const auto expectedFile = writeMidi (folder, "out.mid", fileOf ({ transformed }, 960), 0);

    const auto source = loadNoteOverview (original);
    ASSERT_EQ (source.notes.size(), 4u);
    const auto result = applyTransformChainToPattern (source, [] (int) { return shiftAndQuantise(); });

    EXPECT_EQ (sortedNotesOf (result), sortedNotesOf (loadNoteOverview (expectedFile)));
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
