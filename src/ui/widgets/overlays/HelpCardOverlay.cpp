/*
 * Lays out, paints and runs a help card whose height follows its text. New text goes into the
 * body, and resized then asks getCardBounds for the card, which measures that text. It splits the
 * card into title, scrolling body and footer and has the body build the text layouts that its
 * paint later draws. The painting and the click test work the card out afresh through
 * getCardBounds, so they agree with the layout as long as the text and size are unchanged. Showing
 * and dismissing share the remembered focus and end with the same callback.
 */
#include "ui/widgets/overlays/HelpCardOverlay.h"

#include "ui/widgets/overlays/ManualPdf.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int edgeMargin = 22;
constexpr int titleStrip = 38;
constexpr int footerStrip = 43;
// Has to stay 2 * edgeMargin + titleStrip + footerStrip: with a smaller sum the viewport would be
// shorter than the text and scroll even where the panel has room.
constexpr int chromeHeight = 125;
constexpr int bulletIndent = 14;
constexpr int paragraphGap = 6;
constexpr int introGap = 12;
constexpr int maxCardWidth = 560;
constexpr int minFooterCardHeight = 145;

const juce::Colour bodyColour { 0xff8a8a8a };

juce::Font bodyFont()
{
    return makeUiFont (13.0f, juce::Font::plain);
}

juce::TextLayout layoutText (const juce::String& text, float width)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (0.0f);
    attributed.append (text, bodyFont(), bodyColour);
    juce::TextLayout layout;
    layout.createLayout (attributed, width, 10000000.0f);
    return layout;
}

int ceilHeight (const juce::TextLayout& layout)
{
    return (int) std::ceil (layout.getHeight());
}
} // namespace

HelpCardOverlay::Body::~Body() = default;

// Only stores the text. The cached layouts still hold the old text until layOut runs, so a change
// of text needs a layOut before the next paint.
void HelpCardOverlay::Body::setText (juce::String introText, juce::StringArray paragraphTexts)
{
    intro = std::move (introText);
    paragraphs = std::move (paragraphTexts);
}

// Repeats the sums of layOut without touching the cached layouts; the two must stay in step, or
// the card no longer fits its text. An introduction 32 px high and two paragraphs of 16 px give 32
// + 12 + 2 * (16 + 6) = 88, the gap after the last paragraph included.
int HelpCardOverlay::Body::measureHeight (int width) const
{
    if (width < 1)
        return 0;
    int height = intro.isNotEmpty() ? ceilHeight (layoutText (intro, (float) width)) + introGap : 0;
    for (const auto& paragraph : paragraphs)
        height += ceilHeight (layoutText (paragraph, (float) std::max (1, width - bulletIndent))) + paragraphGap;
    return height;
}

int HelpCardOverlay::Body::layOut (int width)
{
    // Cleared before the width check, so a body without width keeps no stale layouts.
    paragraphLayouts.clear();
    introBlockHeight = 0;
    introLayout = juce::TextLayout();
    if (width < 1)
        return 0;

    if (intro.isNotEmpty())
    {
        introLayout = layoutText (intro, (float) width);
        introBlockHeight = ceilHeight (introLayout) + introGap;
    }
    int height = introBlockHeight;
    for (const auto& paragraph : paragraphs)
    {
        paragraphLayouts.push_back (layoutText (paragraph, (float) std::max (1, width - bulletIndent)));
        height += ceilHeight (paragraphLayouts.back()) + paragraphGap;
    }
    return height;
}

void HelpCardOverlay::Body::paint (juce::Graphics& g)
{
    float y = 0.0f;
    if (intro.isNotEmpty())
    {
        introLayout.draw (g, { 0.0f, 0.0f, (float) getWidth(), introLayout.getHeight() });
        y = (float) introBlockHeight;
    }

    const auto font = bodyFont();
    for (const auto& layout : paragraphLayouts)
    {
        g.setColour (bodyColour);
        g.setFont (font);
        g.drawText (juce::String::fromUTF8 ("\xe2\x80\xa2"),
                    juce::Rectangle<int> (0, juce::roundToInt (y), bulletIndent, juce::roundToInt (font.getHeight())),
                    juce::Justification::topLeft, false);
        layout.draw (g, { (float) bulletIndent, y, (float) std::max (1, getWidth() - bulletIndent), layout.getHeight() });
        // Steps by the unrounded height, while layOut adds up rounded-up ones, so the painted text
        // never runs past the height layOut returned.
        y += layout.getHeight() + (float) paragraphGap;
    }
}

HelpCardOverlay::HelpCardOverlay()
{
    // The body is a member of this class, so the viewport must not delete it: hence the false.
    viewport.setViewedComponent (&body, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    manualLink.setButtonText (juce::translate ("Manual (PDF)"));
    manualLink.setTooltip (juce::translate ("Open the Corvane manual"));
    manualLink.setFont (makeUiFont (13.0f, juce::Font::plain), false, juce::Justification::centredLeft);
    manualLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b4d8));
    manualLink.onClick = [] { openManualPdf(); };
    addAndMakeVisible (manualLink);

    setWantsKeyboardFocus (true);
}

HelpCardOverlay::~HelpCardOverlay()
{
    focusToRestore = nullptr;
    manualLink.onClick = nullptr;
    viewport.setViewedComponent (nullptr, false);
}

void HelpCardOverlay::setContent (juce::String newTitle, juce::String intro, juce::StringArray paragraphs)
{
    title = std::move (newTitle);
    setTitle (title);
    // Has to come before the move below, which empties intro.
    setDescription (intro);
    body.setText (std::move (intro), std::move (paragraphs));
    // Called by hand, because new text changes the card's height while the overlay's own bounds
    // stay the same.
    resized();
    repaint();
}

void HelpCardOverlay::show()
{
    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());
    // Read before toFront and grabKeyboardFocus, which both move the focus to this overlay.
    focusToRestore = juce::Component::getCurrentlyFocusedComponent();
    setVisible (true);
    toFront (true);
    // setBounds lays out only when the size really changes, so this covers showing again at the
    // same size.
    resized();
    if (viewport.getViewedComponent() != nullptr)
        viewport.setViewPosition (0, 0);
    grabKeyboardFocus();
    if (onShownOrDismissed)
        onShownOrDismissed();
}

void HelpCardOverlay::dismiss()
{
    // A second call does nothing, so the callback runs once for each time the card is closed.
    if (! isVisible())
        return;
    setVisible (false);
    // The weak reference turns null if that component was deleted meanwhile; one that is hidden or
    // disabled by now is passed over as well.
    if (auto* previous = focusToRestore.get())
        if (previous->isShowing() && previous->getWantsKeyboardFocus() && previous->isEnabled())
            previous->grabKeyboardFocus();
    focusToRestore = nullptr;
    if (onShownOrDismissed)
        onShownOrDismissed();
}

// Measures the text at the full inner width, without a scroll bar. In an 800 x 600 overlay the
// card is 560 wide and its text 516; text 200 px high gives a height of 325 and a top left corner
// at (120, 138). Tiny overlays clamp to 0 instead of going negative.
juce::Rectangle<int> HelpCardOverlay::getCardBounds() const
{
    const int width = juce::jlimit (0, maxCardWidth, getWidth() - 32);
    const int innerWidth = std::max (0, width - 2 * edgeMargin);
    const int content = body.measureHeight (innerWidth);
    const int height = std::min (std::max (0, getHeight() - 32), content + chromeHeight);
    return { getWidth() / 2 - width / 2, getHeight() / 2 - height / 2, width, height };
}

bool HelpCardOverlay::hasFooter() const
{
    return getCardBounds().getHeight() >= minFooterCardHeight;
}

void HelpCardOverlay::resized()
{
    const auto card = getCardBounds();
    const bool footer = card.getHeight() >= minFooterCardHeight;
    auto inner = card.reduced (edgeMargin);
    inner.setSize (std::max (0, card.getWidth() - 2 * edgeMargin), std::max (0, card.getHeight() - 2 * edgeMargin));

    // The title takes its strip first and the footer what is left, each cut to the height still
    // there.
    inner.removeFromTop (std::min (inner.getHeight(), titleStrip));
    const auto footerArea = footer ? inner.removeFromBottom (std::min (inner.getHeight(), footerStrip)) : juce::Rectangle<int>();
    viewport.setBounds (inner);

    manualLink.setVisible (footer);
    // The upper 23 px of the footer hold the dividing line, which leaves 20 px for the link.
    if (footer)
        manualLink.setBounds (footerArea.getX(), footerArea.getY() + 23, footerArea.getWidth(),
                              std::max (0, footerArea.getHeight() - 23));

    int width = inner.getWidth();
    int height = body.layOut (width);
    // Text that is too high brings up the scroll bar, which would cover its right edge, so it is
    // laid out again without that width. With a 10 px bar, 516 becomes 506. Narrower text does not
    // get lower, so the bar is still needed afterwards.
    if (height > viewport.getHeight())
    {
        width = std::max (0, width - viewport.getScrollBarThickness());
        height = body.layOut (width);
    }
    body.setBounds (0, 0, width, height);
}

void HelpCardOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x9e000000));

    const auto card = getCardBounds();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (card.toFloat(), 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card.toFloat(), 8.0f, 1.0f);

    const int innerWidth = std::max (0, card.getWidth() - 2 * edgeMargin);
    const int innerHeight = std::max (0, card.getHeight() - 2 * edgeMargin);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (makeUiFont (16.0f, juce::Font::bold));
    g.drawText (title, juce::Rectangle<int> (card.getX() + edgeMargin, card.getY() + edgeMargin, innerWidth,
                                             std::min (innerHeight, 28)),
                juce::Justification::centredLeft, true);

    if (card.getHeight() >= minFooterCardHeight)
    {
        // Finds the same footer top as resized does. For a card 325 high the inner height is 281,
        // the footer starts 22 + 281 - 43 = 260 below the card's top and the line lies at 272.
        const int afterTitle = innerHeight - std::min (innerHeight, titleStrip);
        const int footerTop = card.getY() + edgeMargin + innerHeight - std::min (afterTitle, footerStrip);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (card.getX() + edgeMargin, footerTop + 12, innerWidth, 1);
    }
}

bool HelpCardOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        dismiss();
        return true;
    }
    return false;
}

void HelpCardOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the card's title and margins arrive here too and must not close it.
    if (! getCardBounds().contains (e.getPosition()))
        dismiss();
}
