// What each split mode shows, the part it starts from, the source-part texts
// and the stored voice order.

#include "ui/variations/split/modes/SplitModeRules.h"

#include <gtest/gtest.h>

namespace split_mode_rules_test
{
using namespace SplitModeRules;

TEST (SplitModeRules, EachModeShowsItsOwnControls)
{
    const struct
    {
        SplitMode mode;
        bool info, sourcePart, drumMap, voices, order, footer;
    } cases[] = {
        { SplitMode::byChannels, false, false, false, false, false, false },
        { SplitMode::byDrums, true, true, true, false, false, true },
        { SplitMode::byVoice, true, true, false, true, true, true },
    };
    for (const auto& c : cases)
    {
        const auto shown = controlsFor (c.mode);
        const auto m = (int) c.mode;
        EXPECT_EQ (shown.info, c.info) << m;
        EXPECT_EQ (shown.sourcePart, c.sourcePart) << m;
        EXPECT_EQ (shown.drumMap, c.drumMap) << m;
        EXPECT_EQ (shown.voices, c.voices) << m;
        EXPECT_EQ (shown.order, c.order) << m;
        EXPECT_EQ (shown.footer, c.footer) << m;
    }
    EXPECT_EQ (modeInfoText (SplitMode::byDrums), "Split a drum part into named drum lanes using the selected map.");
    EXPECT_EQ (modeInfoText (SplitMode::byVoice), "Split a source part into pitch voices with a fixed assignment order.");
}

TEST (SplitModeRules, EachModeStartsFromItsNaturalSourcePart)
{
    const struct
    {
        const char* what;
        SplitMode mode;
        std::vector<SplitSourcePart> parts;
        int index;
    } cases[] = {
        { "the first channel-10 part", SplitMode::byDrums, { { "A", 1, 5 }, { "B", 10, 5 }, { "C", 10, 9 } }, 1 },
        { "a part named like drums", SplitMode::byDrums, { { "Kick and Drums", 1, 5 }, { "Bass", 2, 50 } }, 0 },
        { "the name in any case", SplitMode::byDrums, { { "Keys", 1, 5 }, { "DRUMLOOP", 3, 5 } }, 1 },
        { "no drums at all", SplitMode::byDrums, { { "Keys", 1, 5 }, { "Bass", 2, 5 } }, 0 },
        { "the busiest part off channel 10", SplitMode::byVoice, { { "Kit", 10, 120 }, { "A", 1, 80 }, { "B", 2, 80 } }, 1 },
        { "every part on channel 10", SplitMode::byVoice, { { "Kit", 10, 5 }, { "Kit 2", 10, 9 } }, 0 },
        { "channels start at the first", SplitMode::byChannels, { { "A", 1, 5 }, { "B", 2, 50 } }, 0 },
        { "a single part", SplitMode::byDrums, { { "Bass", 2, 5 } }, 0 },
        { "no parts", SplitMode::byVoice, {}, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (defaultSourcePart (c.parts, c.mode), c.index) << c.what;
}

TEST (SplitModeRules, SourcePartsShowTheirNotesAndTheOrderIsStoredAsText)
{
    EXPECT_EQ (sourcePartItemText ({ "Bass", 2, 120, 33 }), "Bass (120 notes)");

    const std::pair<const char*, int> orders[] = { { "BottomUp", 1 }, { "TopDown", 2 }, { "PitchRange", 3 } };
    for (const auto& [text, order] : orders)
    {
        EXPECT_EQ (voiceOrderFromText (text), order);
        EXPECT_EQ (voiceOrderText (order), text);
    }
    EXPECT_EQ (voiceOrderFromText ("topdown"), 1);
    EXPECT_EQ (voiceOrderFromText (""), 1);
    EXPECT_EQ (voiceOrderText (7), "BottomUp");
}
} // namespace split_mode_rules_test
