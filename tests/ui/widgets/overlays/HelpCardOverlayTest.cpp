/*
 * Checks the help card's size, scrolling, dismissal and keyboard focus. Most tests put the overlay
 * in a plain panel, fill it from a page and show it, then compare the card with numbers worked out
 * from the panel's size. One test uses a real desktop window, because keyboard focus needs one,
 * and pumps messages until the focus has moved. The pages are either long enough to overflow the
 * card or short enough to leave it smaller than the panel.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <gtest/gtest.h>

namespace help_card_overlay_test
{
using namespace widget_test;

// Forty paragraphs make the text taller than the card in the panels used here, so the panel and
// not the text sets the card's height.
HelpPage longPage()
{
    HelpPage page;
    page.title = "Groove";
    page.intro = "Moves notes towards a groove template.";
    for (int i = 0; i < 40; ++i)
        page.paragraphs.add ("Paragraph " + juce::String (i) + ": the amount sets how far each note moves towards "
                             "the template's position, and the velocity part follows the template's accents.");
    return page;
}

// The panel gets its size and the card its content before show(). The card is declared last, so it
// is destroyed first, while its parent still exists.
struct Panel
{
    juce::Component panel;
    HelpCardOverlay card;

    Panel (int w, int h, const HelpPage& page)
    {
        panel.setSize (w, h);
        panel.addChildComponent (card);
        card.setContent (page.title, page.intro, page.paragraphs);
        card.show();
    }
};

// The card keeps 16 from the panel's top and bottom, 800 - 32 = 768, and its width stops at 560,
// which centres it at x = 220.
TEST (HelpCardOverlay, LongPageFillsTheLargePanelAndScrolls)
{
    Panel p (1000, 800, longPage());
    const auto card = p.card.getCardBounds();
    EXPECT_EQ (card.getWidth(), 560);
    EXPECT_EQ (card.getHeight(), 768);
    EXPECT_EQ (card.getPosition(), juce::Point<int> (220, 16));
    EXPECT_TRUE (p.card.hasFooter());
    EXPECT_TRUE (p.card.getManualLink().isVisible());

    auto& viewport = p.card.getViewport();
    // Inside the card come 22 of padding on each side, 38 for the title and 43 for the footer,
    // leaving 516 by 643.
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (242, 16 + 22 + 38, 516, 768 - 44 - 38 - 43));
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_EQ (p.card.getBody().getWidth(), 516 - viewport.getScrollBarThickness());
    EXPECT_GT (p.card.getBody().getHeight(), viewport.getHeight());
}

TEST (HelpCardOverlay, ShortPageIsAsHighAsItsContent)
{
    HelpPage page;
    page.title = "Hooks";
    page.intro = "Finds repeated motifs.";
    Panel p (1000, 800, page);
    // Measured at the full 516, since a page that fits needs no scroll bar.
    const int content = p.card.getBody().measureHeight (516);
    // 125 is the height around the content: 44 of padding, 38 of title and 43 of footer.
    EXPECT_EQ (p.card.getCardBounds().getHeight(), content + 125);
    EXPECT_EQ (p.card.getCardBounds().getY(), 400 - (content + 125) / 2);

    HelpPage titleOnly;
    titleOnly.title = "Split";
    Panel q (1000, 800, titleOnly);
    // No intro and no paragraphs add nothing to the 125. That is below the height a footer needs,
    // so the link stays hidden.
    EXPECT_EQ (q.card.getCardBounds().getHeight(), 125);
    EXPECT_FALSE (q.card.getManualLink().isVisible());
}

TEST (HelpCardOverlay, FooterNeedsACardAbove144Pixels)
{
    struct Case { int panelHeight; bool footer; };
    // Less the two margins of 16, these panels give cards of 144 and 145, one on each side of the
    // limit.
    const Case cases[] { { 176, false }, { 177, true } };
    for (const auto& c : cases)
    {
        Panel p (600, c.panelHeight, longPage());
        EXPECT_EQ (p.card.getCardBounds().getHeight(), c.panelHeight - 32);
        EXPECT_EQ (p.card.hasFooter(), c.footer) << c.panelHeight;
        EXPECT_EQ (p.card.getManualLink().isVisible(), c.footer);
        if (c.footer)
        {
            EXPECT_EQ (p.card.getManualLink().getHeight(), 20);
        }
    }
}

// 400 - 32 leaves a card of 368, and its padding of 44 leaves 324 for the text.
TEST (HelpCardOverlay, NarrowPanelWrapsParagraphsInsideTheCard)
{
    Panel p (400, 800, longPage());
    EXPECT_EQ (p.card.getCardBounds().getWidth(), 368);
    EXPECT_EQ (p.card.getViewport().getWidth(), 324);
    // Narrower text takes more lines.
    EXPECT_GT (p.card.getBody().measureHeight (324), p.card.getBody().measureHeight (516));
}

TEST (HelpCardOverlay, OnlyPlainEscapeAndTheDimmedAreaDismiss)
{
    Panel p (1000, 800, longPage());
    EXPECT_FALSE (p.card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (p.card.isVisible());

    const auto card = p.card.getCardBounds();
    // A point 5 inside the card's corner lies in its padding, away from the text, and must still
    // count as the card.
    const auto inMargin = juce::Point<float> ((float) card.getX() + 5.0f, (float) card.getY() + 5.0f);
    p.card.mouseDown (mouseAt (p.card, inMargin, inMargin));
    EXPECT_TRUE (p.card.isVisible());

    // Left of the card's x = 220 and above its y = 16, so this press lands on the dimmed area.
    p.card.mouseDown (mouseAt (p.card, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
    EXPECT_FALSE (p.card.isVisible());

    p.card.show();
    EXPECT_TRUE (p.card.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.card.isVisible());
}

TEST (HelpCardOverlay, FocusReturnsToTheFieldThatHadIt)
{
    juce::Component window;
    window.setBounds (0, 0, 800, 600);
    juce::TextEditor field;
    window.addAndMakeVisible (field);
    field.setBounds (10, 10, 200, 24);
    HelpCardOverlay card;
    window.addChildComponent (card);
    // A component can only take keyboard focus inside a window on the desktop, hence the real
    // window, brought to the front.
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);
    pumpMessages (50);

    field.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return field.hasKeyboardFocus (false); }));

    const auto page = longPage();
    card.setContent (page.title, page.intro, page.paragraphs);
    card.show();
    // The test never sets the card's bounds; after show() it covers its whole parent.
    EXPECT_EQ (card.getBounds(), window.getLocalBounds());
    EXPECT_TRUE (pumpUntil ([&] { return card.hasKeyboardFocus (false); }));
    card.dismiss();
    EXPECT_TRUE (pumpUntil ([&] { return field.hasKeyboardFocus (false); }));
}
} // namespace help_card_overlay_test

namespace help_card_overlay_scroll_test
{
// The content is set only once, so the return to the top must come from dismissing and showing,
// not from new text.
TEST (HelpCardOverlay, ShowingAgainStartsAtTheTop)
{
    juce::Component panel;
    panel.setSize (600, 400);
    HelpCardOverlay card;
    panel.addChildComponent (card);
    const auto page = help_card_overlay_test::longPage();
    card.setContent (page.title, page.intro, page.paragraphs);
    card.show();
    card.getViewport().setViewPosition (0, 300);
    // Proves that the view really moved; otherwise the last check would pass without testing
    // anything.
    ASSERT_GT (card.getViewport().getViewPositionY(), 0);
    card.dismiss();
    card.show();
    EXPECT_EQ (card.getViewport().getViewPositionY(), 0);
}
} // namespace help_card_overlay_scroll_test
