#pragma once

// The look of the grid's two transform toggles, Chord Fit and Key Shift: a
// pill that turns orange while its transform is on, with a small icon and a
// short label centred as one block. The grid owns one per toggle, fills the
// icon and label functions once and sets `active` whenever the transform
// changes; the button never toggles itself. Message thread only.

#include "ui/midistack/paint/GridPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class StackToolButtonLAF : public juce::LookAndFeel_V4
{
public:
    /** The icon outline for a square area; empty = no icon. */
    std::function<juce::Path (juce::Rectangle<float>)> iconPathFactory;
    /** The label to draw; empty = the button's own text. */
    std::function<juce::String()> labelProvider;
    /** The transform this button toggles is on. */
    bool active = false;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static constexpr juce::uint32 activeTextColour = 0xff241300;
    static constexpr juce::uint32 inactiveTextColour = 0xffb0b0b0;

    /** The label's font: the default typeface, 10.5 bold. */
    static juce::Font labelFont();
};

using GridPalette::brightenTowardsWhite;

/** The follow pill's glyphs, drawn on a 16 x 16 grid centred in `area`. */
void drawRoundRobinIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
void drawShuffleIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);
