/*
 * Sends right-button releases to a callback and leaves other releases to the base button.
 */
#include "ui/widgets/controls/SpeedCycleChip.h"

void SpeedCycleChip::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
    {
        StyledButton::mouseUp (e);
        return;
    }
    // The base mouseUp is skipped here, so the pressed look must be cleared by hand.
    setState (isMouseOver() ? juce::Button::buttonOver : juce::Button::buttonNormal);
    if (onRightClick)
        onRightClick();
}
