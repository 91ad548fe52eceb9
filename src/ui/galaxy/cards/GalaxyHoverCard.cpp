/*
 * Works out the size, place and texts of the card beside a hovered map point and paints them from
 * one model. Painting starts from the bounds, which in turn ask for width and height, so the
 * conditions tested for the height must match the rows painted later: a row added to one without
 * the other runs into the text at the foot. Upper rows are stacked downwards from the top, while
 * the deep-zoom line and the hint are placed from the bottom edge.
 */
#include "ui/galaxy/cards/GalaxyHoverCard.h"

#include "audition/AuditionLength.h"
#include "ui/galaxy/cards/GalaxyRatingStars.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"
#include "ui/widgets/thumbnails/PatternThumbnailStyle.h"

#include <algorithm>
#include <cmath>

// The extras add up independently: a pattern, the deep-zoom line and a group of three give 110 +
// 16 + 15 = 141.
int galaxyHoverCardHeight (bool hasPattern, bool deepZoom, int groupMembers) noexcept
{
    using namespace GalaxyHoverCard;
    int h = hasPattern ? heightWithPattern : baseHeight;
    if (deepZoom)
        h += deepZoomExtra;
    if (groupMembers > 1)
        h += groupLineExtra;
    return h;
}

juce::String galaxyHoverHintText()
{
    return juce::translate ("Drag selected to DAW | Right-click for actions");
}

juce::Font galaxyHoverHintFont()
{
    return makeUiFont (10.5f, juce::Font::plain);
}

namespace
{
juce::String deepZoomText()
{
    return juce::translate ("This file waited for someone to zoom this far.");
}

// Used for both measuring and painting; a different font in either place would make the width
// wrong for the drawn text.
juce::Font deepZoomFont()
{
    return makeUiFont (10.0f, juce::Font::italic);
}
} // namespace

int galaxyHoverCardWidth (const GalaxyHoverCardModel& model)
{
    using namespace GalaxyHoverCard;
    float needed = galaxyHoverHintFont().getStringWidthFloat (galaxyHoverHintText());
    if (model.deepZoom)
        needed = std::max (needed, deepZoomFont().getStringWidthFloat (deepZoomText()));
    // Rounding up and 2 spare pixels keep the text from being shortened: 230.4 needed gives 231 +
    // 16 + 2 = 249.
    const int wanted = (int) std::ceil (needed) + 2 * textInset + 2;
    // The room never drops below the standard width, so the limits stay in order: a component 200
    // wide gives max (220, 180) = 220.
    const int room = std::max (width, model.componentWidth - 2 * edgeGap);
    return juce::jlimit (width, room, wanted);
}

juce::Rectangle<int> galaxyHoverCardBounds (const GalaxyHoverCardModel& model)
{
    using namespace GalaxyHoverCard;
    const int w = galaxyHoverCardWidth (model);
    const int h = galaxyHoverCardHeight (model.pattern != nullptr, model.deepZoom, model.groupMembers);
    const int px = model.anchor.x;
    const int py = model.anchor.y;

    // With a component 900 wide and a card of 220, an anchor at 700 would end the card at 935,
    // past 890, so it goes left to 465.
    int x = px + pointGap + w > model.componentWidth - edgeGap ? px - pointGap - w : px + pointGap;
    // A map too narrow for the card on either side of its point keeps it
    // inside, over the point, rather than cut off at the left edge.
    x = juce::jlimit (edgeGap, std::max (edgeGap, model.componentWidth - edgeGap - w), x);
    int y = py - h / 2;
    if (y + h > model.componentHeight - edgeGap)
        y = model.componentHeight - h - edgeGap;
    // Runs after the push from the bottom, so the top edge wins when the component is too short:
    // height 60 and card 70 give -20, then 10.
    y = std::max (y, edgeGap);
    return { x, y, w, h };
}

juce::String galaxyHoverDetailLine (const GalaxyTooltipData& data)
{
    static const juce::String separator (" | ");

    juce::String line;
    if (data.key.isNotEmpty())
        line << data.key << separator;
    if (data.bpm > 0)
        line << data.bpm << " BPM" << separator;
    // The library stores the length as a double; one that is not finite (or
    // too large for a whole number) has no sensible text and is left out.
    if (std::isfinite (data.bars) && data.bars > 0.0 && data.bars < 1.0e15)
    {
        // The fraction is dropped before the singular is chosen, so 1.7 reads "1 bar".
        const auto bars = (juce::int64) std::trunc (data.bars);
        line << bars << (bars == 1 ? " bar" : " bars") << separator;
    }
    if (data.notes > 0)
        line << data.notes << (data.notes == 1 ? " note" : " notes");

    // Key, tempo and bars each bring a separator after them, so one is left over when no note
    // count follows: "C major | " becomes "C major".
    if (line.endsWith (separator))
        line = line.dropLastCharacters (separator.length());
    return line;
}

juce::String galaxyHoverGroupLine (int groupMembers, int groupVisible, bool anyFilterActive)
{
    if (groupMembers <= 1)
        return {};

    juce::String line;
    if (anyFilterActive)
        line << groupVisible << "/";
    line << groupMembers << " " << juce::translate ("files here");
    return line;
}

void paintGalaxyHoverCard (juce::Graphics& g, const GalaxyHoverCardModel& model)
{
    using namespace GalaxyHoverCard;
    const auto card = galaxyHoverCardBounds (model);
    const int x = card.getX();
    const int y = card.getY();
    const int h = card.getHeight();
    const int textX = x + textInset;
    const int textWidth = card.getWidth() - 2 * textInset;
    const auto left = juce::Justification::centredLeft;

    g.setColour (juce::Colour (0xee333333));
    g.fillRoundedRectangle (card.toFloat(), 6.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (card.toFloat(), 6.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFont (13.0f, juce::Font::bold));
    g.drawText (model.data.name, textX, y + 6, textWidth, 16, left, true);
    // Top of the next row; the optional rows move it on only when they are drawn.
    int line = y + 23;

    if (model.groupMembers > 1)
    {
        g.setColour (juce::Colour (0xff6fb0ff));
        g.setFont (makeUiFont (11.0f, juce::Font::bold));
        g.drawText (galaxyHoverGroupLine (model.groupMembers, model.groupVisible, model.anyFilterActive),
                    textX, line, textWidth, 14, left, true);
        line += 15;
    }

    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (galaxyHoverDetailLine (model.data), textX, line, textWidth, 14, left, true);
    line += 15;

    if (model.data.rating > 0)
    {
        g.setColour (juce::Colour (0xfff39c12));
        g.drawText (galaxyStarText (model.data.rating), textX, line, textWidth, 14, left, true);
        line += 15;
    }

    if (model.pattern != nullptr)
    {
        const auto& p = *model.pattern;
        const double beats = roundUpToMultipleOr (p.contentEndBeats, p.lengthBeats, p.beatsPerBar);
        // `line` stays put after this, since the rows that follow are measured from the card's
        // bottom.
        paintPatternThumbnail (g, { textX, line, textWidth, 30 }, p, PatternThumbnailStyle {}, -1.0f, beats,
                               false, 0.0f, 0.0f, false, false);
    }

    if (model.deepZoom)
    {
        g.setColour (juce::Colour (0xb24a7aaa));
        g.setFont (deepZoomFont());
        g.drawText (deepZoomText(), textX, y + h - 32, textWidth, 14, left, true);
    }

    g.setColour (juce::Colour (0xb2d3d3d3));
    g.setFont (galaxyHoverHintFont());
    g.drawText (galaxyHoverHintText(), textX, y + h - 16, textWidth, 14, left, true);
}
