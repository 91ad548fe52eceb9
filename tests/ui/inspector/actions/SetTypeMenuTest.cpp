// The Set Type menu's ticks and the type text each answer stores.

#include "ui/inspector/actions/SetTypeMenu.h"

#include <gtest/gtest.h>

namespace set_type_menu_test
{
// Looks at the top level only. A menu passed as a temporary lives until the calling expression
// ends, long enough for the iterator.
juce::StringArray tickedOf (const juce::PopupMenu& menu)
{
    juce::StringArray ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isTicked)
            ticked.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);
    return ticked;
}

TEST (SetTypeMenu, typesAreTickedFromTrimmedCaseBlindTokens)
{
    // An empty type text ticks None, but an unknown type ticks nothing, so the two cases stay
    // distinguishable.
    EXPECT_EQ (tickedOf (buildSetTypeMenu ("drums; Bass", nullptr)), juce::StringArray ({ "1 Drums", "2 Bass" }));
    EXPECT_EQ (tickedOf (buildSetTypeMenu ("", nullptr)), juce::StringArray ({ "9 None (-)" }));
    EXPECT_TRUE (tickedOf (buildSetTypeMenu ("kazoo", nullptr)).isEmpty());

    // The iterator keeps a reference to the menu: the menu must outlive it.
    const auto menu = buildSetTypeMenu ({}, nullptr);
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ++items;
    EXPECT_EQ (items, 9);
}

TEST (SetTypeMenu, anAnswerStoresTheTypeIdNoneStoresNothingAndDismissingStoresNoChange)
{
    // The stored text is the lower-case type id, not the menu label.
    EXPECT_EQ (typeTextOfSetTypeResult (1), juce::String ("drums"));
    EXPECT_EQ (typeTextOfSetTypeResult (7), juce::String ("arpeggios"));
    EXPECT_EQ (typeTextOfSetTypeResult (8), juce::String ("song"));
    // None yields a present but empty text, which clears the type; 0, the dismissed menu, yields
    // no value at all. Testing only for an empty text would mix them up.
    EXPECT_EQ (typeTextOfSetTypeResult (setTypeNoneId), juce::String());
    EXPECT_FALSE (typeTextOfSetTypeResult (0).has_value());
}
} // namespace set_type_menu_test
