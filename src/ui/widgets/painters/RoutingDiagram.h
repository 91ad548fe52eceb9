#pragma once

// The fixed diagram that explains where the Radude sends MIDI: the Radude
// box on the left, the standalone and DAW sections with their outputs on the
// right. Stateless; only its width follows the area. Message thread (it
// measures text).

#include <juce_graphics/juce_graphics.h>

/** The height the diagram needs: 261 px. */
int routingDiagramHeight();

/** Width of the Radude box: the wider of "the brain" and the box title + 28. */
int routingDiagramBoxWidth();

/** Draws the diagram with its top-left corner at area's; uses area's width. */
void paintRoutingDiagram (juce::Graphics& g, juce::Rectangle<int> area);
