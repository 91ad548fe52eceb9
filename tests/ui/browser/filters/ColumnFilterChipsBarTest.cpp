/*
 * Checks how a set of column filters becomes a row of chips, how that row copes with too little
 * width, and which columns count as filtered. The tests hand a BrowseColumnFilters to rebuild(),
 * which makes the chips and decides whether the bar is visible; the bar's width then decides how
 * many of them show. allEight() supplies one active filter per kind for the overflow, paint and
 * reset tests. Clicks arrive through the message queue, so messages must be pumped before a
 * callback's result is read.
 */
#include "ui/browser/filters/ColumnFilterChipsBar.h"
#include "ui/browser/filters/ColumnFilterKinds.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace column_filter_chips_bar_test
{
juce::StringArray chipTexts (const ColumnFilterChipsBar& bar)
{
    juce::StringArray texts;
    for (const auto& chip : bar.getChips())
        texts.add (chip.text);
    return texts;
}

TEST (ColumnFilterChipsBar, ChipTextsDescribeEachActiveFilter)
{
    struct Case { std::function<void (BrowseColumnFilters&)> set; const char* text; };
    // Tempo and tracks list type, min, max, exact; duration lists type, min, max. The type numbers
    // differ between them: type 2 is a lower bound for tracks (">= 9") but an upper bound for
    // duration ("<= 4"). A range starting at 0 stays a range, "0-8 bars".
    const Case cases[] = {
        { [] (auto& f) { f.key.roots = { 0, 6 }; f.key.mode = 1; }, "C, F# (maj)" },
        { [] (auto& f) { f.key.roots = { 0, 6 }; }, "C, F# (maj+min)" },
        { [] (auto& f) { f.tempo = { 1, 0, 0, 120 }; }, "120 BPM" },
        { [] (auto& f) { f.tempo = { 0, 100, 120, 0 }; }, "100-120 BPM" },
        { [] (auto& f) { f.tracks = { 2, 9, 0, 0 }; }, ">= 9 tracks" },
        { [] (auto& f) { f.duration = { 2, 0.0, 4.0 }; }, "<= 4 bars" },
        { [] (auto& f) { f.duration = { 0, 2.5, 8.0 }; }, "2.5-8 bars" },
        { [] (auto& f) { f.duration = { 0, 0.0, 8.0 }; }, "0-8 bars" },
        { [] (auto& f) { f.rating.values = { 0, 5 }; }, "Unrated, 5 stars" },
        { [] (auto& f) { f.type.values = { "drums", "bass" }; }, "Bass, Drums" },
        { [] (auto& f) { f.type.values = { "foo" }; }, "Foo" },
        { [] (auto& f) { f.genre.values = { "Rock", "House" }; }, "House, Rock" },
    };
    for (const auto& c : cases)
    {
        BrowseColumnFilters filters;
        c.set (filters);
        ColumnFilterChipsBar bar;
        bar.rebuild (filters);
        EXPECT_EQ (chipTexts (bar), juce::StringArray (c.text));
        EXPECT_TRUE (bar.isVisible());
    }
}

TEST (ColumnFilterChipsBar, InactiveFiltersMakeNoChipAndHideTheBar)
{
    BrowseColumnFilters filters;
    filters.key.mode = 1;     // a mode without roots
    filters.tempo.type = 5;   // an unknown kind
    filters.tempo.min = 100;
    filters.tempo.exact = 0;
    ColumnFilterChipsBar bar;
    // A JUCE component starts out invisible, so without this line the last check would pass even
    // if rebuild() left the visibility alone.
    bar.setVisible (true);
    bar.rebuild (filters);
    EXPECT_FALSE (bar.hasChips());
    EXPECT_FALSE (bar.isVisible());
}

BrowseColumnFilters allEight()
{
    BrowseColumnFilters f;
    f.key.roots = { 0 };
    f.tempo = { 1, 0, 0, 120 };
    f.duration = { 1, 4.0, 0.0 };
    f.genre.values = { "Rock" };
    f.type.values = { "drums" };
    f.rating.values = { 5 };
    f.timeSignature.values = { "4/4" };
    f.tracks = { 1, 0, 0, 2 };
    return f;
}

TEST (ColumnFilterChipsBar, ChipsFollowTheFixedOrderAndOverflowLeavesRoomForTheCount)
{
    ColumnFilterChipsBar bar;
    // Starts at -1 because 0 is a real kind, the one expected at the end.
    int removed = -1;
    bar.onRemoveFilter = [&] (int kind) { removed = kind; };
    bar.setSize (2000, 26);
    bar.rebuild (allEight());
    std::vector<int> kinds;
    for (const auto& chip : bar.getChips())
        kinds.push_back (chip.kind);
    EXPECT_EQ (kinds, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ (bar.getVisibleChipCount(), 8);

    // Room for the caption and three chips: the third makes way for "+N".
    const auto& chips = bar.getChips();
    const int threeChips = 90 + chips[0].width + chips[1].width + chips[2].width + 32 + 8;
    bar.setSize (threeChips + 88, 26);
    EXPECT_EQ (bar.getVisibleChipCount(), 2);
    EXPECT_TRUE (chips[1].closeButton->isVisible());
    EXPECT_FALSE (chips[2].closeButton->isVisible());

    // So narrow that nothing fits: the first chip still shows.
    bar.setSize (100, 26);
    EXPECT_EQ (bar.getVisibleChipCount(), 1);

    chips[0].closeButton->triggerClick();
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (removed, 0);
}

TEST (ColumnFilterChipsBar, PaintsTheOverflowCountHeadless)
{
    ColumnFilterChipsBar bar;
    bar.rebuild (allEight());
    bar.setSize (420, 26);
    const int visible = bar.getVisibleChipCount();
    ASSERT_LT (visible, 8);

    juce::Image image (juce::Image::ARGB, 420, 26, true);
    {
        juce::Graphics g (image);
        bar.paint (g);
    }
    int x = 90;
    for (int i = 0; i < visible; ++i)
        x += bar.getChips()[(size_t) i].width + 16;
    // The top border fills its pixel row; the first chip's pill is filled; the "+N"
    // text puts grey pixels right of the last chip.
    EXPECT_EQ (image.getPixelAt (5, 0).getARGB(), 0xff444444u);
    EXPECT_EQ (image.getPixelAt (93, 13).getARGB(), 0xff3d3d3du);
    int greyish = 0;
    for (int px = x; px < x + 34 && px < 420; ++px)
        for (int py = 0; py < 26; ++py)
            if (image.getPixelAt (px, py).getBrightness() > 0.3f)
                ++greyish;
    EXPECT_GT (greyish, 0);
}

TEST (ColumnFilterKinds, ResetAndHeaderMarksFollowActivity)
{
    auto f = allEight();
    EXPECT_EQ (ColumnFilterKinds::filteredColumnIds (f), (std::set<int> { 4, 5, 6, 7, 8, 11, 12, 18 }));
    for (int kind = 0; kind < ColumnFilterKind::count; ++kind)
        ColumnFilterKinds::reset (f, kind);
    EXPECT_FALSE (f.isAnyActive());

    // Exact mode with 0 filters nothing. The tempo popup applies this very state when its exact
    // field is left empty.
    BrowseColumnFilters exactZero;
    exactZero.tempo.type = 1;
    exactZero.tempo.exact = 0;
    EXPECT_TRUE (ColumnFilterKinds::filteredColumnIds (exactZero).empty());
}
} // namespace column_filter_chips_bar_test
