/*
 * Checks the panel's layout arithmetic with plain numbers: widths, flags and row lists go in,
 * rectangles come out, and no component is created. The option tests settle which pills show and
 * then where chips and pills land as the width shrinks. The list test traces group order, filter
 * and folding, and the last test covers the areas of the whole panel. Pills, headers and rows that
 * do not show come back as empty optionals, so list results keep the index of their input.
 */
#include "ui/rhythm/panel/RhythmPanelLayout.h"

#include <gtest/gtest.h>

namespace rhythm_panel_layout_test
{
// A pill whose width is not set counts as hidden. The channel pill has no flag because it shows in
// all the layouts tested here.
RhythmOptionsInput options (int width, bool keep, bool ghost, bool accents)
{
    RhythmOptionsInput input;
    input.width = width;
    input.chipWidths = { 40, 70, 90, 80, 100 };
    if (keep)
        input.keepSourceWidth = 100;
    if (ghost)
        input.ghostNotesWidth = 90;
    if (accents)
        input.accentsWidth = 70;
    input.channelWidth = 110;
    return input;
}

TEST (RhythmPanelLayout, WhichOptionPillsShowFollowsTheFilterAndKeepMyBeat)
{
    struct Case
    {
        const char* filter;
        bool keepSource;
        bool keep, ghost, accents;
    };
    // Keep my beat changes one pill alone: with no filter, switching it on hides Ghost notes. The
    // rework filter hides all three pills for either value.
    const Case cases[] { { "", true, true, false, true }, { "", false, true, true, true },
                         { "arabic_pop", false, true, true, true }, { "rework", false, false, false, false },
                         { "rework", true, false, false, false } };
    for (const auto& c : cases)
    {
        const auto shown = rhythmOptionVisibility (c.filter, c.keepSource);
        EXPECT_EQ (shown.keepSource, c.keep) << c.filter << c.keepSource;
        EXPECT_EQ (shown.ghostNotes, c.ghost) << c.filter << c.keepSource;
        EXPECT_EQ (shown.accents, c.accents) << c.filter << c.keepSource;
    }
}

TEST (RhythmPanelLayout, ThePillBlockSitsRightAlignedBehindTheChipsOrOnALineOfItsOwn)
{
    // Chips take 40+70+90+80+100 and four gaps: they end at 404.
    // Wide: the block (100 + 6 + 70 + 6 + 110) fits behind them on line one.
    const auto wide = layoutRhythmOptions (options (800, true, false, true));
    // 40 + 70 + 90 + 80 and four gaps of 6 put the last chip at 304. The block is 292 wide and
    // starts at 508, past the chips' end.
    EXPECT_EQ (wide.chips.back(), juce::Rectangle<int> (304, 0, 100, 28));
    EXPECT_EQ (wide.channel.getRight(), 800);
    EXPECT_EQ (*wide.keepSource, juce::Rectangle<int> (800 - 292, 0, 100, 28));
    EXPECT_EQ (wide.accents->getX(), wide.keepSource->getRight() + 6);
    EXPECT_FALSE (wide.ghostNotes.has_value());
    EXPECT_EQ (wide.height, 28);

    // Narrower: the chips stay on one line, the block moves to the next and
    // still ends at the right edge; Ghost notes joins it in the middle.
    const auto two = layoutRhythmOptions (options (500, true, true, true));
    // With Ghost notes the block is 100 + 90 + 70 + 110 and three gaps, 388: too wide to follow
    // the chips at 404, but narrower than 500. The next line starts at 28 + 4 = 32 and ends at 60.
    EXPECT_EQ (two.keepSource->getY(), 32);
    EXPECT_EQ (two.channel.getRight(), 500);
    EXPECT_EQ (two.ghostNotes->getX(), two.keepSource->getRight() + 6);
    EXPECT_EQ (two.accents->getX(), two.ghostNotes->getRight() + 6);
    EXPECT_EQ (two.height, 60);

    // Narrower than the block: chips wrap, then each pill flows on its own.
    const auto narrow = layoutRhythmOptions (options (220, true, true, true));
    EXPECT_EQ (narrow.chips[3].getY(), 32);        // 40 + 70 + 90 leave no room for 80
    EXPECT_EQ (narrow.chips[3].getX(), 0);
    for (const auto& pill : { *narrow.keepSource, *narrow.ghostNotes, *narrow.accents, narrow.channel })
    {
        EXPECT_GE (pill.getX(), 0);
        EXPECT_LE (pill.getRight(), 220);
    }
    EXPECT_EQ (narrow.height, narrow.channel.getBottom());

    // A chip wider than the whole area is cut to it.
    auto tight = options (60, false, false, false);
    // Chip 2 asks for 90 and the channel pill for 110; both are held to the 60 there is.
    const auto cut = layoutRhythmOptions (tight);
    EXPECT_EQ (cut.chips[2].getWidth(), 60);
    EXPECT_LE (cut.channel.getRight(), 60);
}

TEST (RhythmPanelLayout, TheListStacksShownGroupsAndSkipsFilteredAndFoldedOnes)
{
    // Groups follow the order of the headers, not of the rows, while results sit at the index of
    // the input: rows 1 and 2 are placed first because rework leads here.
    const std::vector<juce::String> headers { "rework", "arabic_pop", "cuban_pop" };
    const std::vector<RhythmListRowInput> rows { { "arabic_pop", false }, { "rework", true }, { "rework", false },
                                                 { "cuban_pop", false }, { "arabic_pop", false } };
    const auto none = [] (const juce::String&) { return false; };

    // A header takes 28 + 5 = 33 and a row its height + 5, where the height is 96 with the flag
    // and 72 without. Rework has rows at 33 and 33 + 101 = 134 and ends at 134 + 77 = 211; 6 more
    // between groups puts the next header at 217.
    const auto all = layoutRhythmList (300, headers, rows, {}, none);
    EXPECT_EQ (*all.headers[0], juce::Rectangle<int> (0, 0, 300, 28));
    EXPECT_EQ (*all.rows[1], juce::Rectangle<int> (0, 33, 300, 96));
    EXPECT_EQ (*all.rows[2], juce::Rectangle<int> (0, 134, 300, 72));
    EXPECT_EQ (all.headers[1]->getY(), 134 + 77 + 6);
    EXPECT_EQ (all.rows[0]->getY(), 217 + 33);
    EXPECT_EQ (all.rows[4]->getY(), 250 + 77);
    const int cubanHeader = 327 + 77 + 6;
    EXPECT_EQ (all.headers[2]->getY(), cubanHeader);
    // The last group adds no 6 after it: 410 + 33 + 77 = 520.
    EXPECT_EQ (all.contentHeight, cubanHeader + 33 + 77);

    const auto filtered = layoutRhythmList (300, headers, rows, "cuban_pop", none);
    EXPECT_FALSE (filtered.headers[0].has_value());
    EXPECT_FALSE (filtered.rows[1].has_value());
    EXPECT_EQ (filtered.headers[2]->getY(), 0);
    EXPECT_EQ (filtered.rows[3]->getY(), 33);
    EXPECT_EQ (filtered.contentHeight, 33 + 72 + 5);

    // A folded group keeps its header but gives no space to its rows, so the next header follows
    // at 39.
    const auto folded = layoutRhythmList (300, headers, rows, {},
                                          [] (const juce::String& id) { return id == "rework"; });
    EXPECT_TRUE (folded.headers[0].has_value());
    EXPECT_FALSE (folded.rows[1].has_value());
    EXPECT_EQ (folded.headers[1]->getY(), 33 + 6);

    EXPECT_EQ (layoutRhythmList (300, headers, rows, "nothing", none).contentHeight, 0);
}

TEST (RhythmPanelLayout, ThePanelKeepsItsMarginsAndNeverGoesNegative)
{
    // From the top the areas chain: warning 46 to 68, a gap of 8, options 76 to 136, a gap of 8,
    // legend 144 to 160, list header to 180. The status line hangs from the bottom, 500 - 10 - 22
    // = 468, and the list takes the 288 between.
    const auto list = layoutRhythmPanel (600, 500, true, true, 60);
    EXPECT_EQ (list.helpButton, juce::Rectangle<int> (572, 6, 22, 22));
    EXPECT_EQ (list.warning, juce::Rectangle<int> (10, 46, 580, 22));
    EXPECT_EQ (list.options, juce::Rectangle<int> (10, 76, 580, 60));
    EXPECT_EQ (list.legend, juce::Rectangle<int> (10, 144, 580, 16));
    EXPECT_EQ (list.listHeader, juce::Rectangle<int> (10, 160, 568, 20));
    EXPECT_EQ (list.status, juce::Rectangle<int> (10, 468, 580, 22));
    EXPECT_EQ (list.list, juce::Rectangle<int> (10, 180, 580, 288));

    // With both flags off the list starts at 46, where the warning would be, and the options
    // height of 60 passed in has no effect.
    const auto empty = layoutRhythmPanel (600, 500, false, false, 60);
    EXPECT_TRUE (empty.options.isEmpty());
    EXPECT_EQ (empty.list, juce::Rectangle<int> (10, 46, 580, 422));

    // The options height of 500 exceeds each of these panels and one width is below zero, so sizes
    // have to stop at 0 where subtracting margins would go below it.
    for (const auto& size : { std::make_pair (0, 0), std::make_pair (30, 40), std::make_pair (-5, 10) })
    {
        const auto tiny = layoutRhythmPanel (size.first, size.second, true, true, 500);
        for (const auto& r : { tiny.warning, tiny.options, tiny.legend, tiny.listHeader, tiny.list, tiny.status })
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
        }
    }
}
} // namespace rhythm_panel_layout_test
