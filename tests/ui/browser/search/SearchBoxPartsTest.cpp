// The search box's parts: remembered terms, the keys the field leaves to the
// window, the layout of its buttons and of the no-results hint, and the
// recent-searches menu.

#include "ui/browser/search/NoResultsHint.h"
#include "ui/browser/search/RecentSearchTerms.h"
#include "ui/browser/search/RecentSearchesButton.h"
#include "ui/browser/search/RecentSearchesMenu.h"
#include "ui/browser/search/SearchClearLnF.h"
#include "ui/browser/search/SearchBox.h"
#include "ui/browser/search/SearchRowLayout.h"

#include "foundation/userdata/BrowseSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace search_box_parts_test
{
// Exercises the small parts behind the browser's search field with plain values and bare
// components, so that no window is opened. Most tests put their inputs and results in a table and
// run one loop over it, with the case's name in the failure message. `numbered` supplies lists of
// distinct terms for the history tests, and `inkOf` turns a painter into one number, so that
// drawings can be compared without stored pictures. The settings test works in a scoped test home,
// and its result is read through a second settings object.
juce::StringArray numbered (int n)
{
    juce::StringArray terms;
    for (int i = 0; i < n; ++i)
        terms.add ("term " + juce::String (i));
    return terms;
}

TEST (RecentSearchTerms, NewestFirstCaseSensitiveAtMostTwenty)
{
    // "Kick" takes the place of "term 5", so the list still has 10 entries. Moved to the top, it
    // leaves a gap that shows in the expected front: "term 4" is followed by "term 6".
    auto withKickAtFive = numbered (10);
    withKickAtFive.set (5, "Kick");

    // The expected front is compared as a prefix and may be shorter than the result. The size
    // covers the rest: a term kept twice would give 11 where 10 is expected.
    struct Case
    {
        const char* name;
        juce::StringArray before;
        juce::String text;
        juce::StringArray expectedFront;
        int expectedSize;
    };
    const Case cases[] {
        { "a stored term moves to the top", withKickAtFive, "Kick", { "Kick", "term 0", "term 1", "term 2", "term 3", "term 4", "term 6" }, 10 },
        { "another case is another term", withKickAtFive, "kick", { "kick", "term 0" }, 11 },
        { "trimmed before it is kept", {}, "  kick  ", { "kick" }, 1 },
        { "the 21st pushes the oldest out", numbered (20), "new", { "new", "term 0" }, 20 },
        { "a similar-list caption after spaces", { "a" }, "  Similar to: x", { "a" }, 1 },
        { "a random-set caption", { "a" }, "Random Set by: y", { "a" }, 1 },
        { "blanks only", { "a" }, "   ", { "a" }, 1 },
    };
    for (const auto& c : cases)
    {
        // Works on a value and returns the new list. For a refused text, such as a caption or
        // blanks, the list comes back as it was.
        const auto after = RecentSearchTerms::withTerm (c.before, c.text);
        EXPECT_EQ (after.size(), c.expectedSize) << c.name;
        // Reading a StringArray past its end gives an empty string, so a result that is too short
        // fails the comparison instead of crashing.
        for (int i = 0; i < c.expectedFront.size(); ++i)
            EXPECT_EQ (after[i], c.expectedFront[i]) << c.name << " at " << i;
    }
    // The table looks at the front of the list, so the end is checked here. 20 terms and "new"
    // make 21, and "term 19", the last one, is the term that goes.
    const auto full = RecentSearchTerms::withTerm (numbered (20), "new");
    EXPECT_FALSE (full.contains ("term 19"));
}

TEST (RecentSearchTerms, RememberedTermsAreStoredInTheSettings)
{
    // Constructed before the settings and therefore destroyed after them, so the test home is in
    // place for as long as they are used.
    corvane::test::ScopedTestHome home;
    const CorvaneSettings settings;
    // Step by step: [Kick], then [bass, Kick], the caption changes nothing, then [Kick, bass], and
    // last [kick, Kick, bass].
    for (auto text : { "Kick", "bass", "  Similar to: kick.mid", "Kick", "kick" })
        RecentSearchTerms::remember (settings, text);
    EXPECT_EQ (BrowseSettings::getRecentSearchTerms (CorvaneSettings()), (juce::StringArray { "kick", "Kick", "bass" }));
}

TEST (SearchBox, KeysHeldWithCtrlOrAltAreNeverTyped)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier, alt = juce::ModifierKeys::altModifier;
    // `used` is what keyPressed returns. With false, JUCE offers the key to the parent components,
    // which is how a window shortcut gets its turn while the field has the focus.
    struct Case
    {
        juce::KeyPress key;
        bool used;
        const char* textAfter;
    };
    // The third argument is the key's text character, and it is set for the Ctrl and Alt cases
    // too. A field that went by the character alone would type it. Ctrl+Backspace removes the
    // whole word before the caret, which here is all the text.
    const Case cases[] {
        { juce::KeyPress (',', ctrl, ','), false, "kick" },
        { juce::KeyPress ('f', alt, 'f'), false, "kick" },
        { juce::KeyPress ('k', ctrl | juce::ModifierKeys::shiftModifier, 'K'), false, "kick" },
        { juce::KeyPress (',', 0, ','), true, "kick," },
        { juce::KeyPress ('K', juce::ModifierKeys::shiftModifier, 'K'), true, "kickK" },
        { juce::KeyPress (juce::KeyPress::backspaceKey, ctrl, 0), true, "" },
    };
    for (const auto& c : cases)
    {
        // A new box for each case, so that no text carries over. The caret goes to the end because
        // the expected texts have the typed character appended.
        SearchBox box;
        box.setText ("kick", juce::dontSendNotification);
        box.moveCaretToEnd();
        EXPECT_EQ (box.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (box.getText(), c.textAfter) << c.key.getTextDescription();
    }

    SearchBox box;
    box.setText ("kick drum", juce::dontSendNotification);
    EXPECT_TRUE (box.keyPressed (juce::KeyPress ('a', ctrl, 'a'))) << "editing commands stay with the field";
    EXPECT_EQ (box.getHighlightedText(), "kick drum");
}

TEST (SearchRowLayout, TheHistoryButtonMovesLeftWhileThereIsText)
{
    // The field spans x 100 to 400 and y 40 to 66. The 15 px button at x 377 ends at 392, 8 px
    // before the right edge, and y 45 leaves 5 px above it and 6 below.
    const juce::Rectangle<int> field (100, 40, 300, 26);
    const auto empty = SearchRowLayout::layoutControls (field, false);
    const auto typed = SearchRowLayout::layoutControls (field, true);
    EXPECT_TRUE (empty.clearButton.isEmpty());
    EXPECT_EQ (empty.recentButton, juce::Rectangle<int> (377, 45, 15, 15));
    // 18 px are one button and a gap of 3: 377 - 18 = 359. The clear button then takes the place
    // that the history button had.
    EXPECT_EQ (typed.recentButton.getX(), empty.recentButton.getX() - 18);
    EXPECT_EQ (typed.clearButton, empty.recentButton);
    // The border keeps text out from under the buttons. It reaches from the leftmost button to the
    // field's edge: 400 - 377 = 23, and with text 400 - 359 = 41.
    EXPECT_EQ (empty.fieldBorder.getRight(), 23);
    EXPECT_EQ (typed.fieldBorder.getRight(), 41);
    EXPECT_EQ (typed.fieldBorder.getBottom(), 3);
    // The separator has to fall into the 3 px gap between the history button's end at 374 and the
    // clear button's start at 377.
    EXPECT_GT (typed.separatorX, (float) typed.recentButton.getRight());
    EXPECT_LT (typed.separatorX, (float) typed.clearButton.getX());
    EXPECT_TRUE (typed.outline.contains (typed.clearButton.toFloat()) && typed.outline.contains (typed.recentButton.toFloat()));
}

TEST (SearchRowLayout, TheHintIsCentredOverTheTable)
{
    // The label keeps 8 px free on both sides. Label, gap and button are 48 + 12 + 34 = 94 high,
    // so the block starts at 50 + (300 - 94) / 2 = 153 and the button at 213. Its x is 100 + (400
    // - 130) / 2 = 235.
    const auto hint = SearchRowLayout::layoutNoResultsHint ({ 100, 50, 400, 300 }, 130);
    EXPECT_EQ (hint.label, juce::Rectangle<int> (108, 153, 384, 48));
    EXPECT_EQ (hint.button, juce::Rectangle<int> (235, 213, 130, 34));
    // 16 px are used up by the two margins of 8. The widths stop at 0, although the button asks
    // for 130.
    const auto narrow = SearchRowLayout::layoutNoResultsHint ({ 0, 0, 16, 200 }, 130);
    EXPECT_EQ (narrow.label.getWidth(), 0);
    EXPECT_EQ (narrow.button.getWidth(), 0);
}

TEST (NoResultsHint, ShownOnlyForAnEmptySearchInALimitedScope)
{
    // The fields left alone here keep their defaults, which have to permit the hint. The blockers
    // below each change one field of this state, so each condition is shown to be enough by
    // itself.
    NoResultsHint::State shown;
    shown.hasModel = true;
    shown.modelEmpty = true;
    shown.searchText = "kick";
    shown.scopeLimited = true;
    EXPECT_TRUE (NoResultsHint::shouldShow (shown));

    const std::pair<const char*, std::function<void (NoResultsHint::State&)>> blockers[] {
        { "rows", [] (auto& s) { s.modelEmpty = false; } },
        { "no model", [] (auto& s) { s.hasModel = false; } },
        { "still loading", [] (auto& s) { s.loading = true; } },
        { "no search", [] (auto& s) { s.searchText.clear(); } },
        { "all files", [] (auto& s) { s.scopeLimited = false; } },
        { "special list", [] (auto& s) { s.specialListShown = true; } },
        { "scanning", [] (auto& s) { s.scanning = true; } },
        { "Galaxy view", [] (auto& s) { s.listViewShown = false; } },
    };
    for (const auto& [name, change] : blockers)
    {
        auto s = shown;
        change (s);
        EXPECT_FALSE (NoResultsHint::shouldShow (s)) << name;
    }

    // `all` stays default-constructed. One limiting part is enough: a genre beside "all" limits
    // the scope, and so does a folder with "all" as the collection.
    FolderScope noFolders, oneFolder;
    oneFolder.addFolderId (3);
    ActiveCollection all, drums;
    drums.kind = ActiveCollection::genre;
    drums.param = "Drums";
    EXPECT_FALSE (NoResultsHint::isScopeLimited ({}, noFolders));
    EXPECT_FALSE (NoResultsHint::isScopeLimited ({ all }, noFolders));
    EXPECT_TRUE (NoResultsHint::isScopeLimited ({ all, drums }, noFolders));
    EXPECT_TRUE (NoResultsHint::isScopeLimited ({ all }, oneFolder));
    EXPECT_EQ (NoResultsHint::text ("Loops"), "No results in Loops\nThe search only covers the selected folder.");
}

TEST (RecentSearchesMenu, ItemsFollowTheStoredOrderAndAStaleAnswerChoosesNothing)
{
    // An empty history still builds one item, and it is disabled, so the menu has something to
    // show but nothing to choose.
    const auto none = RecentSearchesMenu::build ({});
    ASSERT_EQ (none.getNumItems(), 1);
    juce::PopupMenu::MenuItemIterator it (none);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "No recent searches");
    EXPECT_FALSE (it.getItem().isEnabled);

    const juce::StringArray terms { "kick", "bass" };
    EXPECT_EQ (RecentSearchesMenu::build (terms).getNumItems(), 2);
    // Item ids start at 1, so result 2 is terms[1]. JUCE reports 0 for a dismissed menu, and 3 is
    // past the two terms, as after a list that has become shorter.
    EXPECT_EQ (RecentSearchesMenu::chosenTerm (2, terms), juce::String ("bass"));
    for (int result : { 0, -1, 3 })
        EXPECT_FALSE (RecentSearchesMenu::chosenTerm (result, terms).has_value()) << result;
}
/** The summed alpha of what the painter left on a transparent image. */
juce::int64 inkOf (const std::function<void (juce::Graphics&)>& paint, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        // The inner scope ends the Graphics before the pixels are read, so that all drawing has
        // reached the image.
        juce::Graphics g (image);
        paint (g);
    }
    juce::int64 ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink += image.getPixelAt (x, y).getAlpha();
    return ink;
}

TEST (SearchBoxButtons, TheyDrawOnlyTheirGlyphAndBrightenUnderThePointer)
{
    RecentSearchesButton history;
    history.setSize (15, 15);
    // The flags are "pointer over" and "held down". The tests compare the three states with each
    // other, not with fixed values, so the colours may change as long as their order stays.
    const auto plain = inkOf ([&] (auto& g) { history.paintButton (g, false, false); }, 15, 15);
    const auto hovered = inkOf ([&] (auto& g) { history.paintButton (g, true, false); }, 15, 15);
    const auto held = inkOf ([&] (auto& g) { history.paintButton (g, true, true); }, 15, 15);
    EXPECT_GT (plain, 0);
    EXPECT_LT (plain, hovered);
    EXPECT_LT (hovered, held);
    // A filled opaque square would give 15 * 15 * 255 = 57375; the glyph has to stay below half of
    // that even when held.
    EXPECT_LT (held, 15 * 15 * 255 / 2) << "a glyph, not a filled square";

    SearchClearLnF look;
    juce::TextButton clear ("x");
    clear.setLookAndFeel (&look);
    clear.setSize (15, 15);
    // The image starts out transparent, so an alpha of 0 in two opposite corners means that no
    // background was filled in. The ink check further down makes sure that the button draws
    // something at all.
    juce::Image image (juce::Image::ARGB, 15, 15, true);
    {
        juce::Graphics g (image);
        clear.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "no background";
    EXPECT_EQ (image.getPixelAt (14, 14).getAlpha(), 0);
    EXPECT_GT (inkOf ([&] (auto& g) { clear.paintEntireComponent (g, false); }, 15, 15), 0);
    clear.setLookAndFeel (nullptr);
}
} // namespace search_box_parts_test
