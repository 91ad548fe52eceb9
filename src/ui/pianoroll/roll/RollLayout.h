#pragma once

// The detail roll's layout record: every drawn area of the overlay, computed
// from its size alone so that painting, mouse handling and the children's
// bounds agree. All time parts share one left edge and width, so the ruler,
// the roll's grid and the velocity lane line up. Pure.

#include <juce_graphics/juce_graphics.h>

struct DetailRollLayout
{
    int panelWidth = 0;      // P
    int availableHeight = 0; // A
    int headerOffset = 0;    // m
    juce::Rectangle<int> header;
    juce::Rectangle<int> panel;
    int controlsY = 0;
    int controlsHeight = 30;
    juce::Rectangle<int> inner;
    juce::Rectangle<int> ruler;
    juce::Rectangle<int> roll;
    juce::Rectangle<int> velocityLane;
    juce::Rectangle<int> bottomStrip;
    int keyWidth = 0;  // the keyboard column, also left of the ruler and the lane
    int timeWidth = 0; // the time parts' width (the viewport's scroll bar excluded)

    juce::Rectangle<int> rulerTime() const { return timePart (ruler); }
    juce::Rectangle<int> rollTime() const { return timePart (roll); }
    juce::Rectangle<int> velocityTime() const { return timePart (velocityLane); }
    juce::Rectangle<int> velocityLabels() const { return leftPart (velocityLane); }

    juce::Rectangle<int> timePart (juce::Rectangle<int> r) const { return { r.getX() + keyWidth, r.getY(), timeWidth, r.getHeight() }; }
    juce::Rectangle<int> leftPart (juce::Rectangle<int> r) const { return { r.getX(), r.getY(), keyWidth, r.getHeight() }; }
};

/** The layout of an overlay width x height with a keyboard column keyWidth wide. */
DetailRollLayout computeDetailRollLayout (int width, int height, int keyWidth);
