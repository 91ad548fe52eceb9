/*
 * Moves y down the page through take, which limits each step to the space left, so y never passes
 * bottom.
 */
#include "ui/settings/frame/SettingsPageLayout.h"

#include <algorithm>
#include <limits>

SettingsPageLayout::SettingsPageLayout (int tabWidth, int tabHeight)
    : content (left, margin, std::max (0, tabWidth - 2 * left), std::max (0, tabHeight - 2 * margin)),
      bottom (content.getBottom()),
      y (margin)
{
    take (32 + 24 + 6);   // title, subtitle and the gap under them
    const int captionY = y;
    // Braces evaluate left to right, and the caption's top was saved before take moves y. In a tab
    // 100 high the content ends at 82, so this caption, starting at 80, gets a height of 2.
    firstCaption = { left, captionY, content.getWidth(), take (28) };
    take (6);
}

SettingsPageLayout SettingsPageLayout::unbounded (int tabWidth)
{
    // Far more than any tab needs, and far enough from the int limit that
    // the bottom never overflows.
    return SettingsPageLayout (tabWidth, std::numeric_limits<int>::max() / 4);
}

int SettingsPageLayout::take (int height)
{
    // A negative height counts as zero, so y never moves back up.
    const int taken = std::min (std::max (0, height), std::max (0, bottom - y));
    y += taken;
    return taken;
}

juce::Rectangle<int> SettingsPageLayout::takeRow (int height)
{
    const int top = y;
    return { left, top, content.getWidth(), take (height) };
}

juce::Rectangle<int> SettingsPageLayout::takeSection()
{
    take (14);
    const int top = y;
    const juce::Rectangle<int> caption { left, top, content.getWidth(), take (28) };
    take (6);
    return caption;
}

juce::Rectangle<int> SettingsPageLayout::takeHint()
{
    // Indented by 4 on both sides, hence the width less 8.
    const int top = y;
    return { left + 4, top, std::max (0, content.getWidth() - 8), take (hintHeight) };
}

void SettingsPageLayout::skip (int height)
{
    take (height);
}
