// The setup pager on its own: the card and its parts' rectangles after
// resized, the buttons of each page and form and the actions they report,
// the step header, Return and Escape, and what a card too small draws.

#include "ui/setup/SetupPageContent.h"
#include "ui/setup/SetupPagerOverlay.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace SetupPagerOverlayTest
{
using Action = SetupPagerOverlay::Action;
using Kind = StartupPromptState::PageKind;

// Builds the state a pager reads. With `done` left out, each page counts as unanswered. Neither
// `current` nor the length of a given `done` is checked, so a caller has to keep them in step with
// `pages`.
StartupPromptState makeState (std::vector<int> pages, int current = 0, std::vector<bool> done = {})
{
    StartupPromptState state;
    // Has to come before the move below: the size of `pages` is read here, and a moved-from vector
    // no longer holds its entries.
    state.done = done.empty() ? std::vector<bool> (pages.size(), false) : std::move (done);
    state.pages = std::move (pages);
    state.currentPage = current;
    return state;
}

/** The pager with the actions it reported. */
struct Recorded
{
    std::unique_ptr<SetupPagerOverlay> pager;
    std::vector<Action> actions;

    // The callback captures `this`, so a Recorded has to stay where it was built; a moved one
    // would leave the pager reporting to the old object. The size is set last, which lays out the
    // card before a test reads any bounds.
    Recorded (std::unique_ptr<SetupPagerOverlay> p, int width = 1200, int height = 900) : pager (std::move (p))
    {
        pager->onAction = [this] (Action a) { actions.push_back (a); };
        pager->setSize (width, height);
    }
};

TEST (SetupPagerOverlay, theCardIsCentredAndSizedForItsPage)
{
    const auto three = makeState ({ Kind::pluginOverview, Kind::legacyImport, Kind::usageConsent });
    // The pager reads this state through a pointer, so the states are declared ahead of the pagers
    // and outlive them.
    const auto importAndConsent = makeState ({ Kind::legacyImport, Kind::usageConsent }, 1);
    const auto consentAlone = makeState ({ Kind::usageConsent });
    const auto overviewAlone = makeState ({ Kind::pluginOverview });
    struct Case
    {
        const char* name;
        const StartupPromptState* state;   // null: the one-page overview
        int width, height;
        juce::Rectangle<int> card;
    };
    // The card is centred in the window less 10 px on each side and shrinks to fit. More than one
    // page adds the 32 px step header: consent is 250 high alone and 282 as one of two, so its top
    // moves from (900 - 250) / 2 = 325 to 309. At 421 x 261 the free area is 401 x 241: the width
    // stays 400, the odd pixel falls to the right, and the height is cut to 241. At 20 x 20
    // nothing is left.
    const Case cases[] {
        { "overview of three", &three, 1200, 900, { 300, 203, 600, 494 } },
        { "consent after the offer", &importAndConsent, 1200, 900, { 400, 309, 400, 282 } },
        { "consent alone", &consentAlone, 1200, 900, { 400, 325, 400, 250 } },
        { "overview alone in the list", &overviewAlone, 1200, 900, { 300, 219, 600, 462 } },
        { "overview from the settings", nullptr, 1200, 900, { 300, 219, 600, 462 } },
        { "narrow window", &three, 500, 300, { 10, 10, 480, 280 } },
        { "odd sizes", &consentAlone, 421, 261, { 10, 10, 400, 241 } },
        { "20 x 20", &three, 20, 20, { 10, 10, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Covers both constructors: one follows a list of pages, the other shows a single page
        // with no state behind it.
        auto pager = c.state != nullptr ? std::make_unique<SetupPagerOverlay> (c.state)
                                        : std::make_unique<SetupPagerOverlay> (Kind::pluginOverview);
        pager->setSize (c.width, c.height);
        EXPECT_EQ (pager->getCardBounds(), c.card);
    }
}

TEST (SetupPagerOverlay, buttonsAndPageSitInTheCardsInnerArea)
{
    // Consent after the offer: card (400, 309, 400, 282), inner (422, 323, 356, 254).
    const auto state = makeState ({ Kind::legacyImport, Kind::usageConsent }, 1);
    // The inner area is the card less 22 px left and right and 14 px top and bottom: 400 - 44 =
    // 356 and 282 - 28 = 254.
    Recorded r (std::make_unique<SetupPagerOverlay> (&state));
    auto& p = *r.pager;
    ASSERT_TRUE (p.getLeftButton().isVisible());
    // The button strip is the last 54 px of the inner area, 523 to 577; a 30 px button centred in
    // it starts at 535. The primary button ends at the inner right edge, 778, and the middle one
    // ends 8 px before it, at 664.
    EXPECT_EQ (p.getLeftButton().getBounds(), juce::Rectangle<int> (422, 535, 106, 30));
    EXPECT_EQ (p.getPrimaryButton().getBounds(), juce::Rectangle<int> (672, 535, 106, 30));
    EXPECT_EQ (p.getMiddleButton().getBounds(), juce::Rectangle<int> (558, 535, 106, 30));
    // Below the 32 px step header, above the 54 px button strip.
    ASSERT_NE (p.getContent(), nullptr);
    // The height is 254 - 32 - 54 = 168, which the page divides into 34 for the title, 104 for the
    // body and 30 for the link.
    EXPECT_EQ (p.getContent()->getBounds(), juce::Rectangle<int> (422, 355, 356, 168));
    auto& page = *p.getContent();
    EXPECT_EQ (page.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 356, 34));
    EXPECT_EQ (page.getBodyLabel().getBounds(), juce::Rectangle<int> (0, 34, 356, 104));
    EXPECT_TRUE (page.getPrivacyLink().isVisible());
    EXPECT_EQ (page.getPrivacyLink().getBounds(), juce::Rectangle<int> (0, 138, 180, 30));

    // The middle button takes what is left once space runs short.
    p.setSize (300, 600);   // card 280 wide, inner 236: 106 + 106 leaves 24, less the gap 16
    // The left button ends at 138 and the primary starts at 162. The 8 px gap is kept on the
    // primary's side, so the middle button fills 138 to 154 and touches the left one.
    EXPECT_EQ (p.getMiddleButton().getWidth(), 16);
    EXPECT_EQ (p.getMiddleButton().getRight() + 8, p.getPrimaryButton().getX());

    // The import offer alone: no steps, and its text keeps 106 px.
    const auto offer = makeState ({ Kind::legacyImport });
    Recorded single (std::make_unique<SetupPagerOverlay> (&offer));
    // Without a step header the card is 222 high and starts at 339, so the page starts at 353 and
    // gets 194 - 54 = 140 px. With no link to place, the body has all 106 px below the title.
    EXPECT_EQ (single.pager->getContent()->getBounds(), juce::Rectangle<int> (422, 353, 356, 140));
    EXPECT_EQ (single.pager->getContent()->getBodyLabel().getHeight(), 106);
    EXPECT_FALSE (single.pager->getContent()->getPrivacyLink().isVisible());
    EXPECT_FALSE (single.pager->getLeftButton().isVisible());
}

TEST (SetupPagerOverlay, theOverviewPageSplitsIntoDiagramTableAndFooter)
{
    Recorded r (std::make_unique<SetupPagerOverlay> (Kind::pluginOverview));
    auto& page = *r.pager->getContent();
    // From the 600 x 462 card: 600 - 44 = 556 wide, and 462 - 28 - 54 = 380 high.
    EXPECT_EQ (page.getWidth(), 556);
    EXPECT_EQ (page.getHeight(), 380);
    EXPECT_EQ (page.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 556, 28));
    EXPECT_EQ (page.getBodyLabel().getBounds(), juce::Rectangle<int> (0, 28, 556, 34));
    // Title and body take 28 + 34 = 62 px and the diagram ends at 150. The table follows after 8
    // px and ends at 342, the footer after another 4 px and ends at 378, within the page's 380.
    EXPECT_EQ (page.getDiagramBounds(), juce::Rectangle<int> (0, 62, 556, 88));
    // A 24 px header and four rows of 40.
    EXPECT_EQ (page.getTableBounds(), juce::Rectangle<int> (0, 158, 556, 184));
    EXPECT_EQ (page.getFooterBounds(), juce::Rectangle<int> (0, 346, 556, 32));
}

TEST (SetupPagerOverlay, eachPageAndFormHasItsButtonsAndTheirActions)
{
    struct Case
    {
        const char* name;
        std::vector<int> pages;
        int current;
        std::vector<bool> done;
        juce::String left, middle, primary;   // empty: hidden
        Action leftAction;
    };
    // An overview in first place offers to skip. Elsewhere the left button is Back, shown while
    // some earlier page is still unanswered: in the last case the offer is done, but the overview
    // before it is open.
    const Case cases[] {
        { "overview first", { Kind::pluginOverview, Kind::usageConsent }, 0, {}, "Skip this", "", "Continue", Action::Skip },
        { "overview alone in the list", { Kind::pluginOverview }, 0, {}, "Skip this", "", "Continue", Action::Skip },
        { "offer first", { Kind::legacyImport, Kind::usageConsent }, 0, {}, "", "Later", "Import", Action::Back },
        { "consent after an answered offer", { Kind::legacyImport, Kind::usageConsent }, 1, { true, false }, "",
          "Not now", "Allow", Action::Back },
        { "consent after an open offer", { Kind::legacyImport, Kind::usageConsent }, 1, { false, false }, "Back",
          "Not now", "Allow", Action::Back },
        { "consent after the overview and an answered offer",
          { Kind::pluginOverview, Kind::legacyImport, Kind::usageConsent }, 2, { false, true, false }, "Back",
          "Not now", "Allow", Action::Back },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto state = makeState (c.pages, c.current, c.done);
        Recorded r (std::make_unique<SetupPagerOverlay> (&state));
        auto& p = *r.pager;
        // Asks for visibility first, so a label still set on a hidden button does not count as
        // shown.
        auto shown = [] (StyledButton& b) { return b.isVisible() ? b.getButtonText() : juce::String(); };
        EXPECT_EQ (shown (p.getLeftButton()), c.left);
        EXPECT_EQ (shown (p.getMiddleButton()), c.middle);
        EXPECT_EQ (shown (p.getPrimaryButton()), c.primary);

        // The handlers are called directly, hidden buttons included, so each button needs one in
        // every form; calling an empty std::function would throw. This is why `leftAction` is
        // given even where the left button is hidden.
        p.getLeftButton().onClick();
        p.getMiddleButton().onClick();
        p.getPrimaryButton().onClick();
        EXPECT_EQ (r.actions, (std::vector<Action> { c.leftAction, Action::Skip, Action::Confirm }));
    }

    // The overview opened from the settings has one way out.
    Recorded alone (std::make_unique<SetupPagerOverlay> (Kind::pluginOverview));
    EXPECT_FALSE (alone.pager->getLeftButton().isVisible());
    EXPECT_FALSE (alone.pager->getMiddleButton().isVisible());
    EXPECT_EQ (alone.pager->getPrimaryButton().getButtonText(), "Close");
    EXPECT_FALSE (alone.pager->hasSteps());
    // The kind comes from the constructor here, as there is no state to look it up in.
    EXPECT_EQ (alone.pager->currentPageKind(), std::optional<Kind> (Kind::pluginOverview));
}

TEST (SetupPagerOverlay, returnConfirmsAndNoOtherKeyIsTaken)
{
    const auto state = makeState ({ Kind::legacyImport, Kind::usageConsent });
    Recorded r (std::make_unique<SetupPagerOverlay> (&state));
    auto& p = *r.pager;
    // Calls the handler without a window or focus, so this covers the pager's own key handling and
    // not the buttons'. The result tells whether the key was taken.
    EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.keyPressed (juce::KeyPress ('a')));
    // One entry after five keys: the refused ones reported nothing either.
    EXPECT_EQ (r.actions, std::vector<Action> { Action::Confirm });
}

/** The pager as a window of its own, keys sent through its peer: the
    focused button sees them first, as it does on screen. */
struct OnDesktop
{
    // Has to be declared before `recorded`, whose pager is built with its address and is destroyed
    // first.
    StartupPromptState state = makeState ({ Kind::legacyImport, Kind::usageConsent });
    Recorded recorded { std::make_unique<SetupPagerOverlay> (&state) };

    OnDesktop()
    {
        // Gives the pager a native peer, which `press` needs for sending keys.
        recorded.pager->addToDesktop (0);
        recorded.pager->setVisible (true);
    }
    // Runs before the members are destroyed, so the window is closed while the pager is still
    // whole.
    ~OnDesktop() { recorded.pager->removeFromDesktop(); }

    /** What one key press reports, the buttons' posted clicks delivered. */
    std::vector<Action> press (juce::Component& focus, const juce::KeyPress& key)
    {
        // Drops what earlier keys reported, so each case is judged alone.
        recorded.actions.clear();
        // The window is mapped and given the X focus asynchronously, and other
        // test programs on the same display may hold it a moment: ask again
        // until it arrives.
        for (int attempt = 0; attempt < 200 && ! focus.hasKeyboardFocus (false); ++attempt)
        {
            focus.grabKeyboardFocus();
            if (! focus.hasKeyboardFocus (false))
            {
                // Focus events arrive through the message queue, so sleeping without delivering
                // them would not let the focus in. With 200 attempts of 10 ms the wait is about
                // two seconds plus the time spent on messages.
                corvane::test::deliverPendingMessages();
                juce::Thread::sleep (10);
            }
        }
        if (! focus.hasKeyboardFocus (false))
            throw std::runtime_error ("no keyboard focus");
        recorded.pager->getPeer()->handleKeyPress (key);
        // A button's click is posted, not made inside handleKeyPress; without this the list would
        // be read too early, and the click would land in the next case.
        corvane::test::deliverPendingMessages();
        return recorded.actions;
    }
};

TEST (SetupPagerOverlay, onlyAPlainReturnThroughTheFocusedButtonConfirmsAndExactlyOnce)
{
    OnDesktop desktop;
    auto& primary = desktop.recorded.pager->getPrimaryButton();
    auto& later = desktop.recorded.pager->getMiddleButton();
    const auto returnWith = [] (int modifiers) { return juce::KeyPress (juce::KeyPress::returnKey, modifiers, 0); };
    struct Case
    {
        const char* name;
        juce::Component& focus;
        juce::KeyPress key;
        std::vector<Action> reported;
    };
    // A Return handled by both the button and the pager would show up as two Confirms, so
    // comparing whole lists also checks for exactly one.
    const Case cases[] {
        { "Return", primary, juce::KeyPress (juce::KeyPress::returnKey), { Action::Confirm } },
        { "Shift+Return", primary, returnWith (juce::ModifierKeys::shiftModifier), {} },
        { "Ctrl+Return", primary, returnWith (juce::ModifierKeys::ctrlModifier), {} },
        { "Alt+Return", primary, returnWith (juce::ModifierKeys::altModifier), {} },
        { "Shift+Return on Later", later, returnWith (juce::ModifierKeys::shiftModifier), {} },
        { "Escape", primary, juce::KeyPress (juce::KeyPress::escapeKey), {} },
        { "a letter", primary, juce::KeyPress ('a'), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (desktop.press (c.focus, c.key), c.reported) << c.name;
}

TEST (SetupPagerOverlay, aPageChangeRebuildsThePageAndAStateWithoutACurrentPageChangesNothing)
{
    auto state = makeState ({ Kind::pluginOverview, Kind::legacyImport, Kind::usageConsent });
    Recorded r (std::make_unique<SetupPagerOverlay> (&state));
    auto& p = *r.pager;
    EXPECT_EQ (p.getStepText(), "Step 1 of 3");
    EXPECT_EQ (p.getCardBounds().getWidth(), 600);

    // Marks the import offer as answered. The overview stays open, which keeps Back on the consent
    // page.
    state.done[1] = true;
    state.currentPage = 2;
    // Changing the state does not rebuild the page by itself; the pager has to be told. The card
    // is laid out again too, from 600 to 400 wide, with no resize from outside.
    p.showCurrentPage();
    EXPECT_EQ (p.getStepText(), "Step 3 of 3");
    ASSERT_NE (p.getContent(), nullptr);
    EXPECT_EQ (p.getContent()->getKind(), Kind::usageConsent);
    EXPECT_EQ (p.getCardBounds(), juce::Rectangle<int> (400, 309, 400, 282));
    EXPECT_EQ (p.getContent()->getTitleLabel().getText(), "Help improve Corvane?");
    EXPECT_EQ (p.getPrimaryButton().getButtonText(), "Allow");
    EXPECT_TRUE (p.getLeftButton().isVisible()) << "the overview before it is still open";

    auto* shown = p.getContent();
    // One past the last index of three pages, so there is no current page.
    state.currentPage = 3;
    p.showCurrentPage();
    // The same pointer shows that the page was kept, not replaced by an equal one.
    EXPECT_EQ (p.getContent(), shown);
    EXPECT_EQ (p.getContent()->getKind(), Kind::usageConsent);
    // The kind and the step text follow the state at once, while the page on screen remains the
    // last valid one.
    EXPECT_FALSE (p.currentPageKind().has_value());
    EXPECT_EQ (p.getStepText(), "Step 0 of 3");
}

TEST (SetupPagerOverlay, theStepDotsMarkTheCurrentPageAndThoseBefore)
{
    // The done flags go against the order on purpose here: the first page is open and the current
    // one answered, yet the dots are coloured by position alone.
    const auto state = makeState ({ Kind::pluginOverview, Kind::legacyImport, Kind::usageConsent }, 1, { false, true, false });
    Recorded r (std::make_unique<SetupPagerOverlay> (&state));
    const auto image = widget_test::render (1200, 900, [&] (juce::Graphics& g) { r.pager->paint (g); });
    // The offer's card (400, 323, 400, 254), inner area from (422, 337), 356
    // wide: the dot row is 8 + 6 + 18 + 6 + 8 = 46 wide, ends at 778, its top
    // 4 above the step header's centre (337 + 16).
    const int top = 337 + 16 - 4;
    // In order: a page before the current one, the current one, a page after it.
    const juce::uint32 expected[] { 0xff6a6a6a, 0xffff8c00, 0xff3a3a3a };
    // Left edges plus half widths. The row starts at 778 - 46 = 732, the wide dot at 732 + 8 + 6 =
    // 746, the last at 746 + 18 + 6 = 770.
    const int centres[] { 732 + 4, 746 + 9, 770 + 4 };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (widget_test::argb (image, centres[i], top + 4), expected[i]);
    }
    // Only one wide dot: the gap after the first dot is card background.
    EXPECT_NE (widget_test::argb (image, 742, top + 4), 0xffff8c00u);
    EXPECT_NE (widget_test::argb (image, 742, top + 4), 0xff6a6a6au);
}

TEST (SetupPagerOverlay, aCardTooSmallDrawsOnlyTheBackdrop)
{
    const auto state = makeState ({ Kind::pluginOverview, Kind::usageConsent });
    Recorded tiny (std::make_unique<SetupPagerOverlay> (&state), 20, 20);
    const auto image = widget_test::render (20, 20, [&] (juce::Graphics& g) { tiny.pager->paint (g); });
    // All 20 x 20 = 400 pixels match the corner, so no part of a card was drawn.
    EXPECT_EQ (widget_test::countPixels (image, image.getPixelAt (0, 0)), 400);
    // 0x66 is 102 of 255, a backdrop of 40 % opacity.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0x66);

    // 60 px wide: the card is 40 wide, its inner width 0; the buttons get nothing.
    Recorded narrow (std::make_unique<SetupPagerOverlay> (&state), 60, 400);
    // 60 less the 10 px margins is 40, less than the 44 px of side padding, so the inner width
    // stops at 0 and does not go negative.
    EXPECT_EQ (narrow.pager->getCardBounds().getWidth(), 40);
    EXPECT_EQ (narrow.pager->getPrimaryButton().getWidth(), 0);
    EXPECT_EQ (narrow.pager->getLeftButton().getWidth(), 0);

    // 66 px wide: the inner area is 2 px (x 32 and 33), and the button
    // strip's separator covers those two and nothing of the card around them.
    Recorded slim (std::make_unique<SetupPagerOverlay> (&state), 66, 400);
    // On a card 66 - 20 = 46 wide the inner area is 46 - 44 = 2 px, starting at 10 + 22 = 32.
    const auto strip = widget_test::render (66, 400, [&] (juce::Graphics& g) { slim.pager->paint (g); }, juce::Colours::white);
    std::vector<int> separatorRows;
    for (int y = 0; y < 400; ++y)
        if (widget_test::argb (strip, 32, y) == 0xff303030u)
            separatorRows.push_back (y);
    // Has to stop the test on a mismatch, as front() on an empty vector is undefined.
    ASSERT_EQ (separatorRows.size(), 1u);
    const int y = separatorRows.front();
    // The overview's 494 px do not fit, so the card fills 10 to 390; less the 14 px padding the
    // inner area ends at 376, and the separator lies on row 322.
    EXPECT_EQ (y, 376 - 54) << "the strip's top: the inner area ends at 376";
    EXPECT_EQ (widget_test::argb (strip, 33, y), 0xff303030u);
    EXPECT_NE (widget_test::argb (strip, 31, y), 0xff303030u);
    EXPECT_NE (widget_test::argb (strip, 34, y), 0xff303030u);
}
} // namespace SetupPagerOverlayTest
