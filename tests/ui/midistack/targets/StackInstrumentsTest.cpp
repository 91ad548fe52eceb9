/*
 * Checks how a program number becomes a label, a menu entry and a fitted text, and how a menu
 * result becomes a program number again. Programs count from 0 while labels and menu ids count
 * from 1, so program 33 reads "034" and has id 34; -2 stands for the drum kit. The menu tests
 * flatten a juce::PopupMenu into plain values through two helpers, one that stays on the top level
 * and one that also enters the submenus. The tests share no state and can run in any order.
 */
#include "ui/midistack/targets/StackInstruments.h"

#include <gtest/gtest.h>

namespace stack_instruments_test
{
using namespace StackInstruments;

// Holds copies of the item's fields, so the entries stay valid after a temporary menu passed to
// topLevel is gone.
struct MenuEntry
{
    int id = 0;
    juce::String text;
    bool ticked = false;
    bool isSubMenu = false;
};

// The false keeps the iterator out of submenus, so a family counts as one entry.
std::vector<MenuEntry> topLevel (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isTicked, item.subMenu != nullptr });
    }
    return entries;
}

// Searches submenus too, but leaves out the items that open one: a family is itself ticked when it
// holds the current program.
std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked && it.getItem().subMenu == nullptr)
            ids.push_back (it.getItem().itemID);
    return ids;
}

TEST (StackInstruments, LabelsAndShortNames)
{
    struct Case
    {
        int program;
        const char* label;
        const char* shortName;
    };
    const Case cases[] = {
        { 0, "001 - Acoustic Grand Piano", "001 - A. Grand Pno" },
        { 2, "003 - Electric Grand Piano", "003 - E. Grand Pno" },
        { 7, "008 - Clavinet", "008 - Clavinet" },
        { 31, "032 - Guitar Harmonics", "032 - Gtr Harm." },
        { 33, "034 - Electric Bass (finger)", "034 - E. Bass (finger)" },
        { 44, "045 - Tremolo Strings", "045 - Trem. Strings" },
        { 45, "046 - Pizzicato Strings", "046 - Pizz. Strings" },
        { 48, "049 - String Ensemble 1", "049 - String Ens. 1" },
        { 50, "051 - Synth Strings 1", "051 - S. Strings 1" },
        { 55, "056 - Orchestra Hit", "056 - Orch. Hit" },
        { 63, "064 - Synth Brass 2", "064 - S. Brass 2" },
        { 109, "110 - Bagpipe", "110 - Bagpipe" },
        { 127, "128 - Gunshot", "128 - Gunshot" },
        { -1, "", "" },
        { 128, "", "" },
        { -3, "", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (gmProgramLabel (c.program), c.label) << c.program;
        EXPECT_EQ (shortInstrumentName (c.program), c.shortName) << c.program;
    }
    // The drum kit is the one tested value where the two functions differ: no GM label, yet a
    // short name.
    EXPECT_EQ (gmProgramLabel (-2), "");
    EXPECT_EQ (shortInstrumentName (-2), "Drum Kit");
}

TEST (StackInstruments, DrumRowOffersOnlyTheKit)
{
    const auto entries = topLevel (buildInstrumentMenu (0, -2));
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].id, drumKitMenuId);
    EXPECT_EQ (entries[0].text, "Drum Kit");
    EXPECT_TRUE (entries[0].ticked);
    // A melodic program in row 0 still gets the kit entry, just without the tick.
    EXPECT_FALSE (topLevel (buildInstrumentMenu (0, 5))[0].ticked);
}

TEST (StackInstruments, MelodicRowsListSixteenFamiliesWithTheCurrentTicked)
{
    const auto menu = buildInstrumentMenu (1, 33);
    const auto families = topLevel (menu);
    ASSERT_EQ (families.size(), 16u);
    EXPECT_EQ (families[0].text, "Piano");
    EXPECT_EQ (families[4].text, "Bass");
    EXPECT_EQ (families[15].text, "Sound FX");
    for (size_t f = 0; f < families.size(); ++f)
    {
        EXPECT_TRUE (families[f].isSubMenu);
        // Families hold eight programs each, so program 33 falls into family 33 / 8 = 4.
        EXPECT_EQ (families[f].ticked, f == 4) << f;
    }
    EXPECT_EQ (tickedIds (menu), std::vector<int> { 34 });

    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().subMenu == nullptr)
        {
            ++items;
            EXPECT_EQ (it.getItem().text, gmProgramLabel (it.getItem().itemID - 1));
        }
    EXPECT_EQ (items, 128);

    // Neither the drum kit nor "no program" belongs to a family in a melodic row.
    for (int none : { -2, -1 })
    {
        const auto other = buildInstrumentMenu (3, none);
        EXPECT_TRUE (tickedIds (other).empty());
        for (const auto& family : topLevel (other))
            EXPECT_FALSE (family.ticked);
    }
}

TEST (StackInstruments, MenuResultsMapToPrograms)
{
    EXPECT_EQ (programForMenuResult (129), -2);
    EXPECT_EQ (programForMenuResult (1), 0);
    EXPECT_EQ (programForMenuResult (34), 33);
    EXPECT_EQ (programForMenuResult (128), 127);
    // JUCE returns 0 when a menu is dismissed, so 0 must not turn into a program.
    EXPECT_FALSE (programForMenuResult (0).has_value());
    EXPECT_FALSE (programForMenuResult (130).has_value());
    EXPECT_FALSE (programForMenuResult (-1).has_value());
}

TEST (StackInstruments, TextIsShortenedWithOneEllipsisCharacter)
{
    const juce::Font font (9.5f);
    const juce::String text ("034 - E. Bass (finger)");
    const auto full = font.getStringWidthFloat (text);
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

    EXPECT_EQ (fitTextWithEllipsis (text, font, full), text);
    // One unit less than the full width is enough to force a cut.
    const auto cut = fitTextWithEllipsis (text, font, full - 1.0f);
    EXPECT_TRUE (cut.endsWith (ellipsis)) << cut;
    EXPECT_FALSE (cut.contains ("..."));
    // The length includes the ellipsis, so this bound means that at least one character was
    // dropped.
    EXPECT_LT (cut.length(), text.length() + 1);
    EXPECT_TRUE (text.startsWith (cut.dropLastCharacters (1)));
    EXPECT_LE (font.getStringWidthFloat (cut), full - 1.0f);
    // The longest prefix that fits: one more character would not.
    const auto longer = text.substring (0, cut.length()) + ellipsis;
    // cut.length() counts the ellipsis, so the prefix taken for longer has exactly one character
    // more than the one kept in cut.
    EXPECT_GT (font.getStringWidthFloat (longer), full - 1.0f);

    // With no room for any text the ellipsis still comes back, even for a negative width.
    EXPECT_EQ (fitTextWithEllipsis (text, font, 1.0f), ellipsis);
    EXPECT_EQ (fitTextWithEllipsis (text, font, -5.0f), ellipsis);
}
} // namespace stack_instruments_test
