// The segmented chip row: exactly one chip looks selected, a chosen chip is
// reported once, shown values are not reported, and the chips share the
// width with 3 px gaps.

#include "support/MessagePump.h"

#include "ui/settings/widgets/LaunchQuantizationChips.h"

#include <gtest/gtest.h>

#include <vector>

namespace launch_quantization_chips_test
{
// Reads each chip's look, independent of getSelectedIndex(), so a test notices when look and
// selection drift apart.
std::vector<bool> accents (const LaunchQuantizationChips& chips)
{
    std::vector<bool> looks;
    for (int i = 0; i < chips.getNumChips(); ++i)
        looks.push_back (chips.getChip (i)->isAccent());
    return looks;
}

// The index must name an existing chip, since getChip() gives nullptr otherwise. triggerClick()
// posts a message, so the queue is pumped before returning.
void click (LaunchQuantizationChips& chips, int index)
{
    chips.getChip (index)->triggerClick();
    corvane::test::deliverPendingMessages();
}

TEST (LaunchQuantizationChips, ChipsShareTheWidthWithThreePixelGaps)
{
    struct Case
    {
        int width, chipCount;
        std::vector<juce::Rectangle<int>> bounds;
    };
    // Gaps come off first and the rest is shared: (210 - 2 * 3) / 3 = 68, so chips start at 0, 71
    // and 142. At width 4 the gaps alone need 6 px: chips get width 0, and the third starts at the
    // edge, 4, instead of 6.
    const Case cases[] {
        { 210, 3, { { 0, 0, 68, 26 }, { 71, 0, 68, 26 }, { 142, 0, 68, 26 } } },
        { 201, 2, { { 0, 0, 99, 26 }, { 102, 0, 99, 26 } } },
        { 50, 1, { { 0, 0, 50, 26 } } },
        { 4, 3, { { 0, 0, 0, 26 }, { 3, 0, 0, 26 }, { 4, 0, 0, 26 } } },
    };
    for (const auto& c : cases)
    {
        juce::StringArray labels;
        for (int i = 0; i < c.chipCount; ++i)
            labels.add ("Chip " + juce::String (i));
        LaunchQuantizationChips chips (labels);
        chips.setSize (c.width, 26);
        ASSERT_EQ (chips.getNumChips(), c.chipCount);
        for (int i = 0; i < c.chipCount; ++i)
        {
            EXPECT_EQ (chips.getChip (i)->getBounds(), c.bounds[(size_t) i]) << c.width << " chip " << i;
            EXPECT_EQ (chips.getChip (i)->getButtonText(), labels[i]);
        }
    }
}

TEST (LaunchQuantizationChips, AClickSelectsAndReportsOnceAndTheSelectedChipReportsNothing)
{
    LaunchQuantizationChips chips ({ "Bar", "Beat", "Song" });
    chips.setSize (210, 26);
    std::vector<int> reported;
    chips.onChange = [&] (int index) { reported.push_back (index); };
    // The first chip is selected from the start, without a click.
    EXPECT_EQ (chips.getSelectedIndex(), 0);
    EXPECT_EQ (accents (chips), (std::vector<bool> { true, false, false }));

    click (chips, 2);
    EXPECT_EQ (chips.getSelectedIndex(), 2);
    EXPECT_EQ (accents (chips), (std::vector<bool> { false, false, true }));
    // Clicking the selected chip keeps it selected and adds no report, so the list ends as 2, 1
    // and not 2, 2, 1.
    click (chips, 2);
    click (chips, 1);
    EXPECT_EQ (reported, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (accents (chips), (std::vector<bool> { false, true, false }));
}

TEST (LaunchQuantizationChips, ShowingAValueReportsNothingAndOutOfRangeIndicesChangeNothing)
{
    LaunchQuantizationChips chips ({ "Browser", "MidiStack" });
    int reports = 0;
    chips.onChange = [&] (int) { ++reports; };

    chips.setSelectedIndex (1, false);
    EXPECT_EQ (chips.getSelectedIndex(), 1);
    EXPECT_EQ (accents (chips), (std::vector<bool> { false, true }));

    // The selected index again, not notifying, puts the looks right.
    chips.getChip (1)->setAccent (false);
    chips.getChip (0)->setAccent (true);
    chips.setSelectedIndex (1, false);
    EXPECT_EQ (accents (chips), (std::vector<bool> { false, true }));

    // Two chips allow 0 and 1, so 2 is the first index past the end. Asking for a notification
    // makes no difference.
    for (int index : { -1, 2, 99 })
        for (bool notify : { false, true })
            chips.setSelectedIndex (index, notify);
    EXPECT_EQ (chips.getSelectedIndex(), 1);
    EXPECT_EQ (accents (chips), (std::vector<bool> { false, true }));

    chips.setSelectedIndex (0, true);
    // The counter has run since the start, so 1 also proves that the calls before were silent.
    EXPECT_EQ (reports, 1);
}

TEST (LaunchQuantizationChips, WithoutLabelsThereIsNothingToSelect)
{
    LaunchQuantizationChips chips ({});
    chips.setSize (210, 26);
    // Without chips even index 0 is out of range, and getChip() answers nullptr.
    chips.setSelectedIndex (0, true);
    EXPECT_EQ (chips.getNumChips(), 0);
    EXPECT_EQ (chips.getChip (0), nullptr);
    EXPECT_EQ (chips.getNumChildComponents(), 0);
}
} // namespace launch_quantization_chips_test
