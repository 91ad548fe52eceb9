/*
 * Draws the help tour over the window and turns mouse presses and Escape into calls of the owner's
 * hooks. The rectangles stored by setAnchors, together with the overlay's own size, drive all the
 * placing. The card geometry is worked out afresh on each request, so resized, which puts the
 * button on the card, and paint, which draws the card under it, agree without a stored position.
 * Painting runs from back to front: dimming, call-outs, card, close mark and hint. Both hooks go
 * through callHook, since the overlay may no longer exist when they return.
 */
#include "ui/header/HelpOverlay.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/RoutingDiagram.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

// The module is built in unity batches with the DAW setup panel's files, so
// the file's own names live in a namespace of their own.
namespace help_overlay_detail
{
constexpr int wideCardWidth = 712;
constexpr int wideCardHeight = 401;
constexpr int compactCardWidth = 600;
constexpr int compactCardHeight = 134;
// Sum of the wide card's vertical needs: 112 px below the top bar, 401 px of card and 34 px under
// it. Change it together with the card height and the two margins in routingCardBoundsFor.
constexpr int wideExtraHeight = 547;
// The 712 px card plus 20 px on either side.
constexpr int wideMinWidth = 752;
constexpr int insideCalloutMinWidth = 180;
constexpr int collapsedCalloutReach = 352;
// Compared with the room for badge and text together. The badge column takes 32 px of it, so at
// the limit of 100 the text itself gets 68 px.
constexpr int collapsedMinTextWidth = 100;

const juce::Colour accent { 0xffff8c00 };
const juce::Colour primaryText { 0xffe8e8e8 };
const juce::Colour secondaryText { 0xff8a8a8a };
const juce::Colour cardFill { 0xff242424 };

// The alpha is a byte from 0 to 255, not a fraction: 0xcc is 204 / 255 = 0.8.
juce::Colour dimmedText (juce::uint8 alpha)
{
    return primaryText.withAlpha (alpha);
}

/** Invokes a hook through a copy: the owner may delete the overlay, and with
    it the hook, while the hook runs. */
void callHook (const std::function<void()>& hook)
{
    // An empty hook is skipped, so the owner may leave either one unset. The copy lives on the
    // stack and keeps the captured values alive until the call returns.
    if (auto copy = hook)
        copy();
}
} // namespace help_overlay_detail

HelpOverlay::HelpOverlay()
    : dawSetupButton (juce::translate ("Open DAW setup"), StyledButton::secondary)
{
    // The hook is read at the click, not here, so the owner can set or replace onOpenDawSetup
    // after construction.
    dawSetupButton.onClick = [this] { help_overlay_detail::callHook (onOpenDawSetup); };
    addAndMakeVisible (dawSetupButton);
    // The overlay takes the clicks itself, so they don't reach the components under it, and its
    // child button still gets its own.
    setInterceptsMouseClicks (true, true);
    // This only allows the overlay to hold the keyboard focus, which keyPressed depends on;
    // nothing in this class grabs it.
    setWantsKeyboardFocus (true);
}

HelpOverlay::~HelpOverlay()
{
    dawSetupButton.onClick = nullptr;
}

void HelpOverlay::setAnchors (juce::Rectangle<int> topBar, juce::Rectangle<int> library, juce::Rectangle<int> browse,
                              juce::Rectangle<int> tools, int newCollectionsY)
{
    // The areas are stored before resized is called, because the card's place is worked out from
    // the new top bar.
    topBarArea = topBar;
    libraryArea = library;
    browseArea = browse;
    toolsArea = tools;
    collectionsY = newCollectionsY;
    // The card follows the top bar's bottom, and the button sits on the card:
    // place it again even when the overlay's size stays the same.
    resized();
    repaint();
}

bool HelpOverlay::isWideLayout (int width, int height, int topBarBottom)
{
    using namespace help_overlay_detail;
    // Both limits are inclusive. With the top bar ending at 48, a height of 595 and a width of 752
    // give the wide card; one pixel less in either direction gives the compact one.
    return height >= topBarBottom + wideExtraHeight && width >= wideMinWidth;
}

juce::Rectangle<int> HelpOverlay::routingCardBoundsFor (int width, int height, int topBarBottom)
{
    using namespace help_overlay_detail;
    const bool wide = isWideLayout (width, height, topBarBottom);
    const int cardWidth = wide ? wideCardWidth : compactCardWidth;
    const int cardHeight = wide ? wideCardHeight : compactCardHeight;
    const int x = (width - cardWidth) / 2;
    // The card is centred but starts at least 112 px below the top bar, and the 34 px bottom
    // margin wins over both. In 1200 x 800 with the bar ending at 48, y is min(365, max(160, 199))
    // = 199; in 700 x 200 the compact card gets min(32, max(160, 33)) = 32.
    const int y = std::min (height - cardHeight - 34, std::max (topBarBottom + 112, (height - cardHeight) / 2));
    return { x, y, cardWidth, cardHeight };
}

bool HelpOverlay::isWideLayout() const
{
    return isWideLayout (getWidth(), getHeight(), topBarBottom());
}

juce::Rectangle<int> HelpOverlay::getRoutingCardBounds() const
{
    return routingCardBoundsFor (getWidth(), getHeight(), topBarBottom());
}

void HelpOverlay::resized()
{
    const auto card = getRoutingCardBounds();
    const int width = textWidthCeil (makeUiFont (13.0f, juce::Font::plain), dawSetupButton.getButtonText()) + 28;
    // The offsets match the card's inner margins: 20 px from the left, and 42 - 28 = 14 px from
    // the bottom. In the compact card the text row ends at 78 and the button starts at 134 - 42 =
    // 92.
    dawSetupButton.setBounds (card.getX() + 20, card.getBottom() - 42, width, 28);
}

void HelpOverlay::mouseDown (const juce::MouseEvent&)
{
    // Presses on the button go to the button, not here. No member may be used after this call, as
    // the owner may have deleted the overlay in it.
    help_overlay_detail::callHook (onClose);
}

bool HelpOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves the key unused, so JUCE can offer it to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    help_overlay_detail::callHook (onClose);
    return true;
}

void HelpOverlay::paint (juce::Graphics& g)
{
    using namespace help_overlay_detail;
    g.fillAll (juce::Colour (0xad000000));

    drawCallout (g, topBarArea, "1", juce::translate ("TOP - OUTPUT AND TRANSPORT"),
                 juce::translate ("Pick where notes play (Internal / Radude / Receiver), Stop All, window scale, Settings."),
                 CalloutForm::oneLine);
    // No description is passed, because drawLibrarySections writes its own labels into this area.
    // It has to run after this call, or the call-out's fill would tint them.
    drawCallout (g, libraryArea, "2", juce::translate ("YOUR LIBRARY"), {}, CalloutForm::block);
    drawLibrarySections (g);
    drawCallout (g, browseArea, "3", juce::translate ("BROWSE AND PREVIEW"),
                 juce::translate ("Top: Inspector shows the file you're previewing. Below: search and filter with tabs, drag a clip to your DAW or into MidiStack."),
                 CalloutForm::block);
    drawCallout (g, toolsArea, "4", juce::translate ("TOOLS (TABS)"),
                 juce::translate ("MidiStack (clip-launcher lanes), Variations, Split, Key Shift, Chord Fit, DrumMap, Groove, Analysis, Hooks, Rhythm Transform."),
                 CalloutForm::block);
    drawRoutingCard (g);

    // The close mark is only a picture: every press closes.
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (juce::Rectangle<float> ((float) (w - 40), 8.0f, 32.0f, 32.0f), 6.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (juce::Rectangle<float> ((float) (w - 40) + 0.5f, 8.5f, 31.0f, 31.0f), 6.0f, 1.0f);
    g.setColour (primaryText);
    g.setFont (makeUiFont (21.0f, juce::Font::bold));
    g.drawText (juce::String::fromUTF8 ("\xc3\x97"), juce::Rectangle<int> (w - 40, 8, 32, 32), juce::Justification::centred, false);

    // In an overlay lower than 24 px the strip shrinks to its height, so it never starts above the
    // top edge.
    const int strip = std::min (h, 24);
    g.setColour (dimmedText (0xbf));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (juce::translate ("Click anywhere to close") + " (Esc)", juce::Rectangle<int> (0, h - strip, w, strip),
                juce::Justification::centred, true);
}

void HelpOverlay::drawLibrarySections (juce::Graphics& g) const
{
    using namespace help_overlay_detail;
    if (libraryArea.getWidth() <= 0 || libraryArea.getHeight() <= 0)
        return;

    const int x0 = libraryArea.getX() + 10;
    const int textWidth = std::max (0, libraryArea.getWidth() - 20);
    const int top = libraryArea.getY();
    const auto headingFont = makeUiFont (14.0f, juce::Font::bold);
    const auto noteFont = makeUiFont (12.0f, juce::Font::plain);

    g.setColour (primaryText);
    g.setFont (headingFont);
    g.drawText (juce::translate ("Folders").toUpperCase(), juce::Rectangle<int> (x0, top + 52, textWidth, 16), juce::Justification::topLeft, true);
    g.setColour (dimmedText (0xcc));
    g.setFont (noteFont);
    g.drawText (juce::translate ("added MIDI folders on disk"), juce::Rectangle<int> (x0, top + 70, textWidth, 14),
                juce::Justification::topLeft, true);

    // The collections header is hidden (-1) when the panel has no room for it.
    const int cy = collectionsY;
    // The value is measured in the overlay, like the areas, not from the top of the library panel.
    // Zero counts as hidden too.
    if (cy <= 0)
        return;
    const float dashes[] { 4.0f, 3.0f };
    g.setColour (accent.withAlpha (0.7f));
    g.drawDashedLine (juce::Line<float> ((float) x0, (float) cy, (float) (x0 + textWidth), (float) cy), dashes, 2, 1.0f);
    g.setColour (primaryText);
    g.setFont (headingFont);
    g.drawText (juce::translate ("Collections").toUpperCase(), juce::Rectangle<int> (x0, cy + 8, textWidth, 16), juce::Justification::topLeft, true);
    g.setColour (primaryText.withAlpha (0.8f));
    g.setFont (noteFont);
    g.drawText (juce::translate ("built-in and smart groupings"), juce::Rectangle<int> (x0, cy + 26, textWidth, 14),
                juce::Justification::topLeft, true);
}

void HelpOverlay::drawRoutingCard (juce::Graphics& g) const
{
    using namespace help_overlay_detail;
    const auto card = getRoutingCardBounds();
    g.setColour (cardFill);
    g.fillRoundedRectangle (card.toFloat(), 10.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (card.toFloat().translated (0.5f, 0.5f).withSize ((float) card.getWidth() - 1.0f,
                                                                             (float) card.getHeight() - 1.0f),
                            10.0f, 1.0f);

    // This rectangle is used up from the top: each row is cut off it, and what remains is the
    // space for the next one.
    juce::Rectangle<int> inner (card.getX() + 20, card.getY() + 14, std::max (0, card.getWidth() - 40),
                                std::max (0, card.getHeight() - 28));

    auto header = inner.removeFromTop (std::min (inner.getHeight(), 24));
    const auto titleFont = makeUiFont (17.0f, juce::Font::bold);
    const auto title = juce::translate ("MIDI Routing");
    g.setColour (primaryText);
    g.setFont (titleFont);
    // Cutting the measured title width off the header leaves the rest of the row for the subtitle,
    // so a longer translation pushes the subtitle along instead of overlapping it.
    g.drawText (title, header.removeFromLeft (std::min (header.getWidth(), textWidthCeil (titleFont, title))),
                juce::Justification::centredLeft, true);
    header.removeFromLeft (std::min (header.getWidth(), 8));
    g.setColour (secondaryText);
    g.setFont (makeUiFont (13.0f, juce::Font::plain));
    g.drawText ("- " + juce::translate ("How Corvane is wired"), header, juce::Justification::centredLeft, true);

    const bool wide = isWideLayout();
    const auto textRow = inner.removeFromTop (std::min (inner.getHeight(), 40));
    // Each text is one literal: the translation files are keyed by it.
    const auto text = wide ? juce::translate ("One brain, several destinations. The glossary and the DAW guide are in DAW setup.")
                           : juce::translate ("One brain, several destinations. The full drawing, the glossary and the DAW guide are in DAW setup.");
    // Uses the grey colour and the 13 px font still set from the subtitle above; a new colour or
    // font set in between would change this text as well.
    g.drawFittedText (text, textRow, juce::Justification::topLeft, 2);

    if (! wide)
        return;
    inner.removeFromTop (std::min (inner.getHeight(), 10));
    // In the wide card 373 - 24 - 40 - 10 = 299 px remain here. The button covers the last 28 of
    // them and is painted on top as a child, so a drawing of up to 271 px stays clear of it.
    paintRoutingDiagram (g, inner.withHeight (std::min (inner.getHeight(), routingDiagramHeight())));
}

// The outline is drawn for any area that isn't empty; the width then decides where the text goes.
// From 180 px on it goes inside, in the given form. A narrower area gets it on its left, where
// form plays no part.
void HelpOverlay::drawCallout (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& number,
                               const juce::String& title, const juce::String& description, CalloutForm form) const
{
    using namespace help_overlay_detail;
    if (r.getWidth() <= 0 || r.getHeight() <= 0)
        return;

    // The cast picks the overload that takes a byte; a plain int would be ambiguous between that
    // one and the float one.
    g.setColour (cardFill.withAlpha ((juce::uint8) 0x57));
    g.fillRoundedRectangle (r.toFloat(), 8.0f);
    g.setColour (accent);
    // A 2 px stroke is centred on its path, so the inset of 1 px keeps the outline inside the
    // area.
    g.drawRoundedRectangle (juce::Rectangle<float> ((float) r.getX() + 1.0f, (float) r.getY() + 1.0f,
                                                    (float) r.getWidth() - 2.0f, (float) r.getHeight() - 2.0f),
                            8.0f, 2.0f);

    const auto titleFont = makeUiFont (16.0f, juce::Font::bold);
    const auto descriptionFont = makeUiFont (14.0f, juce::Font::plain);
    // Leaves its own colour and font set, so the texts drawn after it must set theirs again.
    const auto drawBadge = [&] (int x, int y)
    {
        g.setColour (accent);
        g.fillEllipse ((float) x, (float) y, 24.0f, 24.0f);
        g.setColour (juce::Colour (0xff1a1a1a));
        g.setFont (makeUiFont (13.0f, juce::Font::bold));
        g.drawText (number, juce::Rectangle<int> (x, y, 24, 24), juce::Justification::centred, false);
    };

    if (r.getWidth() >= insideCalloutMinWidth)
    {
        drawBadge (r.getX() + 8, r.getY() + 8);
        const int columnX = r.getX() + 40;
        const int columnWidth = std::max (0, r.getWidth() - 48);
        const int available = std::max (0, r.getHeight() - 16);
        const int top = r.getY() + 8;

        if (form == CalloutForm::oneLine)
        {
            const int titleWidth = std::min (columnWidth, textWidthCeil (titleFont, title));
            // The gap gives way before a width can turn negative. With a column of 132 and a title
            // of 130, the gap is 2 and the description gets 0.
            const int gap = std::min (columnWidth - titleWidth, 12);
            g.setColour (primaryText);
            g.setFont (titleFont);
            g.drawText (title, juce::Rectangle<int> (columnX, top, titleWidth, available), juce::Justification::centredLeft, true);
            g.setColour (dimmedText (0xcc));
            g.setFont (descriptionFont);
            g.drawText (description,
                        juce::Rectangle<int> (columnX + titleWidth + gap, top, columnWidth - titleWidth - gap, available),
                        juce::Justification::centredLeft, true);
            return;
        }

        const int titleHeight = std::min (available, 22);
        g.setColour (primaryText);
        g.setFont (titleFont);
        g.drawText (title, juce::Rectangle<int> (columnX, top, columnWidth, titleHeight), juce::Justification::topLeft, true);
        if (description.isNotEmpty())
        {
            g.setColour (dimmedText (0xcc));
            g.setFont (descriptionFont);
            g.drawFittedText (description,
                              juce::Rectangle<int> (columnX, top + titleHeight + 4, columnWidth,
                                                    std::max (0, available - titleHeight - 4)),
                              juce::Justification::topLeft, 3);
        }
        return;
    }

    // A collapsed area: the text goes to its left, when there is room for it.
    const int calloutX = std::max (8, r.getX() - collapsedCalloutReach);
    const int room = (r.getX() - 12) - calloutX;
    if (room < collapsedMinTextWidth)
        return;

    // With a description the block is 100 px high (title, description, then the collapsed note
    // from 80 to 100), so it runs from 56 px above the area's middle to 44 px below it.
    const int badgeTop = r.getY() + r.getHeight() / 2 - 56;
    drawBadge (calloutX, badgeTop);
    const int columnX = calloutX + 32;
    const int columnWidth = std::max (0, room - 32);
    g.setColour (primaryText);
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<int> (columnX, badgeTop, columnWidth, 22), juce::Justification::topLeft, true);
    if (description.isNotEmpty())
    {
        g.setColour (dimmedText (0xcc));
        g.setFont (descriptionFont);
        g.drawFittedText (description, juce::Rectangle<int> (columnX, badgeTop + 26, columnWidth, 54),
                          juce::Justification::topLeft, 3);
    }
    g.setColour (accent);
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    g.drawFittedText (juce::translate ("Collapsed - open it on the right edge."),
                      juce::Rectangle<int> (columnX, badgeTop + (description.isNotEmpty() ? 80 : 22), columnWidth, 20),
                      juce::Justification::topLeft, 1);
}
