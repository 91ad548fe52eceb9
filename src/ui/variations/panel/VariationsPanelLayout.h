#pragma once

// Where the Variations panel's parts go. Pure: the panel measures its pills
// and hands in their widths; the tests read the same numbers. A panel 150 px
// high or less uses the compact sizes.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

struct VariationsLayoutInput
{
    int width = 0;
    int height = 0;
    bool sourceCollapsed = false;
    bool methodsCollapsed = false;
    std::vector<int> pillIdealWidths; // in the pills' flow order
    int parameterRows = 0;            // 0 hides the parameter strip
    bool hasCards = false;
    bool cardsView = false;           // Cards rather than List
    int scrollBarThickness = 8;
    // The widths at which texts are drawn whole; 0 where not measured.
    int resultsTitleWidth = 0, filesCreatedWidth = 0, cardsButtonWidth = 0, listButtonWidth = 0;
    std::array<int, 4> bottomButtonWidths {}; // Select All, Save Selected, Save All, Drag Selected
};

struct VariationsLayout
{
    bool compact = false;
    int margin = 10;
    juce::Rectangle<int> helpButton, sourceHeader, sourceThumbnail, methodsHeader;
    bool methodsVisible = true;
    juce::Rectangle<int> methodsViewport;
    int methodsContentWidth = 0, methodsContentHeight = 0;
    std::vector<juce::Rectangle<int>> pills; // in the methods content's coordinates
    juce::Rectangle<int> parameterStrip;     // empty when hidden
    juce::Rectangle<int> amountLabel, generateButton, summaryLabel;
    std::vector<juce::Rectangle<int>> amountButtons;
    juce::Rectangle<int> resultsTitle, runSummaryLabel, filesCreatedLabel, cardsButton, listButton;
    /** The run summary and the files count take a line under the results
        title when the title row cannot hold them beside it. */
    bool resultsCountsOnOwnLine = false;
    /** The bottom buttons wrap onto a second row when one row would cut them. */
    int bottomRows = 1;
    juce::Rectangle<int> resultsViewport;
    juce::Rectangle<int> selectAllButton, saveSelectedButton, saveAllButton, dragSelectedButton;
};

VariationsLayout computeVariationsLayout (const VariationsLayoutInput& input);

/** Flows the pills into rows at `width` and adds the parameter strip; returns
    the height used. Fills `pills` and `strip` when given. */
int layoutMethodArea (int width, bool compact, const std::vector<int>& pillIdealWidths, int parameterRows,
                      std::vector<juce::Rectangle<int>>* pills, juce::Rectangle<int>* strip);
