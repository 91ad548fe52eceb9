// The help overlay and its chip: where the routing card and its button go
// for a few window sizes, whether the routing drawing is painted, where the
// call-outs of open and collapsed areas are drawn, the collections labels,
// and which presses and keys reach the two hooks.

#include "ui/widgets/WidgetTestSupport.h"

#include "ui/header/HelpChipButton.h"
#include "ui/header/HelpOverlay.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace help_overlay_test
{
using namespace widget_test;

using Rect = juce::Rectangle<int>;

/** The accent orange, allowing for the edges of anti-aliased shapes and text. */
bool isAccent (juce::Colour c)
{
    return c.getAlpha() > 0x40 && c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 180 && c.getBlue() < 60;
}

/** The routing drawing's green "built-in GM sound" chips; nothing else on the overlay is green. */
bool isDiagramGreen (juce::Colour c)
{
    return c.getAlpha() > 0x40 && c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 20;
}

/** Orange blended into the dark at any strength (a thin line between two rows). */
bool hasOrangeHue (juce::Colour c)
{
    return c.getAlpha() > 0x40 && c.getRed() > c.getGreen() + 30 && c.getGreen() > c.getBlue() + 20;
}

/** Light text (0xffe8e8e8 at any of its alphas) over the dimmed window. */
bool isLightText (juce::Colour c)
{
    return c.getAlpha() > 0x40 && c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 150;
}

int countWhere (const juce::Image& image, Rect area, bool (*test) (juce::Colour))
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

struct Anchors
{
    Rect topBar, library, browse, tools;
    int collectionsY = -1;
};

Anchors withTopBar (Rect topBar)
{
    Anchors anchors;
    anchors.topBar = topBar;
    return anchors;
}

std::unique_ptr<HelpOverlay> makeOverlay (int width, int height, const Anchors& a)
{
    auto overlay = std::make_unique<HelpOverlay>();
    overlay->setAnchors (a.topBar, a.library, a.browse, a.tools, a.collectionsY);
    overlay->setBounds (0, 0, width, height);
    return overlay;
}

TEST (HelpOverlay, RoutingCardAndItsButtonFollowTheWindowSize)
{
    struct Case
    {
        int width, height, topBarBottom;
        bool wide;
        Rect card;
    };
    const Case cases[] {
        { 752, 597, 50, true, { 20, 162, 712, 401 } },     // both limits just reached
        { 751, 597, 50, false, { 75, 231, 600, 134 } },    // one pixel too narrow
        { 752, 596, 50, false, { 76, 231, 600, 134 } },    // one pixel too low
        { 1200, 900, 50, true, { 244, 249, 712, 401 } },   // centred in a large window
        { 720, 460, 50, false, { 60, 163, 600, 134 } },    // the smallest window
        { 800, 300, 50, false, { 100, 132, 600, 134 } },   // kept 34 px above the bottom
        { 800, 560, 0, true, { 44, 112, 712, 401 } },      // no top bar yet: 112 px from the top
    };
    const int buttonWidth = textWidthCeil (makeUiFont (13.0f, juce::Font::plain), "Open DAW setup") + 28;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", top bar to " + juce::String (c.topBarBottom));
        auto overlay = makeOverlay (c.width, c.height, withTopBar ({ 0, 0, c.width, c.topBarBottom }));
        EXPECT_EQ (overlay->isWideLayout(), c.wide);
        EXPECT_EQ (overlay->getRoutingCardBounds(), c.card);
        EXPECT_EQ (overlay->getDawSetupButton().getBounds(),
                   Rect (c.card.getX() + 20, c.card.getBottom() - 42, buttonWidth, 28));

        const auto image = renderComponent (*overlay);
        // The card is painted where it is reported, on the dimmed window.
        EXPECT_EQ (argb (image, c.card.getRight() - 6, c.card.getCentreY()), 0xff242424u);
        EXPECT_EQ (argb (image, c.card.getX() - 3, c.card.getCentreY()), 0xad000000u);
        // The routing drawing only in the wide card.
        const int green = countWhere (image, image.getBounds(), isDiagramGreen);
        if (c.wide)
            EXPECT_GT (green, 50);
        else
            EXPECT_EQ (green, 0);
    }
}

TEST (HelpOverlay, MovingTheTopBarMovesTheButtonWithTheCard)
{
    // Same size, new anchors: the window's layout may not resize the overlay.
    auto overlay = makeOverlay (800, 300, withTopBar ({ 0, 0, 800, 50 }));
    ASSERT_EQ (overlay->getRoutingCardBounds().getY(), 132);
    overlay->setAnchors ({}, {}, {}, {}, -1);
    EXPECT_EQ (overlay->getRoutingCardBounds().getY(), 112);
    EXPECT_EQ (overlay->getDawSetupButton().getY(), 112 + 134 - 42);
}

TEST (HelpOverlay, CalloutSitsInsideItsAreaOrLeftOfACollapsedOne)
{
    // 1600 x 500: the compact card spans x 500..1100, clear of every probe.
    struct Case
    {
        const char* what;
        Rect tools;
        bool badge;
        juce::Point<int> badgeAt;
    };
    const Case cases[] {
        { "open area", { 1200, 100, 300, 300 }, true, { 1208, 108 } },
        { "collapsed, room on the left", { 1540, 100, 40, 300 }, true, { 1188, 194 } },
        { "collapsed, 100 px of room", { 120, 100, 40, 300 }, true, { 8, 194 } },
        { "collapsed, 99 px of room", { 119, 100, 40, 300 }, false, { 8, 194 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Anchors anchors;
        anchors.tools = c.tools;
        auto overlay = makeOverlay (1600, 500, anchors);
        ASSERT_FALSE (overlay->getRoutingCardBounds().intersects (Rect (c.badgeAt.x, c.badgeAt.y, 24, 100)));
        const auto image = renderComponent (*overlay);

        // The outline is drawn in every case, 1 px inside the area.
        EXPECT_TRUE (isAccent (image.getPixelAt (c.tools.getX() + 1, c.tools.getCentreY())));
        // The badge's left part (clear of its digit).
        EXPECT_EQ (isAccent (image.getPixelAt (c.badgeAt.x + 4, c.badgeAt.y + 12)), c.badge);

        // A collapsed area's hint, in orange, 80 px below the badge's top.
        if (c.tools.getWidth() < 180)
        {
            const Rect hint (c.badgeAt.x + 32, c.badgeAt.y + 80, c.tools.getX() - 12 - c.badgeAt.x - 32, 20);
            const int orange = countWhere (image, hint, isAccent);
            if (c.badge)
                EXPECT_GT (orange, 20);
            else
                EXPECT_EQ (orange, 0);
        }
    }
}

TEST (HelpOverlay, AreasWithoutARectangleDrawNoCallout)
{
    // 1400 x 600 is wide; the card spans x 344..1056, clear of the probes.
    const Rect topBar (0, 0, 1400, 50);
    const Rect library (0, 50, 260, 550);
    const auto empty = renderComponent (*makeOverlay (1400, 600, {}));
    const auto anchored = renderComponent (*makeOverlay (1400, 600, { topBar, library, {}, {}, -1 }));

    EXPECT_EQ (countWhere (empty, { 0, 0, 1350, 50 }, isAccent), 0);
    EXPECT_EQ (countWhere (empty, library, isAccent), 0);
    EXPECT_EQ (countWhere (empty, library, isLightText), 0);
    EXPECT_GT (countWhere (anchored, { 0, 0, 1350, 50 }, isAccent), 100);
    EXPECT_GT (countWhere (anchored, library, isAccent), 100);
}

TEST (HelpOverlay, CollectionsLabelsFollowTheirHeader)
{
    // The library panel from y 50; its title and the folders labels end at 140.
    const Rect library (0, 50, 260, 526);
    const Rect foldersLabels (10, 102, 240, 32);
    const Rect aboveTheLabels (10, 0, 240, 50);
    const Rect belowTheLabels (10, 140, 240, 430);   // above the outline at 574

    for (const int hiddenY : { -1, 0 })
    {
        SCOPED_TRACE (hiddenY);
        const auto image = renderComponent (*makeOverlay (1400, 600, { {}, library, {}, {}, hiddenY }));
        EXPECT_GT (countWhere (image, foldersLabels, isLightText), 20);
        for (const auto& area : { aboveTheLabels, belowTheLabels })
        {
            EXPECT_EQ (countWhere (image, area, isLightText), 0);
            EXPECT_EQ (countWhere (image, area, hasOrangeHue), 0);
        }
    }

    const auto shown = renderComponent (*makeOverlay (1400, 600, { {}, library, {}, {}, 300 }));
    EXPECT_GT (countWhere (shown, { 10, 308, 240, 32 }, isLightText), 20);
    // 240 px of 4 px dashes with 3 px gaps; the 1 px line falls on two rows.
    const int dashed = countWhere (shown, { 10, 299, 240, 2 }, hasOrangeHue);
    EXPECT_GT (dashed, 2 * 120);
    EXPECT_LT (dashed, 2 * 160) << "the line is dashed";
}

/** The right-most column holding light text inside the row, or -1. */
int rightmostLightColumn (const juce::Image& image, Rect row)
{
    for (int x = row.getRight() - 1; x >= row.getX(); --x)
        if (countWhere (image, { x, row.getY(), 1, row.getHeight() }, isLightText) > 0)
            return x;
    return -1;
}

/** Where a heading of this text would end, drawn the way the library headings are. */
int rightEdgeOfHeading (const juce::String& text, Rect row)
{
    juce::Image image (juce::Image::ARGB, 400, 400, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (makeUiFont (14.0f, juce::Font::bold));
    g.drawText (text, row, juce::Justification::topLeft, true);
    return rightmostLightColumn (image, row);
}

TEST (HelpOverlay, LibraryHeadingsAreCapitalsInEveryLanguage)
{
    struct Case
    {
        const char* mapping;   // a translation as the built-in files give it, mixed case
        Rect heading;
        const char* shown;
        const char* notShown;
    };
    const Case cases[] = {
        { "", { 10, 102, 240, 16 }, "FOLDERS", "Folders" },
        { "\"Folders\" = \"Ordner\"", { 10, 102, 240, 16 }, "ORDNER", "Ordner" },
        { "", { 10, 308, 240, 16 }, "COLLECTIONS", "Collections" },
        { "\"Collections\" = \"Sammlungen\"", { 10, 308, 240, 16 }, "SAMMLUNGEN", "Sammlungen" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        juce::LocalisedStrings::setCurrentMappings (
            new juce::LocalisedStrings (juce::String ("language: Test\ncountries: xx\n\n") + c.mapping + "\n", true));
        const auto image = renderComponent (*makeOverlay (1400, 600, { {}, Rect (0, 50, 260, 526), {}, {}, 300 }));
        juce::LocalisedStrings::setCurrentMappings (nullptr);

        const int drawnEnd = rightmostLightColumn (image, c.heading);
        const int capitalsEnd = rightEdgeOfHeading (c.shown, c.heading);
        ASSERT_GE (std::abs (capitalsEnd - rightEdgeOfHeading (c.notShown, c.heading)), 3) << "the case shows in the width";
        EXPECT_LE (std::abs (drawnEnd - capitalsEnd), 1) << drawnEnd << " vs " << capitalsEnd;
    }
}

struct HookCounts
{
    int closes = 0;
    int dawSetups = 0;
};

void countHooks (HelpOverlay& overlay, HookCounts& counts)
{
    overlay.onClose = [&counts] { ++counts.closes; };
    overlay.onOpenDawSetup = [&counts] { ++counts.dawSetups; };
}

TEST (HelpOverlay, PressesAndPlainEscapeClose)
{
    auto overlay = makeOverlay (1200, 900, withTopBar ({ 0, 0, 1200, 50 }));
    HookCounts counts;
    countHooks (*overlay, counts);

    overlay->mouseDown (mouseAt (*overlay, { 600.0f, 40.0f }));
    EXPECT_EQ (counts.closes, 1);

    const juce::KeyPress notClosing[] {
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0),
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0),
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0),
        juce::KeyPress ('a'),
    };
    for (const auto& key : notClosing)
        EXPECT_FALSE (overlay->keyPressed (key)) << key.getTextDescription();
    EXPECT_EQ (counts.closes, 1);

    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (counts.closes, 2);

}

/** The overlay as a window of its own, pressed through its peer: the press
    goes to whatever the component tree finds under it. */
struct PressedOnDesktop
{
    HelpOverlay& overlay;
    juce::int64 time = juce::Time::currentTimeMillis();

    explicit PressedOnDesktop (HelpOverlay& o) : overlay (o)
    {
        overlay.addToDesktop (0);
        overlay.setVisible (true);
    }
    ~PressedOnDesktop() { overlay.removeFromDesktop(); }

    void send (juce::Point<int> at, bool held)
    {
        time += 1000;   // never a double click
        overlay.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                             held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, time);
    }

    void click (juce::Point<int> at)
    {
        send (at, false);
        send (at, true);
        send (at, false);
    }
};

TEST (HelpOverlay, APressOnTheButtonOpensTheDawSetupAndLeavesClosingToTheOwner)
{
    auto overlay = makeOverlay (800, 600, withTopBar ({ 0, 0, 800, 50 }));
    HookCounts counts;
    countHooks (*overlay, counts);
    PressedOnDesktop desktop (*overlay);
    ASSERT_NE (overlay->getPeer(), nullptr);

    const auto button = overlay->getDawSetupButton().getBounds();
    ASSERT_FALSE (button.isEmpty());
    desktop.click (button.getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return counts.dawSetups > 0; }));
    EXPECT_EQ (counts.dawSetups, 1);
    EXPECT_EQ (counts.closes, 0);

    // Just beside the button the press reaches the overlay, which closes.
    desktop.click ({ button.getRight() + 4, button.getCentreY() });
    EXPECT_EQ (counts.closes, 1);
    EXPECT_EQ (counts.dawSetups, 1);
}

TEST (HelpOverlay, OwnerMayDeleteTheOverlayFromItsCloseHook)
{
    // The hook runs from a copy; the sanitizer build sees a hook that ran
    // from the deleted overlay.
    auto overlay = makeOverlay (800, 600, {});
    int closes = 0;
    overlay->onClose = [&] { ++closes; overlay.reset(); };
    overlay->mouseDown (mouseAt (*overlay, { 10.0f, 10.0f }));
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (overlay, nullptr);

    // Without hooks nothing happens, but Escape is still taken.
    HelpOverlay bare;
    bare.setBounds (0, 0, 800, 600);
    EXPECT_TRUE (bare.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    bare.mouseDown (mouseAt (bare, { 10.0f, 10.0f }));
}

TEST (HelpChipButton, GreyRingAndQuestionMarkTurnOrangeUnderTheMouse)
{
    HelpChipButton chip;
    EXPECT_EQ (chip.getName(), "help");
    EXPECT_TRUE (chip.getWantsKeyboardFocus());
    chip.setSize (24, 26);

    const auto isGrey = [] (juce::Colour c)
    {
        return c.getAlpha() > 0x40 && std::abs (c.getRed() - 0x8a) < 16 && std::abs (c.getGreen() - 0x8a) < 16
            && std::abs (c.getBlue() - 0x8a) < 16;
    };
    const auto count = [] (const juce::Image& image, const std::function<bool (juce::Colour)>& test)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += test (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };

    const auto idle = renderComponent (chip);
    chip.setState (juce::Button::buttonOver);
    const auto hovered = renderComponent (chip);

    EXPECT_GT (count (idle, isGrey), 30);
    EXPECT_EQ (count (idle, isAccent), 0);
    EXPECT_GT (count (hovered, isAccent), 30);
    EXPECT_EQ (count (hovered, isGrey), 0);
    // Nothing is drawn in the 2 px margin outside the ring.
    for (int y = 0; y < 26; ++y)
        EXPECT_EQ (idle.getPixelAt (0, y).getAlpha(), 0) << y;
}
} // namespace help_overlay_test
