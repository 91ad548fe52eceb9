// The pages' bodies: what the overview highlights for the host it runs in,
// picking a setup with the mouse, the dimmed table rows, and the consent
// page's wording and privacy link.

#include "ui/setup/PluginOverviewPainter.h"
#include "ui/setup/SetupPageContent.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace SetupPageContentTest
{
using Kind = StartupPromptState::PageKind;
using Page = SetupPagerOverlay::PageContent;

/** The overview page at the size the pager gives it. */
std::unique_ptr<Page> overview (HostInfo host)
{
    // The host is moved into the page, which takes its first selection from it. Bounds are set
    // here because the table and diagram positions the tests ask for depend on them.
    auto page = std::make_unique<Page> (Kind::pluginOverview, std::move (host));
    page->setBounds (0, 0, 556, 380);
    return page;
}

juce::Image renderPage (Page& page)
{
    // Calls paint() directly, so child components such as the labels and the link are not in the
    // picture.
    return widget_test::render (page.getWidth(), page.getHeight(), [&page] (juce::Graphics& g) { page.paint (g); },
                                juce::Colours::black);
}

/** The strongest orange near a point: red high, blue low. */
int orangeAround (const juce::Image& image, int x, int y)
{
    // Starting at 0 means that grey, black and bluish spots all give 0 and the result is not
    // negative.
    int best = 0;
    // Searches 5 x 5 pixels, so a thin or softened edge is still found when it lies up to 2 px
    // off.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            const auto c = image.getPixelAt (x + dx, y + dy);
            best = juce::jmax (best, (int) c.getRed() - (int) c.getBlue());
        }
    return best;
}

/** How orange the left edge of each table row's version pill is. */
std::array<int, 4> pillOrange (Page& page)
{
    const auto image = renderPage (page);
    const auto table = page.getTableBounds();
    // The pill starts 8 px right of the name column, and this samples its left edge, away from its
    // text.
    const int x = table.getX() + PluginOverviewPainter::nameColumnWidth (table.getWidth()) + 8;
    std::array<int, 4> result {};
    for (int row = 0; row < 4; ++row)
        result[(size_t) row] = orangeAround (image, x, table.getY() + 24 + row * 40 + 16);
    return result;
}

/** How orange the left edge of each setup box is. */
std::array<int, 2> boxOrange (Page& page)
{
    const auto image = renderPage (page);
    const auto diagram = page.getDiagramBounds();
    std::array<int, 2> result {};
    // Samples the box's left border at half height, where a selected box shows its orange.
    for (int column = 0; column < 2; ++column)
        result[(size_t) column] = orangeAround (image, PluginOverviewPainter::columnBounds (diagram, column).getX(),
                                                diagram.getCentreY());
    return result;
}

TEST (SetupPageContent, theHostsSetupIsSelectedAndOnlyItsPluginsStayBright)
{
    struct Case
    {
        const char* name;
        HostInfo host;
        int selected;
        // Expected brightness in table order. The last entry is not compared, since the loop below
        // stops after three rows.
        std::array<bool, 4> bright;
    };
    // Column 1 keeps the first three rows, column 0 just the first, and no selection keeps them
    // all. The page starts with the host's own column selected, before any click.
    const Case cases[] {
        { "standalone", {}, -1, { true, true, true, true } },
        { "Logic", { "Logic", HostCategory::needsReceiver }, 1, { true, true, true, false } },
        { "Reaper", { "Reaper", HostCategory::masterAloneUntested }, 0, { true, false, false, false } },
        { "Ableton", { "Ableton", HostCategory::masterAlone }, 0, { true, false, false, false } },
        { "Ardour", { "Ardour", HostCategory::otherHost }, -1, { true, true, true, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto page = overview (c.host);
        EXPECT_EQ (page->getSelectedColumn(), c.selected);
        const auto pills = pillOrange (*page);
        // The legacy row's pill is grey however bright it is.
        for (size_t row = 0; row < 3; ++row)
            EXPECT_EQ (pills[row] > 80, c.bright[row]) << "row " << row << ": " << pills[row];
        const auto boxes = boxOrange (*page);
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ (boxes[(size_t) column] > 80, column == c.selected) << "column " << column;
    }
}

TEST (SetupPageContent, clickingASetupSelectsItAndClickingItAgainClearsTheChoice)
{
    // Logic starts with column 1 selected, so the first click below has to replace a choice and
    // not just make one.
    auto page = overview ({ "Logic", HostCategory::needsReceiver });
    const auto diagram = page->getDiagramBounds();
    const auto inColumn = [&] (int column)
    { return PluginOverviewPainter::columnBounds (diagram, column).getCentre().toFloat(); };
    // The page chooses on mouseUp alone; no mouseDown is needed first.
    auto clickAt = [&] (juce::Point<float> p) { page->mouseUp (widget_test::mouseAt (*page, p)); };

    clickAt (inColumn (0));
    EXPECT_EQ (page->getSelectedColumn(), 0);
    EXPECT_EQ (pillOrange (*page)[1] > 80, false);
    clickAt (inColumn (0));
    // Clearing goes to no selection and not back to column 1, the host's own setup, so all rows
    // turn bright again.
    EXPECT_EQ (page->getSelectedColumn(), -1);
    const auto allBright = pillOrange (*page);
    EXPECT_GT (allBright[1], 80);
    EXPECT_GT (allBright[2], 80);
    clickAt (inColumn (1));
    EXPECT_EQ (page->getSelectedColumn(), 1);
    // Between the boxes and in the table nothing changes.
    clickAt ({ (float) PluginOverviewPainter::columnBounds (diagram, 0).getRight() + 4.0f, (float) diagram.getCentreY() });
    clickAt (page->getTableBounds().getCentre().toFloat());
    EXPECT_EQ (page->getSelectedColumn(), 1);
}

TEST (SetupPageContent, hoverChangesTheBoxAndTheCursorButNotTheChoice)
{
    auto page = overview ({});
    const auto diagram = page->getDiagramBounds();
    // The picture without hover, compared twice below: it must differ while a box is hovered and
    // match again afterwards.
    const auto before = renderPage (*page);
    page->mouseMove (widget_test::mouseAt (*page, PluginOverviewPainter::columnBounds (diagram, 1).getCentre().toFloat()));
    EXPECT_EQ (page->getHoverColumn(), 1);
    EXPECT_EQ (page->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // Hovering must not select, so the rows keep their brightness until a click.
    EXPECT_EQ (page->getSelectedColumn(), -1);
    EXPECT_FALSE (widget_test::samePixels (before, renderPage (*page)));

    page->mouseMove (widget_test::mouseAt (*page, page->getTableBounds().getCentre().toFloat()));
    EXPECT_EQ (page->getHoverColumn(), -1);
    EXPECT_EQ (page->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // Hovers a box again first, so that mouseExit has something to clear.
    page->mouseMove (widget_test::mouseAt (*page, PluginOverviewPainter::columnBounds (diagram, 0).getCentre().toFloat()));
    page->mouseExit (widget_test::mouseAt (*page, { -5.0f, -5.0f }));
    EXPECT_EQ (page->getHoverColumn(), -1);
    // Identical pixels show that no trace of the hover is left in the painting.
    EXPECT_TRUE (widget_test::samePixels (before, renderPage (*page)));
}

TEST (SetupPageContent, theConsentPageSaysAnIdIsSentAndLinksToThePrivacyNotice)
{
    Page page (Kind::usageConsent, {});
    page.setBounds (0, 0, 356, 168);
    const auto text = page.getBodyLabel().getText();
    // A batch carries the install id: the counts are not anonymous.
    EXPECT_FALSE (text.containsIgnoreCase ("anonymous"));
    EXPECT_TRUE (text.contains ("install ID"));
    EXPECT_TRUE (text.contains ("Change anytime in Settings > Support."));
    EXPECT_EQ (page.getTitleLabel().getText(), "Help improve Corvane?");

    juce::StringArray opened;
    // Set before the click, so the address lands in the list and no browser is started.
    page.setLinkOpener ([&opened] (const juce::String& url) { opened.add (url); });
    ASSERT_TRUE (page.getPrivacyLink().isVisible());
    EXPECT_EQ (page.getPrivacyLink().getButtonText(), "Privacy policy");
    // Calls the handler directly, so it runs at once and no message has to be delivered.
    page.getPrivacyLink().onClick();
    EXPECT_EQ (opened, juce::StringArray { Page::privacyPolicyUrl() });
    EXPECT_TRUE (Page::privacyPolicyUrl().startsWith ("https://"));
    EXPECT_TRUE (Page::privacyPolicyUrl().endsWith ("/imprint.html#datenschutz"));

    // The other pages have no link, and their mouse does nothing.
    Page offer (Kind::legacyImport, { "Logic", HostCategory::needsReceiver });
    offer.setBounds (0, 0, 356, 140);
    EXPECT_FALSE (offer.getPrivacyLink().isVisible());
    // The sentence about Later stands in a paragraph of its own, after an empty line.
    EXPECT_TRUE (offer.getBodyLabel().getText().contains ("\n\nIf you choose Later,"));
    offer.mouseUp (widget_test::mouseAt (offer, { 10.0f, 80.0f }));
    // The column still comes from the Logic host, even on a page that shows no setups, and the
    // mouse leaves it at 1.
    EXPECT_EQ (offer.getSelectedColumn(), 1);
}
} // namespace SetupPageContentTest
