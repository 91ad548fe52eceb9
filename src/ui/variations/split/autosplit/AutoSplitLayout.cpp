/*
 * Turns the size of the overlay and of a part row into rectangles, keeping no state, so the same
 * input gives the same layout. The overlay takes a wrap width, measures the subtitle at it and
 * passes the height to computeCard, whose viewport and row height then place the part rows. Each
 * row runs computeRow on its own size and uses the result for painting, placing its children and
 * hit-testing.
 */
#include "ui/variations/split/autosplit/AutoSplitLayout.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

namespace AutoSplitLayout
{
namespace
{
constexpr int footerHeight = 58;
constexpr int headerPadding = 56;
constexpr int margin = 18;
constexpr int wideCardWidth = 720;
constexpr int compactBelow = 660;
} // namespace

juce::Colour rowColour (int row)
{
    switch (row)
    {
        case 0: return juce::Colour (0xffe84040);
        case 1: return juce::Colour (0xff4080e8);
        case 2: return juce::Colour (0xff9050d8);
        case 3: return juce::Colour (0xff40c880);
        default: return juce::Colour (0xff888888);
    }
}

juce::Colour thumbnailColour (int row)
{
    return row == -1 ? juce::Colour (0xff999999) : rowColour (row);
}

// Apart from the floor of 100, this equals the inner width computeCard gives the subtitle: the
// overlay less 24, capped at 720, less 18 on both sides. So 744 gives 684 and 500 gives 440. If
// the two drifted apart, the measured height would no longer fit the drawn lines.
int subtitleWrapWidth (int overlayWidth)
{
    return overlayWidth >= 744 ? 684 : juce::jmax (100, overlayWidth - 60);
}

int subtitleHeight (const juce::String& subtitle, int wrapWidth)
{
    juce::AttributedString text;
    text.append (subtitle, makeUiFont (11.0f, juce::Font::plain));
    text.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout (text, (float) juce::jmax (1, wrapWidth));
    return (int) std::ceil (layout.getHeight());
}

Card computeCard (int width, int height, int subtitleTextHeight, int numParts)
{
    Card c;
    const int cardWidth = width < 25 ? 0 : juce::jmin (width - 24, wideCardWidth);
    c.rowHeight = cardWidth < compactBelow ? 70 : 44;
    c.headerHeight = juce::jmax (0, subtitleTextHeight) + headerPadding;
    // A 1000 x 600 overlay with a 28 high subtitle and 4 parts wants 84 + 4 * 44 + 58 = 318 and
    // puts the card at (140, 141). On a lower overlay the card stops at the height less 30 and the
    // viewport gives way first, so the rows scroll.
    const int wanted = c.headerHeight + juce::jmax (0, numParts) * c.rowHeight + footerHeight;
    const int cardHeight = juce::jmax (0, juce::jmin (height - 30, wanted));
    c.card = { (width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth, cardHeight };

    const auto& r = c.card;
    const int innerWidth = juce::jmax (0, r.getWidth() - 2 * margin);
    c.headerBottom = r.getY() + juce::jmin (c.headerHeight, r.getHeight());
    // Not above the header's end, so the viewport's height cannot turn negative on a very low
    // card.
    c.footerTop = juce::jmax (c.headerBottom, r.getBottom() - footerHeight);
    c.title = { r.getX() + margin, r.getY() + margin, innerWidth, juce::jmin (26, juce::jmax (0, r.getHeight() - margin)) };
    c.subtitle = { r.getX() + margin, r.getY() + 57, innerWidth, juce::jmax (0, c.headerHeight - 75) };
    const int counterHeight = juce::jmin (41, juce::jmax (0, r.getHeight() - margin));
    c.counter = { r.getX() + margin, r.getBottom() - margin - counterHeight, innerWidth, counterHeight };
    c.viewport = { r.getX(), c.headerBottom, r.getWidth(), c.footerTop - c.headerBottom };

    const int buttonY = c.footerTop + 13;
    const int sendWidth = juce::jmin (80, innerWidth);
    const int sendX = r.getRight() - margin - sendWidth;
    const int cancelWidth = juce::jmin (80, juce::jmax (0, sendX - 8 - (r.getX() + margin)));
    c.sendButton = { sendX, buttonY, sendWidth, 32 };
    c.cancelButton = { sendX - 8 - cancelWidth, buttonY, cancelWidth, 32 };
    return c;
}

Row computeRow (int width, int height)
{
    Row row;
    row.compact = width < compactBelow;
    const int top = row.compact ? 4 : 7;
    // 31 is the name's 17 plus the facts' 14, so the play button and the thumbnail centre on the
    // two lines of text.
    const juce::Rectangle<int> textBand (0, top, width, 31);

    auto inner = juce::Rectangle<int> (12, 0, juce::jmax (0, width - 24), height);
    row.play = inner.removeFromLeft (25).withY (top).withHeight (31).withSizeKeepingCentre (22, 22);
    inner.removeFromLeft (6);
    // At width 720 this leaves 43 to 390: the thumbnail takes 250 to 390 and the name 43 to 242,
    // clear of the first row button at 400.
    if (! row.compact)
        inner.removeFromRight (318);  // the row buttons' room
    const int thumbWidth = row.compact ? juce::jmin (140, inner.getWidth() / 2) : juce::jmin (140, inner.getWidth());
    row.thumbnail = inner.removeFromRight (thumbWidth).withY (textBand.getY()).withHeight (textBand.getHeight())
                        .withSizeKeepingCentre (thumbWidth, 27);
    inner.removeFromRight (juce::jmin (8, inner.getWidth()));
    row.name = inner.withY (top).withHeight (17);
    row.info = inner.withY (top + 17).withHeight (juce::jmin (14, juce::jmax (0, height - top - 17)));

    if (row.compact)
    {
        // At width 400 this is 358 / 4 - 5 = 84, so the buttons start at 12, 101, 190 and 279.
        const int buttonWidth = juce::jmax (48, (width - 42) / 4 - 5);
        for (int r = 0; r < numStackRows; ++r)
            row.rowButtons[(size_t) r] = { 12 + r * (buttonWidth + 5), height - 27, buttonWidth, 22 };
    }
    else
    {
        for (int r = 0; r < numStackRows; ++r)
            row.rowButtons[(size_t) r] = { width - 320 + 78 * r, (height - 22) / 2, 72, 22 };
    }
    return row;
}

int rowButtonAt (const Row& row, juce::Point<int> point)
{
    for (int r = 0; r < numStackRows; ++r)
        if (row.rowButtons[(size_t) r].contains (point))
            return r;
    return -1;
}

TitleRuns splitTitle (const juce::String& title, const juce::String& fileName, const juce::Font& font, int width)
{
    TitleRuns titleRuns;
    titleRuns.before = title;
    // An empty name counts as not found, which keeps the title in one piece.
    const int at = fileName.isEmpty() ? -1 : title.indexOf (fileName);
    if (at < 0 || font.getStringWidthFloat (title) > (float) width)
        return titleRuns;
    titleRuns.before = title.substring (0, at);
    titleRuns.name = fileName;
    titleRuns.after = title.substring (at + fileName.length());
    titleRuns.highlighted = true;
    return titleRuns;
}
} // namespace AutoSplitLayout
