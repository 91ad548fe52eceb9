/*
 * Sizes and paints a small text button. The 11 px font size appears in both getIdealWidth and
 * paintButton, and the two must stay equal for the label to fit the measured width.
 */
#include "ui/settings/mcp/McpPromptChip.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

McpPromptChip::McpPromptChip (const juce::String& labelText, int index)
    : juce::Button (labelText), label (labelText), clientIndex (index)
{
    setButtonText (labelText);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int McpPromptChip::getIdealWidth() const
{
    // A label 40.2 px wide gives 41 + 16 = 57.
    return (int) std::ceil (juce::Font (11.0f).getStringWidthFloat (label)) + 16;
}

void McpPromptChip::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto* parent = getParentComponent();
    const bool disabled = ! isEnabled() || (parent != nullptr && ! parent->isEnabled());
    drawChipButton (g, getLocalBounds(), getButtonText(), false, highlighted, disabled, 11.0f, false);
}
