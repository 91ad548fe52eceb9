/*
 * Builds the menu from a term list and maps a result back to its term; both calls need the same
 * list.
 */
#include "ui/browser/search/RecentSearchesMenu.h"

namespace RecentSearchesMenu
{
juce::PopupMenu build (const juce::StringArray& terms)
{
    juce::PopupMenu menu;
    if (terms.isEmpty())
        menu.addItem (1, TRANS ("No recent searches"), false);
    for (int i = 0; i < terms.size(); ++i)
        menu.addItem (i + 1, terms[i]);
    return menu;
}

std::optional<juce::String> chosenTerm (int result, const juce::StringArray& terms)
{
    // Id 1 of the greyed item also ends here, as 0 >= 0.
    if (result <= 0 || result - 1 >= terms.size())
        return std::nullopt;
    return terms[result - 1];
}
} // namespace RecentSearchesMenu
