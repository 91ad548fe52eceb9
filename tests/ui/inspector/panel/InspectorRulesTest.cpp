// The inspector's arithmetic: speed steps, stars, typed tempo, notes length
// and the two layouts at the sizes the window can give the panel.

#include "ui/inspector/panel/InspectorLayout.h"
#include "ui/inspector/panel/InspectorRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace inspector_rules_test
{
using namespace InspectorRules;

// The speeds run 0.25, 0.5, 1, 2, 4 with the normal one in the middle, so stepping on from it
// gives 2 and 4 before wrapping to the slowest.
TEST (InspectorRules, SpeedChipCyclesThroughFiveSpeedsBackToNormal)
{
    int index = defaultSpeedIndex;
    std::vector<double> reported;
    for (int i = 0; i < 5; ++i)
    {
        index = nextSpeedIndex (index);
        reported.push_back (speedFactor (index));
    }
    EXPECT_EQ (reported, (std::vector<double> { 2.0, 4.0, 0.25, 0.5, 1.0 }));
    // An index outside the five speeds is held to the nearest end instead of wrapping as a click
    // does: -3 gives the first and 9 the last.
    EXPECT_EQ (speedFactor (-3), 0.25);
    EXPECT_EQ (speedFactor (9), 4.0);
    EXPECT_EQ (clampSpeedFactor (8.0), 4.0);
    EXPECT_EQ (clampSpeedFactor (0.1), 0.25);
    // NaN compares false with everything and could slip through an ordinary range check, so it has
    // to land on a real speed.
    EXPECT_EQ (clampSpeedFactor (std::nan ("")), 0.25);
}

TEST (InspectorRules, TypedTempoKeepsWithinTwentyToAThousand)
{
    // Zero means that no tempo is fixed, so it must not be raised to 20 like the 5 is. Negative
    // numbers and NaN are treated as that same zero.
    const struct { double typed, stored; } cases[] { { 5, 20 }, { 9999, 1000 }, { 2000, 1000 }, { 20, 20 }, { 96, 96 },
                                                     { 0, 0 }, { -4, 0 }, { std::nan (""), 0 } };
    for (auto c : cases)
        EXPECT_EQ (clampTypedTempo (c.typed), c.stored) << c.typed;
}

TEST (InspectorRules, StarClicksSetOrClearTheRating)
{
    // 104 px of stars: 100 px of hit area after 2 px on each side, 20 px a star.
    const int w = 104;
    // The pairs sit on the edges. At x = 21 the offset is 19, and 19 / 20 gives star 0; at 22 it
    // is 20 and gives star 1. The last pixel taken is 101, with 99 / 20 = 4, and both margins
    // answer -1.
    const struct { int x, star; } hits[] { { 0, -1 }, { 1, -1 }, { 2, 0 }, { 21, 0 }, { 22, 1 }, { 52, 2 }, { 101, 4 }, { 102, -1 } };
    for (auto h : hits)
        EXPECT_EQ (starAt (h.x, w), h.star) << h.x;
    // The margins use up all 4 px, which leaves a hit area of 0 and no width to divide by.
    EXPECT_EQ (starAt (2, 4), -1) << "stars narrower than 5 px take no clicks";

    // Ratings count from one and stars from zero, so star 2 stands for a rating of 3. Clicking it
    // at 3 clears the rating, and at 2 it sets 3. A lower star only lowers the rating: star 0 at 5
    // gives 1.
    const struct { int rating, star, result; } clicks[] { { 3, 2, 0 }, { 2, 2, 3 }, { 0, 0, 1 }, { 1, 0, 0 }, { 5, 4, 0 }, { 5, 0, 1 } };
    for (auto c : clicks)
        EXPECT_EQ (ratingAfterClick (c.rating, c.star), c.result) << c.rating << " star " << c.star;
}

TEST (InspectorRules, NotesKeepTheirFirstFiveHundredCharacters)
{
    // The character takes two bytes in UTF-8, so the text has 600 characters in 1200 bytes. A
    // limit counted in bytes would leave only 250 of them.
    const juce::String longNote = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 600);
    EXPECT_EQ (limitNotes (longNote).length(), 500);
    EXPECT_EQ (limitNotes ("short"), "short");
}

// Fixed widths stand in for measured text, so the layout results don't depend on the fonts of the
// machine. The sums in the tests below repeat these numbers as literals and must be changed
// together with them.
InspectorMeasures typicalMeasures()
{
    InspectorMeasures m;
    m.transformCaption = 40;
    m.playCaption = 20;
    m.chips = { 62, 60, 54, 60 };
    m.speed = 46;
    m.tempo = 62;
    m.autoplay = 104;
    m.factsLine = 160;
    m.nameText = 120;
    return m;
}

// Pairs each rectangle with a name so that a failing loop can say which area broke. An area added
// to the layout is checked by those loops only once it is listed here.
std::vector<std::pair<const char*, juce::Rectangle<int>>> rectsOf (const InspectorLayout& l)
{
    std::vector<std::pair<const char*, juce::Rectangle<int>>> r { { "bar", l.bar },
                                                                  { "toggleSlot", l.toggleSlot },
                                                                  { "header", l.header },
                                                                  { "thumbnailArea", l.thumbnailArea },
                                                                  { "title", l.title },
                                                                  { "folderRow", l.folderRow },
                                                                  { "stars", l.stars },
                                                                  { "facts", l.facts },
                                                                  { "commentsCaption", l.commentsCaption },
                                                                  { "notesArea", l.notesArea },
                                                                  { "transformCaption", l.transformCaption },
                                                                  { "playCaption", l.playCaption },
                                                                  { "autoplay", l.autoplay },
                                                                  { "midiLearn", l.midiLearn },
                                                                  { "speed", l.speed },
                                                                  { "tempo", l.tempo } };
    for (auto& c : l.chips)
        r.push_back ({ "chip", c });
    return r;
}

// The overload for the folded strip, which lets the same loops run over either layout.
std::vector<std::pair<const char*, juce::Rectangle<int>>> rectsOf (const CollapsedLayout& l)
{
    std::vector<std::pair<const char*, juce::Rectangle<int>>> r {
        { "playButton", l.playButton }, { "name", l.name }, { "facts", l.facts }, { "stars", l.stars }, { "toggleSlot", l.toggleSlot },
        { "autoplay", l.autoplay }
    };
    for (auto& c : l.chips)
        r.push_back ({ "chip", c });
    return r;
}

TEST (InspectorRules, GrooveRefreshWaitsForAQuietGapButNoLongerThanTheBurstLimit)
{
    // Edits at these times (ms); the refresh is due at the first check time
    // listed as due and not before.
    struct Case
    {
        // The two check times are 1 ms apart, so each case pins the exact moment at which the
        // refresh falls due.
        std::vector<double> edits;
        double notDueAt, dueAt;
    };
    const Case cases[] = {
        { { 0 }, 119, 120 },                  // one edit: the quiet gap
        { { 0, 100 }, 219, 220 },             // a second edit moves the gap on
        { { 0, 100, 200 }, 249, 250 },        // still editing: the burst limit
        { { 1000, 1100, 1200 }, 1249, 1250 }, // the limit counts from the burst's first edit
    };
    // The due time is the earlier of the last edit plus 120 and the first edit plus 250. For edits
    // at 0, 100 and 200 that is the smaller of 320 and 250, so steady editing can't put the
    // refresh off forever.
    for (const auto& c : cases)
    {
        // A fresh object for each case, since the start of a burst is remembered and would
        // otherwise carry over.
        InspectorRules::GrooveRefreshDebounce debounce;
        for (double t : c.edits)
            debounce.note (t, 7);
        EXPECT_FALSE (debounce.isDue (c.notDueAt)) << c.edits.size() << " edits from " << c.edits.front();
        EXPECT_TRUE (debounce.isDue (c.dueAt)) << c.edits.size() << " edits from " << c.edits.front();
        debounce.cancel();
        EXPECT_FALSE (debounce.isDue (c.dueAt + 1000)) << "a cancelled refresh never comes";
    }
}

TEST (InspectorLayout, NoAreaIsEverNegativeAndTheSmallestInspectorStaysInside)
{
    // Sizes down to zero are included because subtracting margins from them goes negative unless
    // each area is clamped. Areas that are left out have to pass as well, with no exception for
    // empty ones.
    for (int w = 0; w <= 1300; w += 7)
        for (int h : { 0, 5, 30, 60, 186 })
        {
            for (bool tempo : { false, true })
                for (auto& [name, r] : rectsOf (computeLayout (w, h, typicalMeasures(), tempo)))
                    ASSERT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << name << " at " << w << "x" << h;
            for (auto& [name, r] : rectsOf (computeCollapsedLayout (w, h, typicalMeasures())))
                ASSERT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << name << " at " << w << "x" << h;
        }

    // The browser column is never narrower than 330 px.
    const juce::Rectangle<int> full (0, 0, 330, InspectorGeometry::fullHeight), strip (0, 0, 330, InspectorGeometry::collapsedHeight);
    // An empty rectangle means the area was dropped for lack of room, so its position doesn't
    // matter. Every area that is shown must lie fully inside.
    for (auto& [name, r] : rectsOf (computeLayout (330, full.getHeight(), typicalMeasures(), true)))
        EXPECT_TRUE (r.isEmpty() || full.contains (r)) << name << " " << r.toString();
    for (auto& [name, r] : rectsOf (computeCollapsedLayout (330, strip.getHeight(), typicalMeasures())))
        EXPECT_TRUE (r.isEmpty() || strip.contains (r)) << name << " " << r.toString();
}

TEST (InspectorLayout, RightColumnOf214ShowsAFactsColumnAnd213AFactsRow)
{
    // Below a content width of 380 the thumbnail keeps 160 px: rw = W - 16 - 166.
    const auto wide = computeLayout (16 + 166 + 214, 186, typicalMeasures(), false);
    // The widths on both sides of the switch differ by a single pixel, so changing any margin or
    // the thumbnail width moves this limit and fails the test.
    EXPECT_TRUE (wide.wide);
    EXPECT_EQ (wide.facts.getWidth(), 138);
    EXPECT_EQ (wide.stars.getY(), wide.facts.getBottom() + 2);
    EXPECT_GT (wide.notesArea.getX(), wide.facts.getRight());

    const auto narrow = computeLayout (16 + 166 + 213, 186, typicalMeasures(), false);
    EXPECT_FALSE (narrow.wide);
    EXPECT_EQ (narrow.stars.getY(), narrow.folderRow.getY()) << "the stars move into the folder row";
    EXPECT_EQ (narrow.stars.getX(), narrow.folderRow.getRight());
    // Without a column of their own the facts take the whole right side, and the comments start
    // directly below them.
    EXPECT_EQ (narrow.facts.getWidth(), 213);
    EXPECT_EQ (narrow.commentsCaption.getY(), narrow.facts.getBottom());
}

TEST (InspectorLayout, ANarrowingBarDropsCaptionsThenTempoThenAutoplayLabelThenChipLabels)
{
    const auto m = typicalMeasures();
    const int chips = 62 + 60 + 54 + 60 + 12;
    // The parts add up to 68 + 13 + 46 + 108 + 248 + 66 = 549 px, so the bar needs a panel 549 +
    // 49 = 598 px wide to show everything.
    const int needAll = (40 + 20 + 8) + 13 + 46 + (104 + 4) + chips + (62 + 4);
    // The row runs from 8 to the MIDI-learn button's gap: W - 16 - 24 - 9.
    auto at = [&] (int need) { return computeLayout (need + 16 + 24 + 9, 186, m, true); };

    auto l = at (needAll);
    EXPECT_TRUE (l.showCaptions);
    EXPECT_FALSE (l.tempo.isEmpty());
    EXPECT_EQ (l.transformCaption.getX(), 8);
    EXPECT_EQ (l.chips[0].getX(), 8 + 40 + 4);
    EXPECT_EQ (l.autoplay.getRight() + 4, l.midiLearn.getX() - 9) << "the Autoplay share ends with its 4 px gap";

    // One pixel short drops the captions and nothing else. Each step below does the same: it
    // subtracts what the last step freed, then goes one pixel under.
    l = at (needAll - 1);
    EXPECT_FALSE (l.showCaptions);
    EXPECT_TRUE (l.transformCaption.isEmpty());
    EXPECT_FALSE (l.tempo.isEmpty());

    // Without the captions' 68 px the row needs 481.
    const int withoutCaptions = needAll - 68;
    l = at (withoutCaptions - 1);
    EXPECT_TRUE (l.tempo.isEmpty());
    EXPECT_FALSE (l.compactAutoplay);

    // Without the tempo field's 66 px it needs 415, and below that the Autoplay toggle loses its
    // label.
    const int withoutTempo = withoutCaptions - 66;
    l = at (withoutTempo - 1);
    EXPECT_TRUE (l.compactAutoplay);
    EXPECT_EQ (l.autoplay.getWidth(), InspectorGeometry::compactAutoplayWidth);
    EXPECT_FALSE (l.compactChips);

    // The short toggle takes 56 px instead of 108, so the row needs 363. Only below that do the
    // chips give up their labels.
    const int compactAutoplay = withoutTempo - 108 + 56;
    l = at (compactAutoplay - 1);
    EXPECT_TRUE (l.compactChips);
    EXPECT_EQ (l.chips[2].getWidth(), InspectorGeometry::compactChipWidth);
}

TEST (InspectorLayout, CollapsedStripShowsChipsAndFactsOnlyWithRoomToSpare)
{
    InspectorMeasures m = typicalMeasures();
    const int chips = 62 + 60 + 54 + 60 + 15;
    // Content from 56 to W - 6; stars 106, autoplay 104, gaps 6 + 6: the name area is W - 62 - 222.
    auto widthForNameArea = [] (int nameArea) { return nameArea + 222 + 62; };

    // The chips need 236 + 15 = 251 px and show only if 65 more remain for the name, so the limit
    // is a name area of 316, or a strip 600 px wide.
    auto l = computeCollapsedLayout (widthForNameArea (chips + 65), 30, m);
    EXPECT_FALSE (l.compactAutoplay);
    EXPECT_EQ (l.stars.getWidth(), 106);
    EXPECT_FALSE (l.chips[0].isEmpty());
    EXPECT_EQ (l.chips[3].getRight(), l.autoplay.getX() - 6);
    EXPECT_EQ (l.name.getWidth(), 65 - 5) << "no room for the facts beside the name";
    EXPECT_TRUE (l.facts.isEmpty());

    l = computeCollapsedLayout (widthForNameArea (chips + 64), 30, m);
    EXPECT_TRUE (l.chips[0].isEmpty());

    // Chips this wide never fit, so the name and the facts have the area to themselves.
    m.chips = { 500, 500, 500, 500 };
    // The facts take 160 px and a gap of 6, so an area of 226 leaves 60 for the name. At 225 only
    // 59 would be left, and the facts go instead.
    l = computeCollapsedLayout (widthForNameArea (160 + 66), 30, m);
    EXPECT_FALSE (l.facts.isEmpty());
    EXPECT_EQ (l.facts.getX(), l.name.getRight() + 6);
    l = computeCollapsedLayout (widthForNameArea (160 + 65), 30, m);
    EXPECT_TRUE (l.facts.isEmpty());
}
} // namespace inspector_rules_test
