/*
 * Works out where a floating card and its parts lie and paints them, keeping nothing between
 * calls. placeNeighbourCard picks the card's rectangle next to a point, and the functions in the
 * namespace derive each row and button from that rectangle alone. paintNeighbourCard then draws
 * the entries by their offset: the one at 0 as a large row with buttons and thumbnail, the others
 * as plain rows. An empty rectangle from the placing step makes the painting step do nothing.
 */
#include "ui/widgets/overlays/NeighbourCard.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <algorithm>
#include <cmath>

namespace NeighbourCard
{
// The three buttons lie inside the current row, which spans 60 to 106 below the card's top. Up (62
// to 82) and down (84 to 104) are stacked 2 px apart, and play (72 to 94) is centred beside them,
// all around the row's middle at 83.
juce::Rectangle<int> upButton (juce::Rectangle<int> c) { return { c.getX() + 8, c.getY() + 62, 20, 20 }; }
juce::Rectangle<int> downButton (juce::Rectangle<int> c) { return { c.getX() + 8, c.getY() + 84, 20, 20 }; }
juce::Rectangle<int> playButton (juce::Rectangle<int> c) { return { c.getX() + 34, c.getY() + 72, 22, 22 }; }

// Offsets -2 to +2 start 4, 30, 60, 110 and 136 px below the card's top. The current row is 46
// high and the others 26, which leaves 4 px around the current row and at both ends of the 166 px
// card. Offsets beyond 2 would fall outside it.
juce::Rectangle<int> row (juce::Rectangle<int> c, int offset)
{
    const int top = offset < 0 ? c.getY() + 56 + 26 * offset : offset == 0 ? c.getY() + 60 : c.getY() + 84 + 26 * offset;
    return { c.getX() + 4, top, c.getWidth() - 8, offset == 0 ? 46 : 26 };
}
} // namespace NeighbourCard

juce::Rectangle<int> placeNeighbourCard (float px, float py, juce::Rectangle<int> view)
{
    using namespace NeighbourCard;
    // Also keeps the limits below in order: in a smaller view the upper limit would lie under the
    // lower one.
    if (view.getWidth() < width || view.getHeight() <= height - 1)
        return {};

    const int x = juce::roundToInt (px);
    const int y = juce::roundToInt (py);
    // 306 is the card's width plus a 16 px gap. In a view from 0 to 1000 a point at 200 puts the
    // card at 216; at 800 it would end at 1106, so it goes to 494 and ends 16 px before the point.
    int left = x + 306 > view.getRight() ? x - 306 : x + 16;
    // Where neither side has room the card is pushed inside and may cover the point: in a view 400
    // wide, a point at 200 gives -106, which becomes 0.
    left = juce::jlimit (view.getX(), view.getRight() - width, left);
    // 83 is half the card's height and the middle of the current row, so that row is level with
    // the point unless the view's edge shifts the card.
    const int top = juce::jlimit (view.getY(), view.getBottom() - height, y - 83);
    return { left, top, width, height };
}

void paintStepButton (juce::Graphics& g, juce::Rectangle<int> bounds, bool up, bool enabled, bool hovered)
{
    // Hovering a disabled button lights nothing.
    const bool lit = enabled && hovered;
    const auto area = bounds.toFloat();
    g.setColour (juce::Colour (lit ? 0xff353535 : enabled ? 0xff2a2a2a : 0xff222222));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (lit ? 0xffff8c00 : 0xff3a3a3a));
    // The half pixel inset keeps the 1 px outline inside the square.
    g.drawRoundedRectangle (area.reduced (0.5f), 4.0f, 1.0f);

    // An open chevron, stroked: its two legs meet at the tip.
    const float cx = area.getCentreX();
    const float cy = area.getCentreY();
    const float side = up ? 2.5f : -2.5f;
    const float tip = up ? -3.0f : 3.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, cy + side);
    chevron.lineTo (cx, cy + tip);
    chevron.lineTo (cx + 4.0f, cy + side);
    g.setColour (juce::Colour (lit ? 0xffff8c00 : enabled ? 0xffe8e8e8 : 0xff5a5a5a));
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

namespace
{
juce::Colour towardsWhite (juce::Colour c)
{
    // Moves a channel a sixth of the way to 255, cutting off the fraction: 0 becomes 42, 140
    // becomes 159 and 255 stays.
    const auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0 - (255.0 - v) * 0.8333333); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

void paintNeighbourRow (juce::Graphics& g, const NeighbourCardEntry& entry, juce::Rectangle<int> r, bool hovered)
{
    // Fades the dot and the title with distance. An opaque dot gets alpha 191 next to the current
    // entry and 115 further out, and hovering restores 255.
    float intensity = std::abs (entry.offset) == 1 ? 0.75f : 0.45f;
    if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        g.fillRoundedRectangle (r.toFloat(), 5.0f);
        intensity = 1.0f;
    }
    g.setColour (entry.colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (entry.colour.getAlpha() * intensity))));
    g.fillEllipse ((float) (r.getX() + 34), (float) (r.getY() + r.getHeight() / 2) - 3.5f, 7.0f, 7.0f);
    g.setColour (juce::Colour (0xffe8e8e8).withAlpha ((juce::uint8) juce::roundToInt (255.0f * 0.85f * intensity)));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (entry.title, juce::Rectangle<int> (r.getX() + 48, r.getY(), std::max (0, r.getWidth() - 56), r.getHeight()),
                juce::Justification::centredLeft, true);
}
} // namespace

void paintNeighbourCard (juce::Graphics& g, juce::Rectangle<int> card, const std::vector<NeighbourCardEntry>& entries,
                         NeighbourCardHover hoverKind, int hoverOffset, bool canGoUp, bool canGoDown, bool isPlaying)
{
    if (card.isEmpty())
        return;

    g.setColour (juce::Colour (0xf21b1b22));
    g.fillRoundedRectangle (card.toFloat(), 8.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 8.0f, 1.0f);

    // The order of the entries doesn't matter, as each finds its row by offset. The buttons are
    // drawn with the entry at offset 0, so a list without one shows none.
    for (const auto& entry : entries)
    {
        const auto r = NeighbourCard::row (card, entry.offset);
        if (entry.offset != 0)
        {
            // hoverOffset counts only while a row is hovered; over a button it is ignored.
            paintNeighbourRow (g, entry, r, hoverKind == NeighbourCardHover::row && hoverOffset == entry.offset);
            continue;
        }

        g.setColour (juce::Colour (0xff242424));
        g.fillRoundedRectangle (r.toFloat(), 6.0f);
        g.setColour (juce::Colour (0xffff8c00));
        g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 6.0f, 1.0f);

        paintStepButton (g, NeighbourCard::upButton (card), true, canGoUp, hoverKind == NeighbourCardHover::upButton);
        paintStepButton (g, NeighbourCard::downButton (card), false, canGoDown, hoverKind == NeighbourCardHover::downButton);

        const auto play = NeighbourCard::playButton (card).toFloat();
        const auto accent = juce::Colour (0xffff8c00);
        g.setColour (hoverKind == NeighbourCardHover::playButton ? towardsWhite (accent) : accent);
        g.fillEllipse (play);
        const float mx = play.getCentreX();
        const float my = play.getCentreY();
        g.setColour (juce::Colour (0xff1a1a1a));
        if (isPlaying)
            g.fillRect (mx - 4.0f, my - 4.0f, 8.0f, 8.0f);
        else
        {
            juce::Path triangle;
            // Reaches 5 px right of the centre but only 3 px left, because a triangle's weight
            // lies near its upright side.
            triangle.addTriangle (mx - 3.0f, my - 4.5f, mx - 3.0f, my + 4.5f, mx + 5.0f, my);
            g.fillPath (triangle);
        }

        const juce::Rectangle<int> thumb (r.getRight() - 62, r.getY() + r.getHeight() / 2 - 13, 54, 26);
        g.setColour (juce::Colour (0xff141414));
        g.fillRoundedRectangle (thumb.toFloat(), 3.0f);
        // An entry without a pattern keeps the empty dark box, so the text beside it has the same
        // width either way.
        if (entry.pattern != nullptr)
            paintPatternThumbnail (g, thumb.reduced (2), *entry.pattern, PatternThumbnailStyle {}, -1.0f, 0.0, false, 0.0f,
                                   1.0f, false, false);

        // The text starts 64 px into the card and stops 8 px before the thumbnail: 224 - 72 = 152
        // px on a card 290 wide. Longer titles and subtitles end in an ellipsis.
        const int textWidth = thumb.getX() - card.getX() - 72;
        g.setColour (juce::Colour (0xffe8e8e8));
        g.setFont (makeUiFont (12.0f, juce::Font::bold));
        g.drawText (entry.title, juce::Rectangle<int> (card.getX() + 64, r.getY() + 7, textWidth, 16),
                    juce::Justification::centredLeft, true);
        g.setColour (juce::Colour (0xff8a8a8a));
        g.setFont (makeUiFont (10.0f, juce::Font::plain));
        g.drawText (entry.subtitle, juce::Rectangle<int> (card.getX() + 64, r.getY() + 24, textWidth, 14),
                    juce::Justification::centredLeft, true);
    }
}
