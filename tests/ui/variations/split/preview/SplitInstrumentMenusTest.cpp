// The instrument and channel menus of the Split panel and the labels of its
// instrument buttons.

#include "ui/variations/split/preview/SplitInstrumentMenus.h"

#include <gtest/gtest.h>

namespace split_instrument_menus_test
{
using namespace SplitInstrumentMenus;

// Holds copies of one entry's fields, so a test can index the entries after the menu iterator that
// produced them has moved on or gone.
struct TopItem
{
    int id;
    juce::String text;
    bool ticked, hasSubMenu;
};

// Reads the top level only: the iterator does not descend into submenus by default. A family
// therefore counts as one entry, and the 128 programs inside the families do not show up here.
std::vector<TopItem> topItems (const juce::PopupMenu& menu)
{
    std::vector<TopItem> items;
    // The iterator starts before the first entry, so next() has to succeed before getItem() may be
    // called.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isTicked, it.getItem().subMenu != nullptr });
    return items;
}

TEST (SplitInstrumentMenus, TheInstrumentMenuOffersAutoAndSixteenFamiliesWithTheCurrentProgramTicked)
{
    const auto autoMenu = topItems (buildInstrumentMenu (-1));
    ASSERT_EQ (autoMenu.size(), 17u);
    EXPECT_EQ (autoMenu[0].id, autoItemId);
    EXPECT_EQ (autoMenu[0].text, "Auto (File)");
    EXPECT_TRUE (autoMenu[0].ticked);
    EXPECT_EQ (autoMenu[1].text, "Piano");
    EXPECT_EQ (autoMenu[16].text, "Sound FX");
    // Starts at 1 to skip Auto; with program -1 no family may carry a tick.
    for (size_t i = 1; i < autoMenu.size(); ++i)
        EXPECT_TRUE (autoMenu[i].hasSubMenu && ! autoMenu[i].ticked) << autoMenu[i].text;

    // Fretless bass (35): the Bass family and its item are ticked, Auto is not.
    const auto menu = buildInstrumentMenu (35);
    std::vector<int> ids;
    juce::String tickedText, tickedFamily;
    for (juce::PopupMenu::MenuItemIterator top (menu); top.next();)
    {
        // Auto has no submenu, so it takes this branch and adds nothing to the ids collected
        // below.
        if (top.getItem().subMenu == nullptr)
        {
            EXPECT_FALSE (top.getItem().isTicked);
            continue;
        }
        if (top.getItem().isTicked)
            tickedFamily = top.getItem().text;
        for (juce::PopupMenu::MenuItemIterator item (*top.getItem().subMenu); item.next();)
        {
            ids.push_back (item.getItem().itemID);
            if (item.getItem().isTicked)
                tickedText = item.getItem().text;
        }
    }
    // Must be fatal: the loop below indexes 128 ids without checking.
    ASSERT_EQ (ids.size(), 128u);
    // An item's id is its program plus one, which keeps 0 free for a dismissed menu. Program 35
    // has id 36, hence the text "036".
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (ids[(size_t) i], i + 1);
    EXPECT_EQ (tickedFamily, "Bass");
    EXPECT_EQ (tickedText, "036 - Fretless Bass");
}

TEST (SplitInstrumentMenus, AResultIsAProgramAutoOrNothing)
{
    // Covers both ends of the id range: 1 gives program 0 and 128 gives 127, while 0 and 129 just
    // outside give no program at all, which differs from Auto's -1.
    const std::pair<int, std::optional<int>> cases[] = {
        { autoItemId, -1 }, { 1, 0 }, { 128, 127 }, { 0, std::nullopt }, { -1, std::nullopt }, { 129, std::nullopt },
    };
    for (const auto& [id, program] : cases)
        EXPECT_EQ (programForResult (id), program) << id;
}

TEST (SplitInstrumentMenus, TheChannelMenuNamesTheDrumChannelAndTicksTheCurrentOne)
{
    const auto items = topItems (buildChannelMenu (3));
    ASSERT_EQ (items.size(), 16u);
    for (int channel = 1; channel <= 16; ++channel)
    {
        const auto& item = items[(size_t) channel - 1];
        EXPECT_EQ (item.id, channel);
        EXPECT_EQ (item.text, channel == 10 ? juce::String ("Ch 10 (Drums)") : "Ch " + juce::String (channel));
        EXPECT_EQ (item.ticked, channel == 3) << channel;
    }
}

TEST (SplitInstrumentMenus, ButtonsNameTheChannelsProgram)
{
    // Indexed by channel minus one: programs[9] belongs to channel 10. Channels 0 and 17 have no
    // entry and get the label "Inst".
    std::array<int, 16> programs;
    programs.fill (-1);
    programs[0] = 0;
    programs[9] = 127;
    const std::pair<int, const char*> cases[] = {
        { 1, "Acoustic Grand Piano" }, { 10, "Gunshot" }, { 2, "Auto" }, { 0, "Inst" }, { 17, "Inst" },
    };
    for (const auto& [channel, label] : cases)
        EXPECT_EQ (instrumentLabel (channel, programs), label) << channel;
}
} // namespace split_instrument_menus_test
