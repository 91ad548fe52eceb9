#pragma once

// Painters the panels share so that labels, underline tabs, chip buttons, the
// "AI" badge and the enable rows of the transform panels look the same
// everywhere. Stateless; message thread only (they measure text).

#include <juce_gui_basics/juce_gui_basics.h>

/** The default sans-serif typeface at a pixel height; styleFlags are juce::Font's. */
juce::Font makeUiFont (float height, int styleFlags);

/** Sets the label's text (no notification), colour and font, then adds it to the parent, visible. */
void addStyledLabel (juce::Component& parent, juce::Label& label, const juce::String& text, juce::Colour colour,
                     float height, int styleFlags);

/** One text tab of a tab row: base line, selected or hovered fill, text, orange underline. */
void drawUnderlineTab (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool selected,
                       bool hovered);

/** A pill-shaped push button drawn by its owner. */
void drawChipButton (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool accent,
                     bool hovered, bool disabled, float fontHeight, bool down);

/** Width of the "AI" badge: its text in a bold 9 px font, rounded up, + 6. */
int getAiBadgeWidth();

/** The "AI" badge centred in bounds, squeezed to the bounds' width when narrower. */
void drawAiBadge (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour colour);

/** Label of a transform panel's enable switch: 0 KeyShift, 1 ChordFit, 2 DrumMap, 3 Groove; else empty. */
juce::String getEnableToggleLabel (int kind);

/** Width of the enable row at the top left of a transform panel. */
int getEnableToggleRowWidth (const juce::Component& panel);

/** Dims a disabled transform panel except its enable row and its top-right button. */
void paintEnableToggleRow (juce::Graphics& g, juce::Component& panel, bool enabled);
