// The Split panel's listening rules: audibility under mute and solo, loop
// lengths and playheads, where a changed mix resumes, card clicks on a
// running mix, the remap text and the automatic instruments.

#include "ui/variations/split/preview/SplitPreviewRules.h"

#include <gtest/gtest.h>

namespace split_preview_rules_test
{
using namespace SplitPreviewRules;

TEST (SplitPreviewRules, SoloDecidesWhenAnyIsSetElseMuteAndPartsBeyondTheBitsAreSilent)
{
    const struct
    {
        std::vector<bool> muted, soloed;
        int index;
        bool audible;
    } cases[] = {
        { { false, false }, { false, false }, 0, true },
        { { true, false }, { false, false }, 0, false },
        { { true, false }, { true, false }, 0, true },    // a soloed part plays even when muted
        { { false, false }, { false, true }, 0, false },  // another part's solo silences it
        { { false, false }, { false, true }, 1, true },
        { { false, false }, { false, false }, 2, false }, // beyond the mute bits
        { { false, false }, { false, false }, -1, false },
        { { false, false, false }, { false, true }, 2, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isAudible (c.muted, c.soloed, c.index), c.audible) << "index " << c.index;
}

TEST (SplitPreviewRules, AChangedMixResumesAtItsPositionFoldedIntoTheLongestLoop)
{
    const struct
    {
        bool playing;
        double progress, clipBeats, longestLoop, start;
    } cases[] = {
        { true, 0.5625, 32.0, 16.0, 0.125 },  // beat 18 in a 16-beat loop is beat 2
        { true, 0.25, 32.0, 16.0, 0.5 },
        { true, 0.5, 16.0, 16.0, 0.5 },
        { false, 0.5625, 32.0, 16.0, 0.0 },   // nothing plays: from the start
        { true, 0.5625, 0.0, 16.0, 0.0 },
        { true, 0.5625, 32.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (resumeStartFraction (c.playing, c.progress, c.clipBeats, c.longestLoop), c.start)
            << c.progress << " of " << c.clipBeats;
}

TEST (SplitPreviewRules, PartsLoopOnWholeBarsAndTheirPlayheadHidesPastTheLoop)
{
    const struct
    {
        double length, beatsPerBar, loop;
    } loops[] = { { 6.0, 4.0, 8.0 }, { 8.0, 4.0, 8.0 }, { 0.5, 3.0, 3.0 }, { 0.0, 4.0, 0.0 }, { 4.0, 0.0, 0.0 } };
    for (const auto& l : loops)
        EXPECT_DOUBLE_EQ (loopLengthBeats (l.length, l.beatsPerBar), l.loop) << l.length << " / " << l.beatsPerBar;

    const struct
    {
        bool audible;
        double loop, position;
        float fraction;
    } heads[] = {
        { true, 8.0, 4.0, 0.5f }, { true, 8.0, 8.0, 1.0f }, { true, 8.0, 9.0, -1.0f },
        { false, 8.0, 4.0, -1.0f }, { true, 0.0, 0.0, -1.0f },
    };
    for (const auto& h : heads)
        EXPECT_FLOAT_EQ (cardPlayheadFraction (h.audible, h.loop, h.position), h.fraction) << h.position;
}

TEST (SplitPreviewRules, ACardClickOnARunningMixNeverLeavesItWithoutParts)
{
    EXPECT_EQ (decideMixClick (true, 1), MixClick::stopMix);
    EXPECT_EQ (decideMixClick (true, 0), MixClick::stopMix);
    EXPECT_EQ (decideMixClick (true, 2), MixClick::takeOut);
    EXPECT_EQ (decideMixClick (false, 0), MixClick::putIn);
    EXPECT_EQ (decideMixClick (false, 3), MixClick::putIn);
}

TEST (SplitPreviewRules, TheRemapTextListsRemappedCardsAndTheirOwnChannelClearsAnEntry)
{
    EXPECT_EQ (buildChannelRemapSpec ({ 5, 0, 0, 10 }), "0>5;3>10");
    EXPECT_EQ (buildChannelRemapSpec ({ 0, 17, 3 }), "2>3");
    EXPECT_EQ (buildChannelRemapSpec ({ 0, 0 }), "");
    EXPECT_EQ (buildChannelRemapSpec ({}), "");

    EXPECT_EQ (remapEntryForChoice (3, 3), 0u);
    EXPECT_EQ (remapEntryForChoice (10, 3), 10u);
    EXPECT_EQ (remapEntryForChoice (0, 3), 0u);
}

TEST (SplitPreviewRules, AutomaticInstrumentsReadTheFileNameOnlyForASinglePart)
{
    const struct
    {
        bool onlyPart;
        const char* stem;
        const char* partName;
        int partProgram, program;
    } cases[] = {
        { true, "funky bass", "Track 1", -1, 33 },   // the file's name speaks for its one part
        { false, "funky bass", "Track 1", -1, 0 },   // with several parts it does not
        { true, "song", "Strings", -1, 48 },         // the file says nothing: the part's name
        { false, "song", "Strings", 40, 48 },        // a name wins over the part's program
        { false, "song", "Track 1", 40, 40 },
        { false, "song", "Track 1", -1, 0 },
        { false, "song", "Track 1", 300, 127 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (automaticProgram (c.onlyPart, c.stem, c.partName, c.partProgram), c.program) << c.stem << " / " << c.partName;
}

TEST (SplitPreviewRules, StoredProgramsAreClampedAndMissingOnesAreAutomatic)
{
    juce::Array<int> stored { 5, 200, -7 };
    const auto programs = channelProgramsFrom (stored);
    EXPECT_EQ (programs[0], 5);
    EXPECT_EQ (programs[1], 127);
    EXPECT_EQ (programs[2], -1);
    for (size_t i = 3; i < programs.size(); ++i)
        EXPECT_EQ (programs[i], -1) << i;
}
} // namespace split_preview_rules_test
