#pragma once

// Where every part of the smart-collection editor goes, as plain arithmetic
// on the window's size, so that the editor's resized() only applies it and
// tests can check the numbers without a window. Any thread.

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct SmartCollectionEditorLayout
{
    juce::Rectangle<int> card;
    juce::Rectangle<int> addButton, deleteButton, list;
    juce::Rectangle<int> enabledLabel, enabledToggle;
    juce::Rectangle<int> identity, content, keywordRules, testResult; // section areas
    juce::Rectangle<int> iconLabel, iconEditor, nameEditor;
    std::vector<juce::Rectangle<int>> swatches;
    juce::Rectangle<int> aiMode, aiTypes, excludeDrumsLabel, excludeDrumsToggle;
    juce::Rectangle<int> useSearchTermsLabel, useSearchTermsToggle;
    juce::Rectangle<int> termMatchingLabel, inFilePathLabel, termMatching, inFilePath;
    juce::Rectangle<int> addTermButton, termInput, searchTermsLabel, termCardsViewport;
    juce::Rectangle<int> saveButton, closeButton, testButton;

    /** width, height: the editor's (the whole window); addTermTextWidth: the
        "Add" text's width in a 13 px plain font, rounded up. */
    static SmartCollectionEditorLayout compute (int width, int height, int swatchCount, int aiTypeCount,
                                                int addTermTextWidth);
};

/** The flow of term cards in their content: from (4, 4), 30 high, 6 apart,
    rows 36 apart, each card at most contentWidth - 8 wide. Returns one
    rectangle per ideal width; contentHeight gets the height the content
    needs (at least viewportHeight). */
std::vector<juce::Rectangle<int>> flowTermCards (const std::vector<int>& idealWidths, int contentWidth,
                                                 int viewportHeight, int& contentHeight);
