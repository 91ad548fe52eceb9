// The detail roll host's window-free decisions.

#include "ui/inspector/roll/RollHostRules.h"

#include <gtest/gtest.h>

namespace roll_host_rules_test
{
using namespace RollHostRules;

TEST (RollHostRules, PositionsSnapToWholeBeatsOfTheFirstKnownLength)
{
    // The position is scaled to beats, rounded and scaled back: 0.3 * 4 = 1.2 becomes beat 1, or
    // 0.25. A half rounds up, as 0.125 * 4 = 0.5 shows. Results stay within 0 to 1, and without a
    // usable length the position is returned as it came.
    const struct { double x, beats, snapped; } cases[] {
        { 0.3, 4.0, 0.25 }, { 0.9, 4.0, 1.0 }, { 0.125, 4.0, 0.25 }, { 0.3, 16.0, 0.3125 },
        { -0.2, 4.0, 0.0 }, { 1.4, 4.0, 1.0 }, { 0.3, 0.0, 0.3 }, { 0.3, -2.0, 0.3 }, { 0.3, std::nan (""), 0.3 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (snapToWholeBeats (c.x, c.beats), c.snapped) << c.x << " over " << c.beats;

    // The first length above zero wins, in the order of the arguments, and 0 means that none is
    // known.
    EXPECT_EQ (outsideSnapBeats (8.0, 4.0, 2.0), 8.0);
    EXPECT_EQ (outsideSnapBeats (0.0, 4.0, 2.0), 4.0);
    EXPECT_EQ (outsideSnapBeats (-1.0, 0.0, 2.0), 2.0);
    EXPECT_EQ (outsideSnapBeats (0.0, 0.0, 0.0), 0.0);
}

TEST (RollHostRules, TheOpeningLoopComesFromTheFirstSourceThatApplies)
{
    // The two regions differ so that each result shows which source won. The first flag beats the
    // opener, the opener beats the last flag, and with none of them the region is the default one.
    const LoopRegion selected { 0.25, 0.5, true }, opener { 0.1, 0.2, true };
    EXPECT_EQ (initialLoopRegion (true, selected, opener, false), selected);
    EXPECT_EQ (initialLoopRegion (false, selected, opener, true), opener);
    EXPECT_EQ (initialLoopRegion (false, selected, std::nullopt, true), selected);
    EXPECT_EQ (initialLoopRegion (false, selected, std::nullopt, false), LoopRegion());
}

TEST (RollHostRules, TheAuditionAddsTheRollShiftToTheStoredOne)
{
    EXPECT_EQ (auditionTransposition (true, 1, 2, 0, 0), 14);
    // The roll's octave shift is held to 4 either way, so 9 octaves and 3 semitones give 48 + 3 =
    // 51.
    EXPECT_EQ (auditionTransposition (true, 0, 0, 9, 3), 12 * 4 + 3);
    EXPECT_EQ (auditionTransposition (true, -1, 0, -9, -1), -12 - 48 - 1);
    // With the flag off the stored shift is ignored: the 10 is 12 - 2 from the roll, not 5 + 5.
    EXPECT_EQ (auditionTransposition (false, 5, 5, 1, -2), 10);
}

TEST (RollHostRules, WhatPlaysIsReadFromTheClipWhileActiveAndFromTheLastFileOtherwise)
{
    // Id 7 is the clip's and 3 the last file's. While active only the clip's id counts, even
    // though 3 is still remembered.
    Playing active { true, 7, 3, true, {} };
    EXPECT_TRUE (libraryIdPlays (active, 7));
    EXPECT_FALSE (libraryIdPlays (active, 3));
    Playing stopped { false, -1, 7, false, {} };
    EXPECT_TRUE (libraryIdPlays (stopped, 7));
    // Id 0 is no library file, so it never matches, even when the last id is 0 too.
    EXPECT_FALSE (libraryIdPlays ({ false, -1, 0, false, {} }, 0));

    Playing path { true, -1, -1, true, "/m/card.mid" };
    EXPECT_TRUE (pathPlays (path, "/m/card.mid"));
    EXPECT_FALSE (pathPlays (path, "/m/other.mid"));
    path.playing = false;
    EXPECT_FALSE (pathPlays (path, "/m/card.mid"));
    // Two empty paths are equal but name no file, so they don't count as playing.
    EXPECT_FALSE (pathPlays ({ true, -1, -1, true, {} }, {}));
}

TEST (RollHostRules, KeyShiftOffFollowsTheFileKeyUnlessTheUserChoseATarget)
{
    KeyShiftSettings s;
    s.enabled = true;
    s.targetRoot = 2;
    s.sourceRoot = 9;
    // Switching off puts the target back on the file's key, here from 2 to 9, while switching on
    // leaves it alone.
    EXPECT_EQ (keyShiftToggled (s, false).targetRoot, 9);
    EXPECT_FALSE (keyShiftToggled (s, false).enabled);
    EXPECT_EQ (keyShiftToggled (s, true).targetRoot, 2);
    auto chosen = s;
    chosen.targetRootChosen = true;
    EXPECT_EQ (keyShiftToggled (chosen, false).targetRoot, 2);
    auto unknown = s;
    // The source root still holds 9, but it is not a known key, so the target must not follow it.
    unknown.sourceKeyKnown = false;
    EXPECT_EQ (keyShiftToggled (unknown, false).targetRoot, 2);
}

TEST (RollHostRules, TheHelpTextHasOneLinePerKey)
{
    const auto lines = juce::StringArray::fromLines (helpBodyFallback());
    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[0], "Space: play/stop");
    EXPECT_EQ (lines[6], "Esc close; Drag in DAW exports MIDI");
}
} // namespace roll_host_rules_test
