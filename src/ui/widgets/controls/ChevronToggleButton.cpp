/*
 * Joins a juce::Button to an AnimatedChevron that repaints it. Mouse enter and exit reach the base
 * class first, then the chevron's hover easing. Painting passes the button state and the chevron's
 * pulse time to CollapseButtonLook, which picks the colours and returns the area where the chevron
 * is drawn.
 */
#include "ui/widgets/controls/ChevronToggleButton.h"

#include "ui/widgets/controls/CollapseButtonLook.h"

ChevronToggleButton::ChevronToggleButton (const juce::String& name, AnimatedChevron::Clock clockToUse)
    : juce::Button (name), chevron (*this, std::move (clockToUse))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void ChevronToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    chevron.setHovered (true);
}

void ChevronToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    chevron.setHovered (false);
}

void ChevronToggleButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto colours = CollapseButtonLook::coloursFor (isButtonDown, isMouseOver, active, chevron.pulseElapsedMs());
    const auto iconArea = CollapseButtonLook::paintFrame (g, getWidth(), getHeight(), colours);
    chevron.draw (g, iconArea, colours.icon);
}
