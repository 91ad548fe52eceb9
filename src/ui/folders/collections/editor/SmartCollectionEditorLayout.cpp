/*
 * Cuts the editor window into rectangles by taking strips off the edges of what is left, so the
 * order of the takes is the layout. compute() centres the card, splits it into a list column and a
 * form column, and then lays out the inside of each form section. flowTermCards() works apart from
 * it, wrapping the keyword cards into rows for a width that the caller measures. Neither function
 * keeps state between calls.
 */
#include "ui/folders/collections/editor/SmartCollectionEditorLayout.h"

namespace
{
// A take never exceeds what is left, so a small window shrinks the later
// parts to nothing instead of letting them run outside the card.
juce::Rectangle<int> top (juce::Rectangle<int>& r, int h) { return r.removeFromTop (juce::jmax (0, h)); }
juce::Rectangle<int> bottom (juce::Rectangle<int>& r, int h) { return r.removeFromBottom (juce::jmax (0, h)); }
juce::Rectangle<int> left (juce::Rectangle<int>& r, int w) { return r.removeFromLeft (juce::jmax (0, w)); }
juce::Rectangle<int> right (juce::Rectangle<int>& r, int w) { return r.removeFromRight (juce::jmax (0, w)); }

// The trims leave room for the section's border, so 434 by 86 becomes 410 by 70.
juce::Rectangle<int> inner (juce::Rectangle<int> section)
{
    return section.withTrimmedLeft (12).withTrimmedRight (12).withTrimmedTop (8).withTrimmedBottom (8);
}
} // namespace

// A window of 1000 by 800 gives a card of 760 by 600 at (120, 100), with 740 by 580 inside its
// margin. The left column takes 40 % of that, 296, and after the gap of 10 the right one has 434.
SmartCollectionEditorLayout SmartCollectionEditorLayout::compute (int width, int height, int swatchCount,
                                                                  int aiTypeCount, int addTermTextWidth)
{
    SmartCollectionEditorLayout l;
    const auto cardW = juce::jmax (0, juce::jmin (760, width - 24));
    const auto cardH = juce::jmax (0, juce::jmin (600, height - 24));
    l.card = { (width - cardW) / 2, (height - cardH) / 2, cardW, cardH };
    auto contentArea = l.card.reduced (10);
    const auto cw = contentArea.getWidth();

    auto leftColumn = left (contentArea, juce::jmin (cw, juce::jmax (240, (int) (0.4 * cw))));
    left (contentArea, 10);
    auto rightColumn = contentArea;

    auto buttons = top (leftColumn, 40);
    const auto half = leftColumn.getWidth() / 2;
    l.addButton = left (buttons, half).reduced (2);
    // What is left of the row goes here, so an odd column width loses no pixel.
    l.deleteButton = buttons.reduced (2);
    top (leftColumn, 10);
    l.list = leftColumn;

    auto header = top (rightColumn, 30);
    l.enabledLabel = left (header, 46);
    l.enabledToggle = left (header, 42).withSizeKeepingCentre (42, 24);
    top (rightColumn, 8);
    l.identity = top (rightColumn, 86);
    top (rightColumn, 8);
    l.content = top (rightColumn, 158);
    top (rightColumn, 8);
    // The footer comes off the bottom before the keyword rules get the rest, so that section takes
    // up the changes in card height: 246 in a card 600 high.
    auto footer = bottom (rightColumn, 36);
    l.keywordRules = rightColumn;

    // Identity: icon label in the title strip; name and icon; the palette.
    {
        auto area = inner (l.identity);
        auto strip = top (area, 20);
        l.iconLabel = right (strip, 46).withHeight (juce::jmin (20, strip.getHeight()));
        auto row = top (area, 26);
        l.iconEditor = right (row, 46);
        right (row, 6);
        l.nameEditor = row;
        top (area, 4);
        // Of the 70 inside the section 50 are used by now, so this take yields 20 rather than 22
        // and the 18 px swatches sit 1 px down.
        auto swatchRow = top (area, 22);
        for (int i = 0; i < swatchCount; ++i)
        {
            if (i > 0)
                left (swatchRow, 3);
            auto cell = left (swatchRow, juce::jmin (22, swatchRow.getWidth()));
            // One rectangle is added per swatch even when the row is used up, because resized()
            // looks them up by swatch index.
            l.swatches.push_back ({ cell.getX() + (cell.getWidth() - 18) / 2,
                                    cell.getY() + (swatchRow.getHeight() - 18) / 2, 18, 18 });
        }
    }

    // Content: the AI switch, the type grid, "Exclude drums".
    {
        auto area = inner (l.content);
        top (area, 20);
        l.aiMode = top (area, 26);
        top (area, 5);
        // Four types to a row, rounded up: 8 types make 2 rows and 56 px, 9 make 3 rows and 86 px.
        // The section has 142 px inside, so a third row leaves no height for "Exclude drums". No
        // types gives -4, which top() turns into 0.
        l.aiTypes = top (area, ((aiTypeCount + 3) / 4) * 30 - 4);
        top (area, 5);
        auto row = top (area, 24);
        l.excludeDrumsLabel = left (row, 94);
        l.excludeDrumsToggle = left (row, 42).withHeight (juce::jmin (24, row.getHeight()));
    }

    // Keyword Rules.
    {
        auto area = inner (l.keywordRules);
        top (area, 20);
        auto row = top (area, 24);
        l.useSearchTermsLabel = left (row, 102);
        l.useSearchTermsToggle = left (row, 42);
        top (area, 4);
        auto labels = top (area, 14);
        l.termMatchingLabel = left (labels, 120);
        left (labels, 12);
        l.inFilePathLabel = left (labels, 120);
        auto switches = top (area, 26);
        l.termMatching = left (switches, 120);
        left (switches, 12);
        l.inFilePath = left (switches, 120);
        top (area, 5);
        auto inputRow = top (area, 26);
        // Text up to 24 px wide keeps the minimum of 52; 30 px gives 58.
        l.addTermButton = right (inputRow, juce::jmax (52, 28 + addTermTextWidth));
        right (inputRow, 5);
        l.termInput = inputRow;
        top (area, 3);
        l.searchTermsLabel = top (area, 16);
        top (area, 2);
        l.termCardsViewport = area;
    }

    l.saveButton = right (footer, 88);
    right (footer, 6);
    l.closeButton = right (footer, 90);
    right (footer, 6);
    l.testButton = right (footer, 78);
    right (footer, 8);
    l.testResult = footer;
    return l;
}

std::vector<juce::Rectangle<int>> flowTermCards (const std::vector<int>& idealWidths, int contentWidth,
                                                 int viewportHeight, int& contentHeight)
{
    std::vector<juce::Rectangle<int>> cards;
    int x = 4, y = 4;
    for (const auto ideal : idealWidths)
    {
        // The cap lets a card at the start of a row fit between the margins of 4.
        const auto w = juce::jmin (ideal, contentWidth - 8);
        // At content width 200, cards of 90 and 80 start at 4 and 100; a third of 100 would run
        // from 186 to 286, past 196, so it goes to (4, 40).
        if (x > 4 && x + w > contentWidth - 4)
        {
            x = 4;
            y += 36;
        }
        cards.push_back ({ x, y, w, 30 });
        x += w + 6;
    }
    // The last row's top plus its 30 px and a margin of 4: two rows need 74.
    contentHeight = cards.empty() ? viewportHeight : juce::jmax (viewportHeight, y + 34);
    return cards;
}
