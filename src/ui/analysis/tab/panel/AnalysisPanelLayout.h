#pragma once

// Where the Analysis panel's frame puts things, as a pure function of its
// size and three text widths: the title row with its three toggle chips
// (centred, never over the title; on a row of their own under it when the
// title row cannot hold them but the panel's width can; squeezed from the
// right when even that is too narrow), the
// help button, the note picture, the sub-tab row, the content area below and
// the groove strip at the content's top.

#include <juce_graphics/juce_graphics.h>

#include <array>

struct AnalysisPanelLayout
{
    juce::Rectangle<int> titleRow, helpButton, thumbnail, subtabRow, content, grooveStrip;
    std::array<juce::Rectangle<int>, 3> toggles, subtabs;
    bool togglesOnOwnRow = false;
};

/** chipWidths: each toggle label's width (bold 11) + 24; titleTextWidth: the
    "Analysis" title's width (bold 13). */
AnalysisPanelLayout computeAnalysisPanelLayout (int width, int height, const std::array<int, 3>& chipWidths,
                                                int titleTextWidth);
