/*
 * Keeps a floating-point rectangle that chases a target and rounds it to set the component's
 * bounds. moveTo either jumps there or starts the timer, whose slideStep calls close the gap and
 * then stop it. The placed flag decides whether there is a position to slide from.
 */
#include "ui/browser/sidebar/SlidingSelectionHighlight.h"

#include <cmath>

SlidingSelectionHighlight::SlidingSelectionHighlight() { setInterceptsMouseClicks (false, false); }

SlidingSelectionHighlight::~SlidingSelectionHighlight() { stop(); }

void SlidingSelectionHighlight::stop()
{
    // The timer is created by the first slide, so it may still be null here.
    if (highlightTimer != nullptr)
        highlightTimer->stopTimer();
}

void SlidingSelectionHighlight::moveTo (juce::Rectangle<int> rowBounds, bool animate)
{
    if (rowBounds.getWidth() <= 0 || rowBounds.getHeight() <= 0)
    {
        hideHighlight();
        return;
    }
    const auto newTarget = rowBounds.toFloat();
    if (placed && animate)
    {
        if (newTarget == target)
            return;
        // Only the target changes: a move during a slide carries on from where the bar is now.
        target = newTarget;
        setVisible (true);
        if (highlightTimer == nullptr)
            highlightTimer = std::make_unique<HighlightTimer> (*this);
        highlightTimer->startTimer (16);
        return;
    }
    target = newTarget;
    placed = true;
    // current must follow the target here, or the next slide would start from an old position.
    current = target;
    setBounds (rowBounds);
    setVisible (true);
    stop();
    repaint();
}

void SlidingSelectionHighlight::hideHighlight()
{
    stop();
    placed = false;
    setVisible (false);
}

void SlidingSelectionHighlight::slideStep()
{
    auto approach = [] (float from, float to) { return from + (to - from) * 0.16f; };
    // From x 100 towards 200 the steps give 116, then 129.44. The fractions are kept in current,
    // because with 2 px left a step is just 0.32 px and whole-pixel positions would stall.
    current = { approach (current.getX(), target.getX()), approach (current.getY(), target.getY()),
                approach (current.getWidth(), target.getWidth()), approach (current.getHeight(), target.getHeight()) };
    auto near = [] (float a, float b) { return std::abs (a - b) < 0.35f; };
    if (near (current.getX(), target.getX()) && near (current.getY(), target.getY())
        && near (current.getWidth(), target.getWidth()) && near (current.getHeight(), target.getHeight()))
    {
        // Each step covers only part of the gap, so without this snap the timer would keep running
        // long after the bar seems to rest.
        current = target;
        stop();
    }
    setBounds (current.toNearestInt());
}

void SlidingSelectionHighlight::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x42ff8c00), b.getX(), 0.0f, juce::Colour (0x0dff8c00), b.getRight(), 0.0f, false));
    g.fillRect (b);
    g.setColour (juce::Colour (0x6bff8c00));
    // A stronger 2 px strip marks the left edge, over a gradient that fades to the right.
    g.fillRect (0.0f, 0.0f, 2.0f, b.getHeight());
}
