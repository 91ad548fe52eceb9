#pragma once

// The Hooks panel's rectangles as a pure function of its size: the "?"
// button at the top right, the header row with the "Hooks" title and the
// collapse chevron beside it, the loop-suggestion strip and the source
// picture (both gone while collapsed), the row of four knobs (at least 84 px
// each from the left, the last ones shrinking to what is left) and the area
// of the cards and the "No motifs found" label. Nothing gets a negative size.

#include <juce_graphics/juce_graphics.h>

#include <array>

struct HooksPanelLayout
{
    int contentWidth = 0;
    juce::Rectangle<int> helpButton;
    juce::Rectangle<int> header;          // the title's row
    juce::Rectangle<int> chevron;
    juce::Rectangle<int> loopStrip;       // empty without a loop suggestion or while collapsed
    juce::Rectangle<int> sourceThumbnail; // empty while collapsed
    std::array<juce::Rectangle<int>, 4> knobs;
    juce::Rectangle<int> cards;
};

/** titleWidth: the rounded width of the "Hooks" title in a 13 px bold font. */
HooksPanelLayout computeHooksPanelLayout (int width, int height, int titleWidth, bool collapsed, bool hasLoopSuggestion);
