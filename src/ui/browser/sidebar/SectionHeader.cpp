/*
 * Lays out and paints one header row, sharing its width between title, count and button. resized
 * places the button first; layOut then reads the button's resulting width to place the count and
 * the title, and both paint and getTitleArea take their areas from it. A change of title, reserve
 * or button text therefore needs resized to run again before the areas fit. The counter feeds the
 * row by writing each number into summary and repainting.
 */
#include "ui/browser/sidebar/SectionHeader.h"

#include <cmath>

namespace
{
juce::Font monoFont (float height, int style)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, style);
}
} // namespace

SectionHeader::SectionHeader (Clock clock)
    : chevron (*this),
      counter (260.0, std::move (clock), [this] (int shown)
               {
                   summary = juce::String (shown);
                   repaint();
               })
{
    // addChildComponent leaves the button hidden until its owner makes it visible.
    addChildComponent (actionButton);
}

void SectionHeader::setCount (int count, bool animate)
{
    counter.set (count, countAnimated && animate);
}

int SectionHeader::titleWidth() const
{
    if (title.isEmpty())
        return 0;
    // Measured in upper case, as paint draws it, and rounded up so that a fraction of a pixel does
    // not cut the title.
    return (int) std::ceil (titleFont().getStringWidthFloat (title.toUpperCase()));
}

juce::Font SectionHeader::titleFont()
{
    auto font = monoFont (12.0f, juce::Font::bold);
    font.setExtraKerningFactor (0.08f);
    return font;
}

void SectionHeader::resized()
{
    if (! actionButton.isVisible())
        return;
    // g is the right limit of the button's slot, after the reserve is taken off.
    int g = juce::jmax (getWidth(), 0);
    if (rightReserve > 0)
        g -= juce::jmin (g, rightReserve);
    // The title comes first: the button gets only the room its full width
    // leaves, so a narrow sidebar still names its section.
    const int titleNeed = title.isEmpty() ? 0 : juce::jmin (getWidth(), 18) + titleWidth() + 4;
    const int room = juce::jmax (g - titleNeed, 0);
    if (room < 62)
    {
        // Empty bounds are the mark that isActionButtonShown reads, so layOut gives the button's
        // space back to the count and title.
        actionButton.setBounds ({});
        return;
    }
    const int textW = (int) juce::Font (13.0f).getStringWidthFloat (actionButton.getButtonText());
    // The inner jmax keeps the upper limit from falling below 62, since jlimit needs its limits in
    // order.
    const int l = juce::jlimit (62, juce::jmax (g - 30, 62), textW + 34);
    const int m = juce::jmin (room, l);
    // The slot keeps 2 px free on each side. At width 200 without reserve, a 60 px title needs 18
    // + 60 + 4 = 82 and leaves 118; a 40 px caption asks for 74, so the button starts at 128 and
    // is 70 wide.
    actionButton.setBounds (g - m + 2, 3, juce::jmax (m - 4, 0), juce::jmax (getHeight() - 6, 0));
}

juce::Rectangle<int> SectionHeader::getTitleArea() const
{
    return layOut().title;
}

SectionHeader::Areas SectionHeader::layOut() const
{
    const int w = getWidth(), h = getHeight();
    const int cw = juce::jmin (w, 18);
    // r is the width left beside the chevron's column. Each subtraction below is capped at what
    // remains, so a very narrow header ends at 0 and not below.
    int r = w - cw;
    // A button left without room takes none.
    const bool buttonShown = isActionButtonShown();
    const int buttonW = buttonShown ? actionButton.getWidth() : 0;
    Areas areas;
    int room = 0;
    // With countAnimated false the summary gets no area, so paint does not draw it.
    if (countAnimated && summary.isNotEmpty())
    {
        r -= juce::jmin (r, 6);
        if (buttonShown)
            r -= juce::jmin (r, juce::jmax (rightReserve, 4) + buttonW);
        else if (rightReserve > 0)
            r -= juce::jmin (r, rightReserve);
        // The count only takes what the title leaves; cut short it would
        // read as another number, so it is left out instead.
        const auto font = monoFont (10.0f, juce::Font::plain);
        int sw = juce::jlimit (0, juce::jmax (r, 0), (int) std::lround (font.getStringWidthFloat (summary) + 10.0f));
        // A 34 px count beside a 60 px title needs r to be at least 98; at 90 it is dropped.
        if (sw > r - titleWidth() - 4)
            sw = 0;
        areas.summary = { cw + r - sw, 0, sw, h };
        room = r - sw - juce::jmin (r - sw, 4);
    }
    else
    {
        room = juce::jmax (r, 0);
        room -= juce::jmin (room, 6);
        if (buttonShown)
            room -= juce::jmin (room, juce::jmax (rightReserve, 4) + buttonW);
        else if (rightReserve > 0)
            room -= juce::jmin (room, rightReserve);
    }
    areas.title = { cw, 0, juce::jmax (room, 0), h };
    return areas;
}

void SectionHeader::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0xff141414));
    g.setColour (juce::Colour (0xbf3a3a3a));
    g.drawLine (0.0f, (float) h - 0.5f, (float) w, (float) h - 0.5f);

    const int cw = juce::jmin (w, 18);
    chevron.draw (g, juce::Rectangle<float> (4.0f, 5.0f, (float) juce::jmax (cw - 8, 0), (float) juce::jmax (h - 10, 0)),
                  juce::Colour (0xff8a8a8a));
    const auto areas = layOut();
    if (! areas.summary.isEmpty())
    {
        g.setFont (monoFont (10.0f, juce::Font::plain));
        g.setColour (juce::Colour (0xb88a8a8a));
        g.drawText (summary, areas.summary, juce::Justification::centredRight, false);
    }
    g.setFont (titleFont());
    g.setColour (juce::Colour (0xeb8a8a8a));
    // The title may end in an ellipsis when short of room; the count above is drawn without one.
    g.drawText (title.toUpperCase(), areas.title, juce::Justification::centredLeft, true);
}

void SectionHeader::mouseDown (const juce::MouseEvent& e)
{
    // A button left without room has empty bounds that contain no point, so it does not swallow
    // presses on the header.
    if (actionButton.isVisible() && actionButton.getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;
    if (onClick)
        onClick();
}
