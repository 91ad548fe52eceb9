/*
 * Draws the icon as vector shapes on the largest centred square of the button, in one colour whose
 * opacity follows the button's state.
 */
#include "ui/browser/search/RecentSearchesButton.h"

#include "ui/browser/look/CorvaneLookAndFeel.h"

RecentSearchesButton::RecentSearchesButton() : juce::Button ("Recent searches")
{
    setTitle (TRANS ("Search history"));
    setTooltip (TRANS ("Recent searches"));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void RecentSearchesButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat().reduced (1.5f);
    const float size = juce::jmin (area.getWidth(), area.getHeight());
    // A button 5 px high leaves 5 - 3 = 2 and paints nothing.
    if (size <= 2.0f)
        return;
    const auto face = area.withSizeKeepingCentre (size, size);
    const auto c = face.getCentre();
    const float r = size / 2.0f;

    g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::primaryText).withAlpha (opacityFor (highlighted, down)));
    // The dial, open at the top left where the arrow turns back into it.
    juce::Path dial;
    // Angles are radians clockwise from twelve: the arc runs from -1.1 round to -1.6 plus a full
    // turn, which leaves a gap of 0.5.
    dial.addCentredArc (c.x, c.y, r, r, 0.0f, -1.1f, juce::MathConstants<float>::twoPi - 1.6f, true);
    g.strokePath (dial, juce::PathStrokeType (1.2f));
    juce::Path head;
    // The arc's starting point: with zero at twelve, x takes the sine and y the negated cosine.
    const juce::Point<float> tip (c.x + r * std::sin (-1.1f), c.y - r * std::cos (-1.1f));
    head.addTriangle (tip.translated (-2.2f, -1.2f), tip.translated (1.6f, -1.6f), tip.translated (0.2f, 2.0f));
    g.fillPath (head);
    // The hands: up to twelve, then towards four.
    g.drawLine (c.x, c.y, c.x, c.y - r * 0.55f, 1.2f);
    g.drawLine (c.x, c.y, c.x + r * 0.45f, c.y + r * 0.25f, 1.2f);
}
