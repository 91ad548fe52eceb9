#include "ui/variations/split/cards/SplitStackSend.h"

#include <gtest/gtest.h>

namespace split_stack_send_test
{
SplitPartDto partWith (int role, int notes)
{
    SplitPartDto part;
    part.role = role;
    part.noteCount = notes;
    return part;
}
} // namespace split_stack_send_test

using namespace split_stack_send_test;

TEST (SplitStackSend, EachRoleGoesToItsBusiestPartAndTheRestGetNoRow)
{
    const struct
    {
        const char* what;
        std::vector<SplitPartDto> parts;
        std::vector<int> rows;
    } cases[] {
        { "drums, bass, keys, lead", { partWith (0, 40), partWith (1, 20), partWith (2, 30), partWith (3, 12) }, { 0, 1, 2, 3 } },
        { "in another order", { partWith (3, 5), partWith (0, 5) }, { 3, 0 } },
        { "two basses: the busier wins", { partWith (1, 8), partWith (1, 9), partWith (0, 1) }, { -1, 1, 0 } },
        { "a tie goes to the first", { partWith (2, 9), partWith (2, 9) }, { 2, -1 } },
        { "no notes, no row", { partWith (0, 0), partWith (1, 3) }, { -1, 1 } },
        { "roles outside the stack", { partWith (4, 3), partWith (-1, 3) }, { -1, -1 } },
        { "nothing selected", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (proposeStackRows (c.parts), c.rows) << c.what;
}

TEST (SplitStackSend, APlacedCardSaysWhereItWentAndAFailedOneWhy)
{
    const juce::StringArray labels { "Drums", "Bass", "", "Lead" };
    const struct
    {
        SplitStackPlacement placement;
        juce::StringArray labels;
        bool placed;
        const char* status;
        const char* tooltip;
    } cases[] {
        { { 0, 1, 0 }, labels, true, "Sent to Drums 2", "-> Drums 2" },
        { { 3, 0, 0 }, labels, true, "Sent to Lead 1", "-> Lead 1" },
        { { 2, 3, 0 }, labels, true, "Sent to Row 2 4", "-> Row 2 4" },       // an empty label
        { { 1, 0, 0 }, {}, true, "Sent to Row 1 1", "-> Row 1 1" },           // no labels at all
        { { -1, -1, 1 }, labels, false, "Stack is full", "" },
        { { -1, -1, 4 }, labels, false, "No free cell in a row that plays this part", "" },   // other rows have room
        { { -1, -1, 2 }, labels, false, "Split send failed", "" },
        { { -1, -1, 3 }, labels, false, "Split send failed", "" },
    };
    for (const auto& c : cases)
    {
        const auto feedback = describeCardPlacement (c.placement, c.labels);
        EXPECT_EQ (feedback.placed, c.placed) << c.status;
        EXPECT_EQ (feedback.status, c.status);
        EXPECT_EQ (feedback.buttonTooltip, c.tooltip) << c.status;
    }
}

TEST (SplitStackSend, AChannelPartIsKnownByItsOutputChannelLanesAndVoicesByTheirOwnNumber)
{
    SplitPartRecord record;
    record.name = "Kick";
    record.channel = 36;
    record.outputChannel = 10;
    record.sourceChannel = 0;
    record.noteCount = 7;
    record.role = 0;
    record.trackIndex = 2;
    record.path = "/parts/kick.mid";
    const struct { SplitMode mode; int channel; } cases[] {
        { SplitMode::byChannels, 10 }, { SplitMode::byDrums, 36 }, { SplitMode::byVoice, 36 },
    };
    for (const auto& c : cases)
    {
        const auto dto = toSplitPartDto (record, c.mode);
        EXPECT_EQ (dto.channel, c.channel) << (int) c.mode;
        EXPECT_EQ (dto.name, "Kick");
        EXPECT_EQ (dto.noteCount, 7);
        EXPECT_EQ (dto.role, 0);
        EXPECT_EQ (dto.trackIndex, 2);
        EXPECT_EQ (dto.filePath, "/parts/kick.mid");
    }
}
