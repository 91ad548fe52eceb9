#pragma once

// Where the Hooks panel's cards go in its scrolling content: three sections
// (motifs, Hidden Gem, loop suggestion), each with its header, in one column
// below 358 px of content width and in two from there on. Cards are 128 px
// high. In one column the "Loop this section" buttons sit below their cards,
// in two to their right. The content loses the scroll bar's width when it is
// taller than the viewport, which may drop it to one column. Pure.

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct HookCardsInput
{
    int viewportWidth = 0;
    int viewportHeight = 0;
    int scrollBarThickness = 0;
    int motifCards = 0;
    bool gemCard = false;
    bool loopCard = false;
    int gemButtonWidth = 0;    // the button's text width in a 13 px font, rounded up, + 28
    int loopButtonWidth = 0;
};

struct HookCardsLayout
{
    static constexpr int twoColumnWidth = 358;
    static constexpr int cardHeight = 128;

    int contentWidth = 0;
    int contentHeight = 0;
    int columns = 1;
    int cardWidth = 0;
    juce::Rectangle<int> motifHeader, gemHeader, loopHeader;   // empty when hidden
    std::vector<juce::Rectangle<int>> motifCards;
    juce::Rectangle<int> gemCard, gemButton, loopCard, loopButton;
};

HookCardsLayout layoutHookCards (const HookCardsInput& input);
