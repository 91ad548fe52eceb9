// Keyword suggestions from folder names: the list's rules, and the header and
// list painted headless and driven by synthetic mouse events.

#include "ui/genres/suggestions/GenreSuggestions.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace genre_suggestions_test
{
// Builds a suggestion whose only variant is the compact form of its own name. Tests that need a
// different spelling replace or extend the variants afterwards.
GenreFolderSuggestion suggestion (const juce::String& name, int files, bool matched = false, const juce::String& genre = {})
{
    GenreFolderSuggestion s;
    s.displayName = name;
    s.variants.add (compactFolderToken (name));
    s.fileCount = files;
    s.matchesExistingGenre = matched;
    s.matchedGenreName = genre;
    return s;
}

GenreManager::Genre genre (const juce::String& name, juce::StringArray keywords)
{
    GenreManager::Genre g;
    g.name = name;
    g.keywords = std::move (keywords);
    return g;
}

/** Opaque pixels close to the colour inside the area (text is antialiased). */
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    const juce::Colour target (argb);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Each channel may differ from the target by at most 23, so a red of 0x44 (68) accepts
            // 45 to 91. The channels are promoted to int before subtracting, so a negative
            // difference is handled by std::abs. Coordinates outside the image read as transparent
            // and are not counted.
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 0xc0 && std::abs (p.getRed() - target.getRed()) < 24 && std::abs (p.getGreen() - target.getGreen()) < 24
                && std::abs (p.getBlue() - target.getBlue()) < 24)
                ++count;
        }
    return count;
}

TEST (GenreSuggestionsRules, ContentHeightShowsFifteenRowsAndAMoreLineUntilAllAreAsked)
{
    struct Case { int n; bool scanned, showAll; int height; };
    // The height is 4 pixels of margin plus 26 per row, with 22 more for the line that shows the
    // rest: 4 + 15 * 26 + 22 = 416 for 40 rows cut to 15, and 4 + 40 * 26 = 1044 for all of them.
    // Exactly 15 rows need no such line and give 394. An empty or unscanned list has a fixed 30
    // for its message, whatever the row count.
    for (const auto& c : { Case { 40, true, false, 416 }, Case { 40, true, true, 1044 }, Case { 15, true, false, 394 },
                           Case { 16, true, false, 416 }, Case { 8, true, false, 212 }, Case { 0, true, false, 30 },
                           Case { 40, false, false, 30 } })
        EXPECT_EQ (genreSuggestionsContentHeight (c.n, c.scanned, c.showAll), c.height) << c.n << " " << c.scanned << c.showAll;
}

TEST (GenreSuggestionsRules, ACandidateNeedsTwentyFiles)
{
    // The limit is inclusive: 19 files give nothing and 20 give a suggestion. The text for an
    // empty list has to name the same number.
    EXPECT_TRUE (genreSuggestionsFromCounts ({ { "Zorblax", 19 } }, {}).empty());
    const auto found = genreSuggestionsFromCounts ({ { "Zorblax", 20 } }, {});
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].displayName, "Zorblax");
    EXPECT_EQ (found[0].fileCount, 20);
    EXPECT_TRUE (genreSuggestionsListMessage (false, true, 0).contains ("< 20 files"));
}

TEST (GenreSuggestionsRules, MatchesFollowTheKeywordsAsWrittenAndTheFirstGenreWins)
{
    auto deepTech = suggestion ("Deep Tech", 50);
    // Without "deeptech" among the variants, a match with the keyword "deep-tech" can only come
    // from the display name itself.
    deepTech.variants = juce::StringArray { "deeptek" };   // found only under another spelling
    auto dnb = suggestion ("DnB", 30);
    dnb.variants.add ("drumnbass");
    // Trap starts out as matched, so the refresh has to clear an old match as well as set new
    // ones.
    std::vector<GenreFolderSuggestion> list { deepTech, dnb,
                                              suggestion ("Trap", 25, true, "Hip Hop") };   // covered only by an alias
    // Keywords are compared in compact form: "deep-tech" becomes "deeptech" and "Drum_N Bass"
    // becomes "drumnbass". The genre Second would match both names too, but it comes later in the
    // list and loses. The keyword "rap" does not cover "Trap", because whole forms are compared
    // and not parts of them.
    refreshGenreSuggestionMatches (list, { genre ("Techno", { "minimal", "deep-tech" }), genre ("Bass", { "Drum_N Bass" }),
                                           genre ("Second", { "Deep Tech", "dnb" }), genre ("Hip Hop", { "rap" }) });
    EXPECT_TRUE (list[0].matchesExistingGenre);
    EXPECT_EQ (list[0].matchedGenreName, "Techno");   // by its own compact form
    EXPECT_TRUE (list[1].matchesExistingGenre);
    EXPECT_EQ (list[1].matchedGenreName, "Bass");   // "drumnbass" is one of the forms it was found under
    EXPECT_FALSE (list[2].matchesExistingGenre);
    EXPECT_TRUE (list[2].matchedGenreName.isEmpty());
}

TEST (GenreSuggestionsRules, AddingAppendsTheNameUnchangedOnce)
{
    auto target = genre ("Techno", { "techno" });
    const auto deepTech = suggestion ("Deep Tech", 40);
    EXPECT_TRUE (addSuggestionToGenreKeywords (target, deepTech));
    // The second call reports false and leaves the list alone, so the keyword appears once. The
    // name goes in with its capitals and its space, not in compact form.
    EXPECT_FALSE (addSuggestionToGenreKeywords (target, deepTech));
    EXPECT_EQ (target.keywords, juce::StringArray ({ "techno", "Deep Tech" }));
}

TEST (GenreSuggestionsRules, HeaderAndTooltipTexts)
{
    std::vector<GenreFolderSuggestion> eight;
    // Names 0 to 2 are matched, which leaves 5 of the 8 for the subtitle.
    for (int i = 0; i < 8; ++i)
        eight.push_back (suggestion ("Name " + juce::String (i), 30, i < 3, i < 3 ? "Rock" : ""));
    EXPECT_EQ (genreSuggestionsHeaderTexts (false, true, countUnmatchedSuggestions (eight)).subtitle, "5 unmatched folders");
    EXPECT_EQ (genreSuggestionsHeaderTexts (true, false, 0).title, "Scanning folders...");
    EXPECT_EQ (genreSuggestionsHeaderTexts (false, false, 0).subtitle, "Scan your library for matching folders");

    const auto rock = genre ("Rock", {});
    EXPECT_EQ (genreSuggestionAddTooltip ("GENRE Tools", &rock), "Add 'GENRE Tools' as keyword to Rock");
    // Without a genre to name, the tooltip falls back to a general wording and must accept a null
    // pointer.
    EXPECT_EQ (genreSuggestionAddTooltip ("Dub", nullptr), "Add 'Dub' as keyword to this genre");
}

//==============================================================================
struct GenreSuggestionsComponents : public ::testing::Test
{
    GenreSuggestionsComponents()
    {
        // Forty rows are enough to need the line that shows the rest, and row 1 is the only
        // matched one. The file counts fall from 100 to 61.
        for (int i = 0; i < 40; ++i)
            suggestions.push_back (suggestion ("Name " + juce::String (i), 100 - i, i == 1, i == 1 ? "Techno" : ""));
        // The callbacks only record what was asked of them. Whatever else changes during a test
        // was therefore done by the list or the header, or by the test itself.
        view.selectedGenre = [this]() -> const GenreManager::Genre* { return hasSelection ? &selected : nullptr; };
        view.startScan = [this] { ++scansStarted; };
        view.layOut = [this] { ++layouts; };
        view.addSuggestion = [this] (int index) { added.push_back (index); };
        list.emplace (view);
        header.emplace (view);
        // Takes the height for the cut list, 416. Later changes of the height are up to the list.
        list->setSize (300, list->getContentHeight());
        header->setSize (400, 44);
    }

    // The middle of a row, 26 pixels high below a margin of 2: row 3 gives y = 2 + 78 + 13 = 93.
    // The default x of 10 lies in the sign column.
    juce::Point<float> rowPoint (int row, float x = 10.0f) const { return { x, 2.0f + 26.0f * (float) row + 13.0f }; }
    void click (juce::Component& c, juce::Point<float> p) { c.mouseDown (widget_test::mouseAt (c, p)); }
    // Passes empty modifiers, so that the event is a plain move without a pressed button.
    void move (juce::Component& c, juce::Point<float> p) { c.mouseMove (widget_test::mouseAt (c, p, juce::ModifierKeys())); }

    std::vector<GenreFolderSuggestion> suggestions;
    bool expanded = true, scanned = true, scanning = false, showAll = false;
    // The view refers to the fields above it instead of copying them. A test can change a flag
    // such as scanned directly, and a flag set by a component, such as showAll, can be read back
    // here.
    GenreSuggestionsView view { suggestions, expanded, scanned, scanning, showAll };
    GenreManager::Genre selected = genre ("Rock", {});
    bool hasSelection = true;
    int scansStarted = 0, layouts = 0;
    std::vector<int> added;
    // Declared last and so destroyed first, while the view and the fields it refers to still
    // exist. They are optional because they are created only after the callbacks have been set.
    std::optional<GenreSuggestionsPanel> list;
    std::optional<GenreSuggestionsHeader> header;
};

TEST_F (GenreSuggestionsComponents, OnlyTheSignColumnOfAnUnmatchedRowAdds)
{
    click (*list, rowPoint (3));
    click (*list, rowPoint (3, 60.0f));    // the name
    click (*list, rowPoint (1));           // matched
    // The sign column ends between these two presses: x = 24 still adds and x = 25 does not. Row
    // 14 is the last one shown in the cut list.
    click (*list, rowPoint (14, 24.0f));
    click (*list, rowPoint (14, 25.0f));
    EXPECT_EQ (added, (std::vector<int> { 3, 14 }));

    // Without a finished scan the list shows a message instead of rows, so the same kind of press
    // must not add anything, although the suggestions are still there.
    scanned = false;
    click (*list, rowPoint (5));
    EXPECT_EQ (added.size(), 2u);
}

TEST_F (GenreSuggestionsComponents, TheMoreLineShowsAllRows)
{
    ASSERT_EQ (list->getHeight(), 416);
    auto collapsed = widget_test::renderComponent (*list);
    // The line starts below the fifteenth row at y = 2 + 15 * 26 = 392 and is 22 high. Starting at
    // x = 30 keeps the sign column out of the area, which matters once row 15 takes this place.
    const juce::Rectangle<int> moreLine (30, 392, 200, 22);
    EXPECT_GT (pixelsNear (collapsed, moreLine, 0xff4488cc), 0);

    // The middle of row 15 would be y = 405, which lies on that line while the list is cut.
    click (*list, rowPoint (15, 100.0f));
    EXPECT_TRUE (showAll);
    // The layout callback only counts, so this height was set by the list itself before or after
    // asking its owner to lay out once.
    EXPECT_EQ (list->getHeight(), 1044);
    EXPECT_EQ (layouts, 1);
    EXPECT_TRUE (added.empty());

    const auto all = widget_test::renderComponent (*list);
    // Row 15 now covers this area, and its name is not drawn in the accent colour. Only its "+" in
    // the sign column is.
    EXPECT_EQ (pixelsNear (all, moreLine, 0xff4488cc), 0);
    EXPECT_GT (pixelsNear (all, { 0, 392, 24, 26 }, 0xff4488cc), 0);   // row 15's "+"
    click (*list, rowPoint (39));
    EXPECT_EQ (added, std::vector<int> { 39 });
}

TEST_F (GenreSuggestionsComponents, RowsShowPlusOrTheCoveringGenre)
{
    const auto image = widget_test::renderComponent (*list);
    EXPECT_GT (pixelsNear (image, { 0, 2, 24, 26 }, 0xff4488cc), 0);      // row 0: "+"
    EXPECT_EQ (pixelsNear (image, { 0, 28, 24, 26 }, 0xff4488cc), 0);     // row 1: matched
    // The pill begins to the right of the 24 pixel sign column and the 140 pixel name column. Six
    // pixels further in, at the middle of row 1, its background shows beside the text. The same x
    // in row 0 must have a different colour, as that row has no pill.
    EXPECT_EQ (widget_test::argb (image, 24 + 140 + 6, 28 + 13), 0xff2a3a2au);   // its pill
    EXPECT_GT (pixelsNear (image, { 164, 28, 80, 26 }, 0xff4caf50), 0);   // holding "Techno"
    EXPECT_NE (widget_test::argb (image, 24 + 140 + 6, 2 + 13), 0xff2a3a2au);

    for (bool scanningNow : { true, false })
    {
        scanned = false;
        scanning = scanningNow;
        const auto message = widget_test::renderComponent (*list);
        // Orange appears only while a scan is running. In neither state may a "+" be drawn,
        // because the rows are not shown.
        EXPECT_EQ (pixelsNear (message, list->getLocalBounds(), 0xffff8c00) > 0, scanningNow);
        EXPECT_EQ (pixelsNear (message, list->getLocalBounds(), 0xff4488cc), 0);
    }
}

TEST_F (GenreSuggestionsComponents, OnlyTheSignColumnHighlightsAndExplains)
{
    const auto before = widget_test::renderComponent (*list);
    move (*list, rowPoint (3));
    EXPECT_EQ (list->getHoveredRow(), 3);
    EXPECT_EQ (list->getTooltip(), "Add 'Name 3' as keyword to Rock");
    EXPECT_FALSE (widget_test::samePixels (before, widget_test::renderComponent (*list)));

    // The mouse does not move here: the tooltip looks up the selected genre each time it is asked
    // for.
    hasSelection = false;
    EXPECT_EQ (list->getTooltip(), "Add 'Name 3' as keyword to this genre");

    move (*list, rowPoint (3, 60.0f));
    EXPECT_EQ (list->getHoveredRow(), -1);
    EXPECT_TRUE (list->getTooltip().isEmpty());

    // A matched row still counts as hovered in its sign column but has no tooltip, since there is
    // nothing to add.
    move (*list, rowPoint (1));
    EXPECT_EQ (list->getHoveredRow(), 1);
    EXPECT_TRUE (list->getTooltip().isEmpty());    // matched

    // Row 20 would be at y = 535, below the list's height of 416, although a suggestion with this
    // index exists.
    move (*list, rowPoint (20));
    EXPECT_EQ (list->getHoveredRow(), -1);          // not shown
    // Hovers a row that can be hovered first, so that the -1 after leaving is the work of
    // mouseExit().
    move (*list, rowPoint (2));
    list->mouseExit (widget_test::mouseAt (*list, rowPoint (2)));
    EXPECT_EQ (list->getHoveredRow(), -1);
}

TEST_F (GenreSuggestionsComponents, TheHeaderScansOnlyOnTheFirstExpansion)
{
    expanded = false;
    scanned = false;
    click (*header, { 100.0f, 20.0f });
    EXPECT_TRUE (expanded);
    EXPECT_EQ (scansStarted, 1);
    // startScan only counts in this fixture, so the test sets the flags that a running and then a
    // finished scan would set.
    scanning = true;
    click (*header, { 100.0f, 20.0f });
    EXPECT_FALSE (expanded);
    click (*header, { 100.0f, 20.0f });
    EXPECT_EQ (scansStarted, 1);   // still running
    scanning = false;
    scanned = true;
    click (*header, { 100.0f, 20.0f });
    click (*header, { 100.0f, 20.0f });
    EXPECT_TRUE (expanded);
    EXPECT_EQ (scansStarted, 1);   // kept
    // Each of the five presses toggles the list and asks for a new layout: expand, collapse,
    // expand, collapse, expand. Only the first of the three expansions starts a scan.
    EXPECT_EQ (layouts, 5);
}

TEST_F (GenreSuggestionsComponents, TheHeaderShowsHoverDirectionAndSubtitleWidth)
{
    const auto plain = widget_test::renderComponent (*header);
    EXPECT_EQ (widget_test::argb (plain, 3, 22), 0xffe8a040u);   // the accent bar
    header->mouseEnter (widget_test::mouseAt (*header, { 100.0f, 20.0f }));
    ASSERT_TRUE (header->isHovered());
    const auto hovered = widget_test::renderComponent (*header);
    // The background becomes more opaque on hover. The point (360, 6) is near the top edge, left
    // of and above the chevron.
    EXPECT_GT (hovered.getPixelAt (360, 6).getAlpha(), plain.getPixelAt (360, 6).getAlpha());

    expanded = false;
    const auto collapsed = widget_test::renderComponent (*header);
    const juce::Rectangle<int> chevron (400 - 18, 22 - 6, 12, 12);
    // The mouse is still over the header in both images, so the difference within the chevron's
    // area comes from its direction and not from the hover.
    EXPECT_FALSE (widget_test::samePixels (hovered.getClippedImage (chevron), collapsed.getClippedImage (chevron)));

    const juce::Rectangle<int> subtitle (52, 23, 200, 18);
    EXPECT_GT (pixelsNear (plain, subtitle, 0xff808080), 0);
    // At this width the subtitle is left out altogether. Its area ends at x = 252 and would still
    // lie inside the header, so the missing grey pixels are not caused by clipping.
    header->setSize (279, 44);
    EXPECT_EQ (pixelsNear (widget_test::renderComponent (*header), subtitle.withWidth (200), 0xff808080), 0);
}
} // namespace genre_suggestions_test
