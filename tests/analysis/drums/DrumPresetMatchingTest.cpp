// Two kit presets matched row by row by the kind of sound their rows name.

#include "analysis/drums/DrumPresetMatching.h"

#include <gtest/gtest.h>

namespace DrumPresetMatchingTest
{
std::vector<DrumMapRow> kit (std::initializer_list<const char*> names)
{
    std::vector<DrumMapRow> rows;
    int note = 36;
    for (const auto* name : names)
        rows.push_back ({ note++, name, -1, {}, {} });
    return rows;
}

TEST (DrumPresetMatching, MembersOfAKindSpreadProportionallyOverTheTargetsMembers)
{
    // Source toms 0..2 over five target toms: positions 0, 2, 4.
    const auto source = kit ({ "Tom 1", "Kick", "Tom 2", "Tom 3" });
    const auto target = kit ({ "Hi Tom", "Snare", "Mid Tom", "Tom 3", "Low Tom", "Floor Tom", "Bass Drum" });
    EXPECT_EQ (matchPresetDrumRows (source, target), (std::vector<int> { 0, 6, 3, 5 }));
}

TEST (DrumPresetMatching, HalvesRoundUpALoneMemberTakesTheMiddleAndAMissingKindIsUnmapped)
{
    struct Case { std::vector<DrumMapRow> source, target; std::vector<int> expected; const char* why; };
    const Case cases[] = {
        // k = 1 of 3 over 2 targets: 1 x 1 / 2 = 0.5 rounds up to 1.
        { kit ({ "Snare A", "Snare B", "Snare C" }), kit ({ "Snare", "Rimshot" }), { 0, 1, 1 }, "halves round up" },
        // One source hat over four target hats: (4 - 1) / 2 = 1.
        { kit ({ "Closed Hat" }), kit ({ "HH 1", "HH 2", "HH 3", "HH 4" }), { 1 }, "a lone member takes the middle" },
        { kit ({ "Crash", "Kick" }), kit ({ "Kick" }), { -1, 0 }, "no cymbal in the target" },
        { kit ({ "Cowbell", "Shaker" }), kit ({ "Tambourine" }), { 0, 0 }, "other sounds are a kind too" },
        { {}, kit ({ "Kick" }), {}, "no source rows" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (matchPresetDrumRows (c.source, c.target), c.expected) << c.why;
}
} // namespace DrumPresetMatchingTest
