#include "tools/variations/DrumNoteAnalysis.h"

#include <gtest/gtest.h>

namespace DrumGridTest
{
juce::MidiMessageSequence hitsOf (std::initializer_list<std::pair<int, double>> noteAndTime)
{
    juce::MidiMessageSequence s;
    for (const auto& [note, time] : noteAndTime)
        s.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100).withTimeStamp (time));
    s.sort();
    return s;
}

TEST (DrumGrid, KickOnEveryBeatOfFourBarsScoresItsRhythm)
{
    juce::MidiMessageSequence s;
    for (int beat = 0; beat < 16; ++beat)
        s.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100).withTimeStamp (beat * 480.0));

    const auto grid = buildDrumGrid (s, 480);
    EXPECT_EQ (grid.kickNotes, std::vector<int> { 36 });
    EXPECT_TRUE (grid.snareNotes.empty() && grid.hatNotes.empty() && grid.percussionNotes.empty()
                 && grid.unassignedNotes.empty());
    // 0.15 x a quarter of the hits on downbeats + 0.10 x every bar + 0.75 for the kick set.
    EXPECT_NEAR (grid.kickConfidence, 0.8875f, 1e-6f);
    EXPECT_EQ (grid.snareConfidence, 0.0f);
}

TEST (DrumGrid, EmptySequenceGivesEmptyLanes)
{
    const auto grid = buildDrumGrid ({}, 0);
    EXPECT_TRUE (grid.kickNotes.empty() && grid.snareNotes.empty() && grid.hatNotes.empty()
                 && grid.percussionNotes.empty() && grid.unassignedNotes.empty());
    EXPECT_EQ (grid.kickConfidence + grid.snareConfidence + grid.hatConfidence + grid.percussionConfidence, 0.0f);
}

TEST (DrumGrid, NoteSetsDecideAndEveryNoteLandsInOneAscendingList)
{
    const auto grid = buildDrumGrid (hitsOf ({ { 81, 0 }, { 42, 0 }, { 22, 120 }, { 38, 480 }, { 35, 0 }, { 36, 960 },
                                               { 49, 0 }, { 27, 240 }, { 90, 360 }, { 40, 1440 }, { 70, 60 } }),
                                     480);
    EXPECT_EQ (grid.kickNotes, (std::vector<int> { 35, 36 }));
    EXPECT_EQ (grid.snareNotes, (std::vector<int> { 38, 40 }));
    EXPECT_EQ (grid.hatNotes, (std::vector<int> { 22, 42, 70 }));
    EXPECT_EQ (grid.percussionNotes, (std::vector<int> { 49, 81 }));
    EXPECT_EQ (grid.unassignedNotes, (std::vector<int> { 27, 90 }));
    EXPECT_GE (grid.hatConfidence, 0.75f);
    EXPECT_LE (grid.hatConfidence, 1.0f);
}

TEST (DrumGrid, AStrayHitFarIntoTheFileNeedsNoTableOfEveryBar)
{
    // 10^12 ticks is half a billion bars: the features count only bars with hits.
    const auto grid = buildDrumGrid (hitsOf ({ { 36, 0 }, { 36, 1e12 } }), 480);
    EXPECT_EQ (grid.kickNotes, std::vector<int> { 36 });
    // Half the hits on a downbeat, two bars of half a billion covered.
    EXPECT_NEAR (grid.kickConfidence, 0.15f * 0.5f + 0.75f, 1e-6f);
}

TEST (DrumGrid, VelocityZeroNoteOnsAreNotHits)
{
    juce::MidiMessageSequence s;
    s.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 0));
    EXPECT_TRUE (buildDrumGrid (s, 480).kickNotes.empty());
}

TEST (DrumHitFeatures, BeatToleranceAndGridStep)
{
    // 480 ticks per quarter: the tolerance is 30 ticks. Just before the bar line
    // is beat 4, which is neither a downbeat nor a backbeat.
    struct Case { double time; float downbeat; float backbeat; };
    const Case cases[] = { { 30, 1, 0 }, { 31, 0, 0 }, { 1920 - 30, 0, 0 }, { 480 + 30, 0, 1 }, { 1440 - 29, 0, 1 }, { 960, 0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.time);
        const auto f = computeDrumHitFeatures ({ { c.time, 100 } }, 480, 1920, 2);
        EXPECT_EQ (f.downbeatShare, c.downbeat);
        EXPECT_EQ (f.backbeatShare, c.backbeat);
    }

    const auto offGrid = computeDrumHitFeatures ({ { 60, 100 } }, 480, 1920, 1);
    EXPECT_NEAR (offGrid.gridTightness, 0.0f, 1e-6f);   // halfway between two sixteenths
    const auto onGrid = computeDrumHitFeatures ({ { 240, 100 } }, 480, 1920, 1);
    EXPECT_NEAR (onGrid.gridTightness, 1.0f, 1e-6f);
}

TEST (DrumHitFeatures, CoveragePeakinessAndDensity)
{
    std::vector<std::pair<double, int>> hits;
    for (int i = 0; i < 8; ++i)
        hits.push_back ({ i * 240.0, 100 });   // eight hits, all in bar 0 of 4

    const auto f = computeDrumHitFeatures (hits, 480, 1920, 4);
    EXPECT_EQ (f.hitCount, 8);
    EXPECT_FLOAT_EQ (f.barCoverage, 0.25f);
    EXPECT_FLOAT_EQ (f.peakiness, 1.0f);   // (8 / 2 - 1) x 0.5 clamped
    EXPECT_FLOAT_EQ (f.density, 0.25f);    // 2 hits per bar / 8

    const auto none = computeDrumHitFeatures (hits, 480, 0, 4);
    EXPECT_EQ (none.hitCount, 8);
    EXPECT_EQ (none.barCoverage + none.density + none.peakiness, 0.0f);
}
} // namespace DrumGridTest
