#pragma once

// The menu of remembered search terms: item i + 1 is term i, in stored order
// (newest first); with no terms one greyed "No recent searches". The menu
// is shown asynchronously, so its answer is checked against the list as it
// was when the menu opened. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace RecentSearchesMenu
{
juce::PopupMenu build (const juce::StringArray& terms);

/** The term a menu result chose from the terms the menu showed; nothing for
    a dismissed menu (0) or an id outside the list. */
std::optional<juce::String> chosenTerm (int result, const juce::StringArray& terms);
} // namespace RecentSearchesMenu
