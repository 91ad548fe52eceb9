/*
 * Checks the list that offers built-in grooves as chips and user grooves as rows, and the text
 * that describes a template. The caller hands both sets to setGrooves together with the current
 * key, which decides what is marked; clicks go back out through the load, rename and delete
 * callbacks.
 */
#include "ui/groove/GrooveTestSupport.h"
#include "analysis/rhythm/GroovePresets.h"
#include "ui/groove/library/GrooveLibraryList.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace GrooveLibraryListTest
{
GrooveEntry userEntry (const juce::String& name, const juce::String& path)
{
    GrooveEntry e;
    e.name = name;
    e.sourceExt = "mid";
    e.grooveTemplate = groove_test::PanelFixture::lateTemplate (32);
    e.file = juce::File (path);
    return e;
}

TEST (GrooveLibraryList, DescribesATemplateInBarsAndSteps)
{
    struct Case
    {
        GrooveGrid grid;
        int steps;
        const char* ext;
        const char* text;
    };
    // Bars are the steps divided by the grid's steps per bar: 24 / 16 = 1.5, while grid 2 has 12
    // to a bar. Grid 9 falls back to 16.
    const Case cases[] = { { 1, 32, "", "2 Bars (32 Steps)" },
                           { 1, 16, "", "1 Bars (16 Steps)" },
                           { 1, 24, "", "1.5 Bars (24 Steps)" },
                           { 2, 12, "", "1 Bars (12 Steps)" },
                           { 9, 16, "", "1 Bars (16 Steps)" },
                           { 1, 32, "mid", "mid \xc2\xb7 2 Bars (32 Steps)" } };
    for (const auto& c : cases)
    {
        GrooveTemplate t;
        t.base = c.grid;
        t.lengthSteps = c.steps;
        // The middle dot is two UTF-8 bytes, and juce::String has to be told so, as its plain char
        // constructor expects ASCII.
        EXPECT_EQ (describeGrooveTemplate (t, c.ext), juce::String (juce::CharPointer_UTF8 (c.text))) << c.steps;
    }
}

// Keys keep the two kinds apart: "f:" plus the name for factory grooves, "u:" plus the path for
// user files. Matching by name would mark both Laid-Back entries.
TEST (GrooveLibraryList, MarksOnlyTheEntryWhoseKeyIsCurrent)
{
    GrooveLibraryList list;
    list.setSize (400, 10);
    const auto factory = builtInGrooves();
    const std::vector<GrooveEntry> user { userEntry ("Laid-Back", "/g/Laid-Back.json"), userEntry ("Mine", "/g/Mine.json") };

    list.setGrooves (factory, user, "f:Laid-Back");
    EXPECT_EQ (list.getSelectedChip(), 5);
    EXPECT_FALSE (list.getRow (0)->selected) << "a user row of the same name is not the factory groove";

    list.setGrooves (factory, user, "u:/g/Laid-Back.json");
    EXPECT_EQ (list.getSelectedChip(), -1);
    EXPECT_TRUE (list.getRow (0)->selected);
    EXPECT_FALSE (list.getRow (1)->selected);
    // Two rows of 30 under an 18 pixel header; the list sets its own height, whatever setSize gave
    // it.
    EXPECT_EQ (list.getHeight(), list.getUserHeaderY() + 18 + 2 * 30);
}

TEST (GrooveLibraryList, ANarrowListWrapsItsChipsAndCutsWideNames)
{
    GrooveLibraryList list;
    list.setSize (120, 10);
    list.setGrooves (builtInGrooves(), {}, {});
    const auto& chips = list.getChipBounds();
    ASSERT_EQ (chips.size(), 7u);
    for (size_t i = 1; i < chips.size(); ++i)
    {
        const int dy = chips[i].getY() - chips[i - 1].getY();
        EXPECT_TRUE (dy == 0 || dy == 26) << i;
        // 120 less a margin of 8 on the right is 112. With 8 on the left as well, 104 is the
        // widest a chip can be.
        EXPECT_LE (chips[i].getRight(), 112);
    }
    EXPECT_GT (chips.back().getY(), chips.front().getY());
    EXPECT_EQ (chips[0].getWidth(), 104) << "wider than the widest chip: cut to it";
    EXPECT_EQ (list.getUserHeaderY(), chips.back().getY() + 30);
}

// Loading replaces the rows, and would destroy the clicked row while its own mouseUp is still
// running. The load therefore waits for the message loop, whereas rename and delete call back at
// once.
TEST (GrooveLibraryList, ARowLoadsAfterItsClickAndItsIconsRenameAndDelete)
{
    GrooveLibraryList list;
    list.setSize (300, 10);
    std::vector<GrooveEntry> user { userEntry ("Mine", "/g/Mine.json") };
    juce::StringArray calls;
    list.onLoad = [&] (const GrooveEntry& e)
    {
        calls.add ("load " + e.name);
        list.setGrooves ({}, { e }, "u:" + e.file.getFullPathName());   // what the panel's load does
    };
    list.onRename = [&] (const GrooveEntry& e) { calls.add ("rename " + e.name); };
    list.onDelete = [&] (const GrooveEntry& e) { calls.add ("delete " + e.name); };
    list.setGrooves ({}, user, {});

    auto* row = list.getRow (0);
    juce::Component::SafePointer<GrooveRow> clicked (row);
    row->mouseUp (widget_test::mouseAt (*row, row->renameIconBounds().getCentre().toFloat()));
    row->mouseUp (widget_test::mouseAt (*row, row->deleteIconBounds().getCentre().toFloat()));
    EXPECT_EQ (calls, juce::StringArray ({ "rename Mine", "delete Mine" }));

    row->mouseUp (widget_test::mouseAt (*row, { 40.0f, 15.0f }));
    EXPECT_EQ (calls.size(), 2) << "the load waits until the click has been handled";
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return calls.size() == 3; }));
    EXPECT_EQ (calls[2], "load Mine");
    EXPECT_TRUE (clicked == nullptr) << "the clicked row was replaced by the load, after its handler";
    EXPECT_TRUE (list.getRow (0)->selected);
}

// The list handles chip clicks itself, so no row is inside its own handler when the load runs.
// onLoad does not call setGrooves here, which means the new marking comes from the list.
TEST (GrooveLibraryList, AChipLoadsAtOnceAndDeselectsTheRows)
{
    GrooveLibraryList list;
    list.setSize (400, 10);
    juce::String loaded;
    list.onLoad = [&] (const GrooveEntry& e) { loaded = e.name; };
    list.setGrooves (builtInGrooves(), { userEntry ("Mine", "/g/Mine.json") }, "u:/g/Mine.json");

    const auto chip = list.getChipBounds()[1].getCentre().toFloat();
    list.mouseUp (widget_test::mouseAt (list, chip));
    EXPECT_EQ (loaded, "Swing 1/16 Medium");
    EXPECT_EQ (list.getSelectedChip(), 1);
    EXPECT_FALSE (list.getRow (0)->selected);
}
} // namespace GrooveLibraryListTest
