/*
 * Keeps a row of buttons in which one is accented, and routes both clicks and calls from the owner
 * through setSelectedIndex(), which updates the looks before it reports the choice.
 */
#include "ui/settings/widgets/LaunchQuantizationChips.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float launchChipGap = 3.0f;
}

LaunchQuantizationChips::LaunchQuantizationChips (const juce::StringArray& labels)
{
    for (int i = 0; i < labels.size(); ++i)
    {
        auto chip = std::make_unique<StyledButton> (labels[i], StyledButton::secondary);
        chip->onClick = [this, i] { setSelectedIndex (i, true); };
        addAndMakeVisible (*chip);
        chips.push_back (std::move (chip));
    }
    if (! chips.empty())
        chips.front()->setAccent (true);
}

LaunchQuantizationChips::~LaunchQuantizationChips()
{
    onChange = nullptr;
}

void LaunchQuantizationChips::setSelectedIndex (int index, bool notify)
{
    if (index < 0 || index >= getNumChips())
        return;
    if (index == selectedIndex && notify)
        return;

    // Stored before onChange runs, so a handler that asks getSelectedIndex() already gets the new
    // value.
    selectedIndex = index;
    for (int i = 0; i < getNumChips(); ++i)
        chips[(size_t) i]->setAccent (i == index);   // repaints only a chip whose look changes
    if (notify && onChange)
        onChange (index);
}

StyledButton* LaunchQuantizationChips::getChip (int index) const
{
    return index >= 0 && index < getNumChips() ? chips[(size_t) index].get() : nullptr;
}

void LaunchQuantizationChips::resized()
{
    const int n = getNumChips();
    if (n == 0)
        return;

    const auto width = (float) getWidth();
    // Positions stay fractional and are rounded only for setBounds, so rounding errors do not add
    // up. Three chips in 200 px are 64.67 wide and start at 0, 67.67 and 135.33, which gives 0 to
    // 65, 68 to 133 and 135 to 200.
    const float nominal = (width - launchChipGap * (float) (n - 1)) / (float) n;
    float x = 0.0f;
    float remaining = width;
    for (auto& chip : chips)
    {
        const float w = std::max (0.0f, std::min (remaining, nominal));   // too narrow for the gaps: empty chips
        chip->setBounds ((int) std::lround (x), 0, (int) std::lround (w), getHeight());
        remaining -= w;
        const float gap = std::min (remaining, launchChipGap);
        remaining -= gap;
        x += w + gap;
    }
}
