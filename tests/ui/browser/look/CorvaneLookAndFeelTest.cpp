/*
 * Pins down how the browser's table headers and the standalone window's title bar are drawn, by
 * painting them into in-memory images and comparing single pixels. A paint callback runs over a
 * chosen background, the result is read back as ARGB values, and the header fixture wraps this for
 * one column at a time. The sample points repeat the layout arithmetic of the drawing code, so
 * moving a shape there means moving its sample point here. The colour table and the placement of
 * the window buttons are checked without painting.
 */
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/browser/look/StandaloneWindowLookAndFeel.h"

#include <gtest/gtest.h>

#include <functional>

namespace look_and_feel_test
{
// Pixels the callback leaves alone keep the background colour, which is how the tests on red tell
// drawn areas from untouched ones. The software image type keeps rendering independent of the
// platform's own graphics.
juce::Image paintInto (int w, int h, const std::function<void (juce::Graphics&)>& paint, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

juce::uint32 pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// Title text is primary text (0xe8 grey); the funnel is darker (0x8a), so a
// bright neutral pixel can only come from the title.
int brightTextPixelsFrom (const juce::Image& image, int fromX)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = fromX; x < image.getWidth(); ++x)
        {
            // Equal red, green and blue rule out the orange accent. The limit 0xa0 lies between
            // the funnel's 0x8a and the title's 0xe8, so the brighter blended edges of letters
            // count as well.
            const auto c = image.getPixelAt (x, y);
            count += (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() > 0xa0) ? 1 : 0;
        }
    return count;
}

// GoogleTest builds a new fixture for each test, so columns and filter marks set in one don't
// reach the next.
struct HeaderFixture : ::testing::Test
{
    CorvaneLookAndFeel lnf;
    juce::TableHeaderComponent header;

    // Calls the drawing method directly instead of painting the header, so id, width and sort
    // flags can be combined freely without adding columns. The two false arguments are mouse over
    // and mouse down.
    juce::Image column (int id, int width, int height, int flags, const juce::String& title = "Tempo")
    {
        return paintInto (width, height, [&] (juce::Graphics& g)
                          { lnf.drawTableHeaderColumn (g, header, title, id, width, height, false, false, flags); },
                          juce::Colour (CorvaneLookAndFeel::Palette::panelBackground));
    }
};

TEST_F (HeaderFixture, SeparatorsSitAtRightEdgesOfVisibleColumnsOnly)
{
    header.addColumn ("Name", 1, 50);
    header.addColumn ("Hidden", 2, 30);
    header.addColumn ("Key", 4, 40);
    // The visible widths 50 and 40 put the right edges at 50 and 90, so separators are expected at
    // x = 49 and 89. If the hidden 30 px counted, there would be one at 50 + 30 - 1 = 79.
    header.setColumnVisible (2, false);
    header.setSize (120, 24);

    const auto image = paintInto (120, 24, [&] (juce::Graphics& g) { lnf.drawTableHeaderBackground (g, header); },
                                  juce::Colours::red);
    const juce::uint32 outline = CorvaneLookAndFeel::Palette::outline;
    EXPECT_EQ (pixel (image, 49, 12), outline);
    EXPECT_EQ (pixel (image, 89, 12), outline);
    EXPECT_NE (pixel (image, 79, 12), outline) << "a hidden column must take no room";
    EXPECT_EQ (pixel (image, 20, 12), CorvaneLookAndFeel::Palette::panelBackground);
    EXPECT_EQ (pixel (image, 20, 23), outline);
    EXPECT_EQ (pixel (image, 49, 0), CorvaneLookAndFeel::Palette::panelBackground) << "separators start at y = 2";
}

TEST_F (HeaderFixture, SortedFilterableColumnKeepsFortyPixelsFreeOfTitle)
{
    const int width = 140;
    const auto sortedFilterable = column (5, width, 24, juce::TableHeaderComponent::sortedForwards,
                                          "A title far too long for its column header");
    // Proves that the title was drawn at all; without it the zero on the next line would also hold
    // for an empty header.
    EXPECT_GT (brightTextPixelsFrom (sortedFilterable, 0), 0);
    // Forty free pixels in a width of 140 end the title at x = 100. Counting starts at 105, which
    // leaves 5 px of slack.
    EXPECT_EQ (brightTextPixelsFrom (sortedFilterable, width - 35), 0);

    // Without sort and marker the title runs to the right edge.
    const auto plain = column (1, width, 24, 0, "A title far too long for its column header");
    EXPECT_GT (brightTextPixelsFrom (plain, width - 35), 0);
}

TEST_F (HeaderFixture, FunnelIsGreyUntilItsColumnFilterIsActive)
{
    const int width = 100, height = 24;
    // This puts the funnel's origin at x0 = 82 and y0 = 6, and the sample at (88, 8).
    const int fx = width - 12, fy = 8; // inside the funnel's cup (x0 + 6, y0 + 2)
    const juce::uint32 background = CorvaneLookAndFeel::Palette::panelBackground;

    struct Case
    {
        int id;
        bool markersOn;
        bool active;
        juce::uint32 expected;
    };
    // A funnel needs both a filterable column and enabled markers. Columns 3 and 9 show bare
    // background although markers are on, and column 4 does so with markers off although its
    // filter is active.
    const Case cases[] = {
        { 4, true, false, 0xff8a8a8a },  { 4, true, true, 0xffff8c00 },  { 18, true, false, 0xff8a8a8a },
        { 12, true, true, 0xffff8c00 },  { 3, true, true, background },  { 9, true, false, background },
        { 4, false, true, background },
    };
    for (const auto& c : cases)
    {
        lnf.filterMarkersEnabled = c.markersOn;
        // The look and feel is shared by all the cases, so a column left in the set would still
        // count as active in a later one.
        lnf.activeFilterColumns.clear();
        if (c.active)
            lnf.activeFilterColumns.insert (c.id);
        // The empty title keeps letters away from the sampled pixels.
        const auto image = column (c.id, width, height, 0, "");
        EXPECT_EQ (pixel (image, fx, fy), c.expected) << "column " << c.id;
        // The stem below the cup.
        if (c.expected != background)
        {
            EXPECT_EQ (pixel (image, width - 12, 16), c.expected) << "column " << c.id;
        }
    }
}

TEST_F (HeaderFixture, NarrowColumnStillDrawsFunnelAtItsRightEnd)
{
    // The 20 px funnel and the 16 px arrow don't both fit into 24 px. The funnel keeps its place,
    // 12 px from the right edge to the sample, whatever becomes of arrow and title.
    const auto image = column (7, 24, 24, juce::TableHeaderComponent::sortedBackwards);
    EXPECT_EQ (pixel (image, 24 - 12, 8), 0xff8a8a8au);
}

TEST_F (HeaderFixture, SortTrianglePointsUpForwardsAndDownBackwards)
{
    const int width = 120, height = 24;
    // Gives left = 106 and top = 8, the corner from which the triangle's sample points are
    // measured.
    const int left = (width - 4 - 16) + 6, top = (height - 8) / 2; // not filterable: no funnel room
    const auto forwards = column (1, width, height, juce::TableHeaderComponent::sortedForwards, "");
    const auto backwards = column (1, width, height, juce::TableHeaderComponent::sortedBackwards, "");
    const juce::uint32 accent = CorvaneLookAndFeel::Palette::accent;

    // The point (112, 14) lies inside both triangles, so the other two tell them apart. Pointing
    // up, the shape is wide at the bottom: (107, 15) is filled and (109, 9) is not. Pointing down,
    // it is the other way round.
    EXPECT_EQ (pixel (forwards, left + 6, top + 6), accent);
    EXPECT_NE (pixel (forwards, left + 3, top + 1), accent);
    EXPECT_EQ (pixel (forwards, left + 1, top + 7), accent);
    EXPECT_EQ (pixel (backwards, left + 3, top + 1), accent);
    EXPECT_NE (pixel (backwards, left + 1, top + 7), accent);
    EXPECT_EQ (pixel (backwards, left + 6, top + 6), accent);
}

TEST (CorvaneLookAndFeel, ColourTableReplacesTheDarkScheme)
{
    CorvaneLookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xff1a1a1au);
    EXPECT_EQ (lnf.findColour (juce::TextEditor::focusedOutlineColourId).getARGB(), 0xffff8c00u);
    EXPECT_EQ (lnf.findColour (juce::TextButton::textColourOnId).getARGB(), 0xff1a1a1au);
    // The accent colour with alpha 0x33, which is 51 of 255 or 20 % opacity.
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0x33ff8c00u);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::headerTextColourId).getARGB(), 0xff8a8a8au);
}

TEST (StandaloneWindowLookAndFeel, EmptyTitleBarDrawsNothingAndInactiveTitleIsDimmed)
{
    StandaloneWindowLookAndFeel lnf;
    // The last argument keeps the window off the desktop, so it isn't shown and can't become the
    // active window.
    juce::DocumentWindow window ("Corvane Radude", juce::Colours::black, juce::DocumentWindow::allButtons, false);

    // One case has no width and the other no height. In both the red background must survive.
    for (auto [w, h] : { std::pair { 0, 26 }, std::pair { 200, 0 } })
    {
        const auto image = paintInto (200, 26, [&] (juce::Graphics& g)
                                      { lnf.drawDocumentWindowTitleBar (window, g, w, h, 0, 200, nullptr, true); },
                                      juce::Colours::red);
        EXPECT_EQ (pixel (image, 100, 13), 0xffff0000u);
        EXPECT_EQ (pixel (image, 0, 0), 0xffff0000u);
    }

    // The pixel counts below hold for an inactive window only, so the test stops here if that
    // isn't the case.
    ASSERT_FALSE (window.isActiveWindow());
    const auto image = paintInto (300, 26, [&] (juce::Graphics& g)
                                  { lnf.drawDocumentWindowTitleBar (window, g, 300, 26, 0, 300, nullptr, true); },
                                  juce::Colours::red);
    EXPECT_EQ (pixel (image, 299, 0), CorvaneLookAndFeel::Palette::deepBackground);
    // The first count takes pixels of exactly the dimmed grey, the second anything with red above
    // 0xa0. A title at full strength would raise the second, and so would leftover red background,
    // so zero also shows that the bar covers the whole image.
    int dimmed = 0, bright = 0;
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 300; ++x)
        {
            dimmed += pixel (image, x, y) == 0xff8a8a8au ? 1 : 0;
            bright += image.getPixelAt (x, y).getRed() > 0xa0 ? 1 : 0;
        }
    EXPECT_GT (dimmed, 0);
    EXPECT_EQ (bright, 0);
}

TEST (StandaloneWindowLookAndFeel, TitleBarButtonsAreOrderedForEitherSide)
{
    StandaloneWindowLookAndFeel lnf;
    juce::DocumentWindow window ("Corvane Radude", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    window.setLookAndFeel (&lnf);
    window.setBounds (0, 0, 600, 400);

    for (const bool onLeft : { true, false })
    {
        window.setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, onLeft);
        window.resized();
        // Fetched again in each round, because setTitleBarButtonsRequired() makes the window build
        // new buttons and pointers from the round before would dangle.
        auto* close = window.getCloseButton();
        auto* minimise = window.getMinimiseButton();
        auto* maximise = window.getMaximiseButton();
        ASSERT_TRUE (close != nullptr && minimise != nullptr && maximise != nullptr);
        EXPECT_EQ (close->getName(), "close");
        EXPECT_EQ (minimise->getName(), "minimise");
        EXPECT_EQ (maximise->getName(), "maximise");

        const auto titleBar = window.getTitleBarArea();
        // Buttons are 1.2 times as wide as the bar is high, cut to whole pixels: a height of 26
        // gives 31.
        const int w = (int) ((float) titleBar.getHeight() * 1.2f);
        EXPECT_EQ (close->getWidth(), w);
        EXPECT_EQ (close->getHeight(), titleBar.getHeight());
        // Close sits at the outer edge on either side. From left to right the order is close,
        // minimise, maximise on the left side and minimise, maximise, close on the right side.
        if (onLeft)
        {
            EXPECT_EQ (close->getX(), titleBar.getX());
            EXPECT_EQ (minimise->getX(), close->getX() + w);
            EXPECT_EQ (maximise->getX(), minimise->getX() + w);
        }
        else
        {
            EXPECT_EQ (close->getRight(), titleBar.getRight());
            EXPECT_EQ (maximise->getX(), close->getX() - w);
            EXPECT_EQ (minimise->getX(), maximise->getX() - w);
        }
    }
    window.setLookAndFeel (nullptr);

    // The value is none of JUCE's three button flags (1, 2 and 4), for which the factory must
    // return null. The caller owns what it returns, hence the unique_ptr.
    std::unique_ptr<juce::Button> none (lnf.createDocumentWindowButton (0x40));
    EXPECT_EQ (none, nullptr);
}

TEST (StandaloneWindowLookAndFeel, ButtonGlyphTurnsDarkOnAccentUnderTheMouse)
{
    StandaloneWindowLookAndFeel lnf;
    std::unique_ptr<juce::Button> close (lnf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (close, nullptr);
    close->setSize (31, 26);
    auto paintState = [&] (bool over, bool down)
    {
        // The cast lets the test pass the mouse state straight to paintButton() instead of
        // simulating a mouse. It is unchecked and relies on the factory creating a Btn.
        return paintInto (31, 26, [&] (juce::Graphics& g)
                          { static_cast<StandaloneWindowLookAndFeel::Btn&> (*close).paintButton (g, over, down); },
                          juce::Colours::red);
    };
    // The cross passes through the centre; a corner stays background.
    const auto idle = paintState (false, false);
    EXPECT_EQ (pixel (idle, 15, 13), 0xffe8e8e8u);
    EXPECT_EQ (pixel (idle, 1, 1), 0xff141414u);
    const auto pressed = paintState (false, true);
    EXPECT_EQ (pixel (pressed, 15, 13), 0xff8a8a8au);
    // Hovering swaps the roles: the background takes the accent colour and the cross turns dark.
    // Pressed without hovering, above, only has its cross checked, which is grey.
    const auto hover = paintState (true, false);
    EXPECT_EQ (pixel (hover, 15, 13), 0xff141414u);
    EXPECT_EQ (pixel (hover, 1, 1), 0xffff8c00u);
}
} // namespace look_and_feel_test
