/*
 * Draws a chip into images and compares them pixel by pixel, to show that a disabled parent row
 * changes its picture exactly as disabling the chip itself does. The ideal width is compared
 * between a short and a long label.
 */
#include "ui/settings/mcp/McpPromptChip.h"

#include <gtest/gtest.h>

namespace McpPromptChipTest
{
juce::Image snapshotOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}

// Walks over the size of a, so both images must have the same size; here they come from one chip
// whose bounds stay fixed.
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

TEST (McpPromptChip, aChipInADisabledRowIsDrawnDisabledAndItsWidthFollowsItsLabel)
{
    juce::Component row;
    McpPromptChip chip ("Claude Code", 1);
    row.setSize (200, 40);
    row.addAndMakeVisible (chip);
    chip.setBounds (0, 0, chip.getIdealWidth(), 24);
    EXPECT_EQ (chip.getButtonText(), "Claude Code");
    EXPECT_EQ (chip.clientIndex, 1);

    const auto enabled = snapshotOf (chip);
    row.setEnabled (false);
    const auto inDisabledRow = snapshotOf (chip);
    // The row is enabled again first, so the last picture shows the chip's own state alone.
    row.setEnabled (true);
    chip.setEnabled (false);
    const auto disabledChip = snapshotOf (chip);

    EXPECT_FALSE (samePicture (enabled, inDisabledRow));
    EXPECT_TRUE (samePicture (inDisabledRow, disabledChip));

    McpPromptChip longer ("VS Code / Copilot", 4);
    EXPECT_GT (longer.getIdealWidth(), chip.getIdealWidth());
    EXPECT_GT (chip.getIdealWidth(), 16);
}
} // namespace McpPromptChipTest
