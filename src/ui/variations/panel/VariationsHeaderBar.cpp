/*
 * Draws a clickable bar and reports presses through two callbacks. It does not change its
 * collapsed or playing state by itself: the owner answers a press by pushing the new state in
 * through the setters. paint and resized divide the same width, with the text ending before the
 * button.
 */
#include "ui/variations/panel/VariationsHeaderBar.h"

VariationsHeaderBar::VariationsHeaderBar (bool withPlayButton)
{
    if (withPlayButton)
    {
        playButton = std::make_unique<StyledButton> (TRANS ("Play"), StyledButton::subtle);
        // onPlayClicked is looked up at the press, so it may be set after construction.
        playButton->onClick = [this] {
            if (onPlayClicked)
                onPlayClicked();
        };
        addAndMakeVisible (*playButton);
    }
}

void VariationsHeaderBar::setTexts (const juce::String& newTitle, const juce::String& newSubtitle)
{
    // Equal texts are common when the owner refreshes everything, and cost no repaint.
    if (title == newTitle && subtitle == newSubtitle)
        return;
    title = newTitle;
    subtitle = newSubtitle;
    repaint();
}

void VariationsHeaderBar::setCollapsed (bool isCollapsed)
{
    collapsed = isCollapsed;
    repaint();
}

void VariationsHeaderBar::setPlaying (bool isPlaying)
{
    if (playButton != nullptr)
        playButton->setButtonText (isPlaying ? TRANS ("Stop") : TRANS ("Play"));
}

void VariationsHeaderBar::setPlayEnabled (bool enabled)
{
    if (playButton != nullptr)
        playButton->setEnabled (enabled);
}

void VariationsHeaderBar::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRoundedRectangle (area.toFloat(), 4.0f);

    auto arrow = area.removeFromLeft (18).toFloat().withSizeKeepingCentre (8.0f, 8.0f);
    juce::Path p;
    // Points right when collapsed and down when open, inside the same box, so the title stays put.
    if (collapsed)
        p.addTriangle (arrow.getX(), arrow.getY(), arrow.getX(), arrow.getBottom(), arrow.getRight(), arrow.getCentreY());
    else
        p.addTriangle (arrow.getX(), arrow.getY(), arrow.getRight(), arrow.getY(), arrow.getCentreX(), arrow.getBottom());
    g.setColour (juce::Colour (0xff8a8a8a));
    g.fillPath (p);

    if (playButton != nullptr)
        area.removeFromRight (playButton->getWidth() + 4);
    const juce::Font titleFont (12.0f, juce::Font::bold);
    // The title comes first and the subtitle gets the rest. A 300 px bar with a 56 px button has
    // 300 - 18 - 60 = 222 px for both.
    const int titleWidth = std::min (area.getWidth(), titleFont.getStringWidth (title) + 2);
    g.setFont (titleFont);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (title, area.removeFromLeft (titleWidth), juce::Justification::centredLeft, true);
    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (subtitle, area, juce::Justification::centredLeft, true);
}

void VariationsHeaderBar::resized()
{
    if (playButton != nullptr)
        playButton->setBounds (getLocalBounds().removeFromRight (std::min (getWidth(), 56)).reduced (0, 2));
}

void VariationsHeaderBar::mouseUp (const juce::MouseEvent& e)
{
    // A press that became a drag does not count as a click.
    if (e.mouseWasClicked() && onHeaderClicked)
        onHeaderClicked();
}
