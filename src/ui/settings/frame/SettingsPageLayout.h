#pragma once

// The frame every settings tab lays itself out in, from the top: a margin of
// 18, the title (32), subtitle (24) and a gap (6), the first section caption
// (28) and a gap (6), so that the first control starts at y = 114. Rows of
// 60, further sections (a gap of 14, a caption of 28, a gap of 6) and hint
// lines of 24 follow in the order the tab asks for them. Every step takes at
// most what remains of the content area (32, 18, W - 64, H - 36), so a short
// tab squeezes its last rows to nothing instead of running past its edge.
//
// A tab builds one in resized() for its real size, and one with
// SettingsPageLayout::unbounded to add up the height it needs.

#include <juce_graphics/juce_graphics.h>

class SettingsPageLayout
{
public:
    static constexpr int margin = 18;
    static constexpr int left = 32;
    static constexpr int rowHeight = 60;
    static constexpr int hintHeight = 24;
    static constexpr int firstControlY = 114;

    /** The layout of a tab of this size, positioned at its first control. */
    SettingsPageLayout (int tabWidth, int tabHeight);

    /** The same steps without a bottom: what a tab of that width would need. */
    static SettingsPageLayout unbounded (int tabWidth);

    /** (32, 18, max(0, W - 64), max(0, H - 36)). */
    juce::Rectangle<int> getContentArea() const noexcept { return content; }
    /** The first section's caption, under the title block (32, 80, width, 28). */
    juce::Rectangle<int> getFirstSectionCaption() const noexcept { return firstCaption; }

    /** A setting row: (32, y, content width, 60), or the given height. */
    juce::Rectangle<int> takeRow (int height = rowHeight);
    /** A further section: a gap of 14, then its caption (returned), a gap of 6. */
    juce::Rectangle<int> takeSection();
    /** A hint or status line under a row: (36, y, content width - 8, 24). */
    juce::Rectangle<int> takeHint();
    /** Space the tab leaves empty. */
    void skip (int height);

    /** Where the next step starts; with the tab's bottom margin added, the
        height an unbounded layout's tab needs. */
    int getNextY() const noexcept { return y; }

private:
    int take (int height);

    juce::Rectangle<int> content;
    juce::Rectangle<int> firstCaption;
    int bottom = 0;
    int y = 0;
};
