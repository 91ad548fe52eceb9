/*
 * Fills the JUCE colour table from one palette and paints the table header and the call-out boxes
 * with it. Measuring and drawing a header title share one font, one list of filterable columns and
 * one narrowest letter scale, so a width from tableHeaderWidthFor has room for what
 * drawTableHeaderColumn paints; a margin changed in one must change in the other. The header
 * settings are plain fields read while painting, so a new value shows only once the header is
 * repainted. Typeface questions go to the shared SystemFontFallback.
 */
#include "ui/browser/look/CorvaneLookAndFeel.h"

#include <algorithm>
#include <cmath>

CorvaneLookAndFeel::CorvaneLookAndFeel()
{
    // The base class has filled the table with its own scheme by now, so these colours replace its
    // defaults.
    applyColourScheme();
}

void CorvaneLookAndFeel::applyColourScheme()
{
    using P = Palette;
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (P::windowBackground));
    setColour (juce::Label::textColourId, juce::Colour (P::primaryText));
    setColour (juce::TextEditor::textColourId, juce::Colour (P::primaryText));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (P::deepBackground));
    setColour (juce::TextEditor::outlineColourId, juce::Colour (P::outline));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (P::accent));
    setColour (juce::TextButton::buttonColourId, juce::Colour (P::panelBackground));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (P::accent));
    setColour (juce::TextButton::textColourOffId, juce::Colour (P::primaryText));
    setColour (juce::TextButton::textColourOnId, juce::Colour (P::windowBackground));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (P::deepBackground));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (P::primaryText));
    setColour (juce::TooltipWindow::outlineColourId, juce::Colour (P::outline));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (P::deepBackground));
    setColour (juce::PopupMenu::textColourId, juce::Colour (P::primaryText));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (P::secondaryText));
    // The accent at a fifth of full opacity (0x33 is 51 of 255), so the light item text stays
    // readable on it.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x33ff8c00u));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (P::primaryText));
}

void CorvaneLookAndFeel::useTypefaceForLanguage (const juce::String& languageCode)
{
    // The name is set for every code, not just for ja, so the Japanese face does not linger after
    // a change to another language.
    systemFonts->setDefaultSansSerifTypefaceName (languageCode == "ja" ? juce::String (japaneseTypefaceName) : juce::String());
}

juce::Typeface::Ptr CorvaneLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return systemFonts->getTypefaceForFont (font);
}

juce::Font CorvaneLookAndFeel::tableHeaderFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Regular", 14.0f).withHorizontalScale (0.9f);
}

int CorvaneLookAndFeel::tableHeaderWidthFor (const juce::String& title, int columnId, bool sortable)
{
    // The title starts 4 px in; the funnel takes the last 20, the arrow 16.
    const auto font = tableHeaderFont();
    // Being static, this cannot see filterMarkersEnabled: a filterable column gets its 20 px even
    // where funnels are switched off. The last 2 px are slack.
    const int around = 4 + (isFilterableColumn (columnId) ? 20 : 0) + 2;
    const int plain = (int) std::ceil (font.getStringWidthFloat (title)) + around;
    if (! sortable)
        return plain;
    // The arrow costs 16 px, but the title may shrink from scale 0.9 to 0.72, a fifth of its
    // width. With a funnel, a 50 px title needs 76 plain and 40 + 26 + 16 = 82 squeezed, so 82
    // wins; a 100 px title needs 126 plain and 122 squeezed, so 126 wins.
    const int squeezed = (int) std::ceil (font.withHorizontalScale (narrowestHeaderScale).getStringWidthFloat (title)) + around + 16;
    return std::max (plain, squeezed);
}

bool CorvaneLookAndFeel::isFilterableColumn (int columnId) noexcept
{
    // Measuring and painting both ask here, so an id added to the list gets its room and its
    // funnel together.
    switch (columnId)
    {
        case 4: case 5: case 6: case 7: case 8: case 11: case 12: case 18:
            return true;
        default:
            return false;
    }
}

void CorvaneLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int w = header.getWidth();
    const int h = header.getHeight();
    g.fillAll (juce::Colour (Palette::panelBackground));

    g.setColour (juce::Colour (Palette::outline));
    g.fillRect (0, h - 1, w, 1); // the last pixel row, not a line straddling two rows

    // Hidden columns take no room, so the right edges are sums of the visible widths.
    const int visible = header.getNumColumns (true);
    std::vector<int> rightEdges;
    rightEdges.reserve ((size_t) visible);
    int x = 0;
    for (int i = 0; i < visible; ++i)
    {
        x += header.getColumnWidth (header.getColumnIdOfIndex (i, true));
        rightEdges.push_back (x);
    }
    // Each divider takes the last pixel column inside its own header column: widths of 100 and 60
    // give lines at x = 99 and 159.
    for (auto it = rightEdges.rbegin(); it != rightEdges.rend(); ++it)
        g.drawVerticalLine (*it - 1, 2.0f, (float) (h - 2));
}

void CorvaneLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName,
                                                int columnId, int width, int height, bool, bool, int columnFlags)
{
    using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
    const bool sorted = (columnFlags & (Flags::sortedForwards | Flags::sortedBackwards)) != 0;
    const bool marker = filterMarkersEnabled && isFilterableColumn (columnId);

    const int h = height - headerBottomInset;
    // What is left for the title: 80 px wide, sorted and filterable gives 80 - 4 - 16 - 20 = 40. A
    // very narrow column makes this negative, hence the max with 0 wherever it is used as a width.
    const int titleWidth = width - 4 - (sorted ? 16 : 0) - (marker ? 20 : 0);

    // A title a little too long for its column is squeezed before it is cut:
    // "Tempo" beside a sort arrow still reads as Tempo.
    auto font = tableHeaderFont();
    // A title needing 48 px in a room of 40 goes from scale 0.9 to 0.9 * 40 / 48 * 0.995, about
    // 0.746, and is then just under 40 px wide; the 0.995 keeps rounding from cutting it. Below
    // narrowestHeaderScale the squeeze stops and drawText ends the title with an ellipsis. The
    // test for needed above 0 keeps an empty title out of the division.
    if (const float needed = font.getStringWidthFloat (columnName); needed > (float) titleWidth && needed > 0.0f)
        font = font.withHorizontalScale (
            juce::jmax (narrowestHeaderScale, font.getHorizontalScale() * (float) std::max (0, titleWidth) / needed * 0.995f));
    g.setFont (font);
    g.setColour (juce::Colour (Palette::primaryText));
    const bool centred = std::find (centredTitleColumns.begin(), centredTitleColumns.end(), columnId) != centredTitleColumns.end();
    g.drawText (columnName, juce::Rectangle<int> (4, 2, std::max (0, titleWidth), h - 4),
                centred ? juce::Justification::centred : juce::Justification::centredLeft, true);

    if (sorted)
    {
        // Two pixels after the title's room. At 80 px wide with both markers the title has 4 to
        // 44, the arrow 46 to 58 and the funnel 62 to 74.
        const float left = (float) (titleWidth + 6);
        const float top = (float) ((h - 8) / 2);
        juce::Path triangle;
        // Sorted forwards points up, backwards points down.
        if ((columnFlags & Flags::sortedForwards) != 0)
            triangle.addTriangle (left + 6.0f, top, left + 12.0f, top + 8.0f, left, top + 8.0f);
        else
            triangle.addTriangle (left, top, left + 12.0f, top, left + 6.0f, top + 8.0f);
        g.setColour (juce::Colour (Palette::accent));
        g.fillPath (triangle);
    }

    if (marker)
    {
        // The funnel sits in the band the file table treats as a click on the filter.
        const float x0 = (float) (width - 18);
        const float y0 = (float) (h - 12) * 0.5f;
        juce::Path funnel;
        funnel.addTriangle (x0, y0, x0 + 12.0f, y0, x0 + 6.0f, y0 + 7.2f);
        // The stem starts 0.6 px above the tip of the cone, so the two overlap and read as one
        // shape, 12 px high in all.
        funnel.addRectangle (x0 + 5.0f, y0 + 6.6f, 2.0f, 5.4f);
        const bool active = activeFilterColumns.count (columnId) != 0;
        g.setColour (juce::Colour (active ? Palette::accent : Palette::secondaryText));
        g.fillPath (funnel);
    }
}

void CorvaneLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                   juce::Image& cachedImage)
{
    // The shadow is costly to blur, so each box renders it once.
    if (cachedImage.isNull())
    {
        // At least one pixel each way, as a JUCE image cannot be empty, even if the box has no
        // size yet.
        cachedImage = juce::Image (juce::Image::ARGB, std::max (1, box.getWidth()), std::max (1, box.getHeight()), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colour (0xb2000000u), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    // JUCE draws an image with the opacity of the current colour, so an opaque one must be set
    // first; the black itself does not show.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);

    g.setColour (juce::Colour (Palette::deepBackground));
    g.fillPath (path);
    g.setColour (juce::Colour (Palette::outline));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
