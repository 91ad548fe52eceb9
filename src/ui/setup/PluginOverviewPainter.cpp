/*
 * Draws an overview of two possible setups side by side, a table of plugins below the same choice,
 * and a footer line about the host. All functions work from the rectangles and the HostInfo passed
 * in and keep no state, so the caller holds the selected and hovered column. columnBounds() serves
 * both painting and hit testing, which keeps the clickable areas equal to the drawn boxes. The
 * selected column also decides which table rows are drawn faded.
 */
#include "ui/setup/PluginOverviewPainter.h"

#include <cmath>

namespace
{
constexpr int columnGap = 10;
const juce::Colour accent (0xffff8c00);

// This sign ties two places together: it follows the "more" count in the first column and each
// untested name in the footer.
juce::String degreeSign() { return juce::String::fromUTF8 ("\xc2\xb0"); }

juce::Font boldFont (float size) { return juce::Font (size, juce::Font::bold); }

/** A colour faded for a table row that the selected setup does not need. */
juce::Colour dimmedUnless (bool relevant, juce::Colour colour)
{
    if (relevant)
        return colour;
    // The fade scales the colour's own alpha: an opaque 255 becomes 71, and a colour that is
    // already translucent gets fainter still.
    const auto alpha = juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.28f));
    return colour.withAlpha ((juce::uint8) alpha);
}

/** An outlined chip of the setups' flow, 18 high; returns its width. */
int drawChip (juce::Graphics& g, int x, int y, const juce::String& text, juce::Colour outline)
{
    const juce::Font font (11.0f);
    // Rounded up so that the text fits, plus 6 px on each side. The caller adds the returned width
    // to x to find where the next piece starts.
    const int width = (int) std::ceil (font.getStringWidthFloat (text)) + 12;
    g.setColour (outline);
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) width - 1.0f, 17.0f, 4.0f, 1.0f);
    g.setColour (juce::Colour (0xffb8b8b8));
    g.setFont (font);
    g.drawText (text, x, y, width, 18, juce::Justification::centred, true);
    return width;
}

// Returns its fixed width of 14, so that callers can advance x just as they do with drawChip().
int drawArrow (juce::Graphics& g, int x, int y)
{
    g.setColour (juce::Colour (0xff6f6f6f));
    g.setFont (juce::Font (11.0f));
    g.drawText (juce::String::fromUTF8 ("\xe2\x86\x92"), x, y, 14, 18, juce::Justification::centred, false);
    return 14;
}

/** Draws a run of text at x, vertically centred in the row; returns its width. */
int drawRun (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, int x,
             juce::Rectangle<int> row)
{
    const int width = (int) std::ceil (font.getStringWidthFloat (text));
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, x, row.getY(), width, row.getHeight(), juce::Justification::centredLeft, false);
    return width;
}

// Selection wins over hovering: a selected box keeps its fill, accent outline and thicker line
// when the mouse is over it.
void paintColumn (juce::Graphics& g, juce::Rectangle<int> box, int column, const HostInfo& host, bool selected,
                  bool hovered)
{
    const auto boxF = box.toFloat();
    g.setColour (juce::Colour (selected ? 0xff1e1e1e : (hovered ? 0xff191919 : 0xff141414)));
    g.fillRoundedRectangle (boxF, 6.0f);
    if (selected)
        g.setColour (accent);
    else
        g.setColour (juce::Colour (hovered ? 0xff6a6a6a : 0xff3a3a3a));
    g.drawRoundedRectangle (boxF.reduced (0.5f), 6.0f, selected ? 1.6f : 1.0f);

    auto inside = juce::Rectangle<int> (box.getX() + 10, box.getY() + 8, juce::jmax (box.getWidth() - 20, 0),
                                        juce::jmax (box.getHeight() - 8, 0));
    const juce::Graphics::ScopedSaveState clip (g);
    // The chips and arrows are drawn 18 px high whatever is left of their row, so the clip is what
    // keeps them inside a box that is too small.
    g.reduceClipRegion (inside);
    // Cuts rows off the top of inside and gives lower or empty ones when the space runs out. The
    // rows and gaps add up to 72 px, so with the 8 px above them a box needs a height of 80 to
    // show them all.
    auto takeRow = [&inside] (int height) { return inside.removeFromTop (juce::jmin (height, inside.getHeight())); };

    const auto titleRow = takeRow (17);
    g.setFont (boldFont (13.0f));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (column == 0 ? juce::translate ("Radude alone") : juce::translate ("Radude + Receiver"), titleRow,
                juce::Justification::centredLeft, true);
    // The badge names the DAW the program runs in, whatever the user picked.
    if (column == host.columnIndex())
    {
        g.setFont (boldFont (11.0f));
        g.setColour (accent);
        g.drawText (host.badgeText(), titleRow, juce::Justification::centredRight, true);
    }

    takeRow (3);
    const auto chipRow = takeRow (18);
    int x = chipRow.getX();
    if (column == 0)
    {
        x += drawChip (g, x, chipRow.getY(), "Corvane Radude", accent);
        x += drawArrow (g, x, chipRow.getY());
        drawChip (g, x, chipRow.getY(), juce::translate ("your instrument"), juce::Colour (0xff3a3a3a));
    }
    else
    {
        x += drawChip (g, x, chipRow.getY(), "Radude", accent);
        x += drawArrow (g, x, chipRow.getY());
        x += drawChip (g, x, chipRow.getY(), "Receiver", juce::Colour (0xff6a6a6a));
        x += drawArrow (g, x, chipRow.getY());
        drawChip (g, x, chipRow.getY(), juce::translate ("Instrument").toLowerCase(), juce::Colour (0xff3a3a3a));
    }

    takeRow (3);
    const auto noteRow = takeRow (15);
    g.setFont (juce::Font (12.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawFittedText (column == 0 ? juce::translate ("No Receiver.") : juce::translate ("Also for any 2nd instrument."),
                      noteRow, juce::Justification::topLeft, 1);

    takeRow (2);
    const auto listRow = takeRow (14);
    const juce::Font regular (11.0f);
    const auto separatorColour = juce::Colour (0xff6f6f6f);
    x = listRow.getX();
    // x is captured by reference and moves on with each run, so the "more" text after the list
    // continues where the last name ended. The parameter is auto because the lists need only be
    // iterable as C strings.
    auto drawNames = [&] (const auto& names)
    {
        bool first = true;
        for (const char* name : names)
        {
            if (! first)
                x += drawRun (g, juce::String::fromUTF8 (" \xc2\xb7 "), regular, separatorColour, x, listRow);
            first = false;
            // The host is picked out only by an exact, case-sensitive match with the listed name.
            const bool isHost = host.name == name;
            x += drawRun (g, name, isHost ? boldFont (11.0f) : regular,
                          isHost ? accent : juce::Colour (0xffb8b8b8), x, listRow);
        }
    };
    if (column == 0)
    {
        drawNames (masterAloneHostNames());
        // The number is put in after translation, so a translation can place it where its grammar
        // wants it. Three untested hosts give "+ 3 more" in English.
        const auto more = juce::translate ("+ %d more").replace ("%d", juce::String ((int) untestedHostNames().size()));
        drawRun (g, " " + more + degreeSign(), regular, separatorColour, x, listRow);
    }
    else
    {
        drawNames (needsReceiverHostNames());
    }
}
} // namespace

namespace PluginOverviewPainter
{
juce::Rectangle<int> columnBounds (juce::Rectangle<int> diagram, int column)
{
    // The first column takes 55 percent of what is left after the gap, and the second takes the
    // rest, so rounding leaves no stray pixel. A diagram 610 px wide gives 330, the gap of 10, and
    // 270.
    const int w0 = juce::jmax ((int) std::lround ((diagram.getWidth() - columnGap) * 0.55), 0);
    if (column == 0)
        return { diagram.getX(), diagram.getY(), w0, diagram.getHeight() };
    return { diagram.getX() + w0 + columnGap, diagram.getY(), juce::jmax (diagram.getWidth() - w0 - columnGap, 0),
             diagram.getHeight() };
}

int columnAt (juce::Rectangle<int> diagram, juce::Point<int> point)
{
    for (int column = 0; column < 2; ++column)
        if (columnBounds (diagram, column).contains (point))
            return column;
    // The gap between the columns belongs to neither. Passing -1 on as the selected or hovered
    // column highlights nothing, as no column has that index.
    return -1;
}

void paintOverviewDiagram (juce::Graphics& g, juce::Rectangle<int> diagram, const HostInfo& host, int selectedColumn,
                   int hoverColumn)
{
    for (int column = 0; column < 2; ++column)
        paintColumn (g, columnBounds (diagram, column), column, host, column == selectedColumn, column == hoverColumn);
}

int nameColumnWidth (int tableWidth)
{
    int widest = 0;
    // Names are measured in bold, the wider case, although legacy rows are drawn in the regular
    // weight. The extra 16 px are the margins of 8 on both sides.
    for (const auto& row : pluginOverviewRows())
        widest = juce::jmax (widest, (int) std::ceil (boldFont (13.0f).getStringWidthFloat (row.name)) + 16);
    // Caps the name column so that the other columns keep 256 px: 64 up to the start of the last
    // one, 184 for its text and 8 at the right edge.
    return juce::jmin (tableWidth - 256, widest);
}

void paintTable (juce::Graphics& g, juce::Rectangle<int> table, int selectedColumn)
{
    const int x = table.getX();
    const int w = table.getWidth();
    const int n = nameColumnWidth (w);
    const int useX = x + n + 64;
    const int useWidth = juce::jmax (w - n - 72, 0);

    const juce::Graphics::ScopedSaveState clip (g);
    // The header and the formats line are drawn with fixed heights even where less space is left,
    // and the clip cuts off what would run out of the table.
    g.reduceClipRegion (table);

    auto rest = table;
    const auto header = rest.removeFromTop (juce::jmin (table.getHeight(), 24));
    g.setFont (boldFont (11.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (juce::translate ("Plugin"), x + 8, header.getY(), juce::jmax (n - 16, 0), 24,
                juce::Justification::centredLeft, true);
    g.drawText (juce::translate ("Version"), x + n + 8, header.getY(), 40, 24, juce::Justification::centredLeft, true);
    g.drawText (juce::translate ("Use it for"), useX, header.getY(), useWidth, 24, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.fillRect (x, header.getY() + 23, w, 1);

    for (const auto& row : pluginOverviewRows())
    {
        // A row gets 40 px or whatever remains, down to 0. The loop still visits rows that no
        // longer fit, which is why the heights below are limited to 0 or more: with 20 px left the
        // name gets 8 and the pill 4.
        const auto line = rest.removeFromTop (juce::jmin (rest.getHeight(), 40));
        const int y = line.getY();
        const int h = line.getHeight();
        const bool relevant = row.isRelevantFor (selectedColumn);

        g.setFont (row.legacy ? juce::Font (13.0f) : boldFont (13.0f));
        g.setColour (dimmedUnless (relevant, juce::Colour (row.legacy ? 0xff8a8a8a : 0xffe8e8e8)));
        g.drawText (row.name, x + 8, y + 6, juce::jmax (n - 16, 0), juce::jlimit (0, 17, h - 12),
                    juce::Justification::centredLeft, true);

        g.setFont (juce::Font (11.0f));
        g.setColour (dimmedUnless (relevant, juce::Colour (0xff6f6f6f)));
        g.drawFittedText (juce::translate (row.formats), x + 8, y + 24, juce::jmax (n - 16, 0), 14,
                          juce::Justification::topLeft, 1);

        const auto pillColour = dimmedUnless (relevant, juce::Colour (row.legacy ? 0xff5a5a5a : 0xffff8c00));
        const juce::Rectangle<float> pill ((float) (x + n + 8), (float) (y + 8), 40.0f,
                                           (float) juce::jlimit (0, 17, h - 16));
        g.setColour (pillColour);
        g.drawRoundedRectangle (pill, 4.0f, 1.0f);
        g.setFont (boldFont (11.0f));
        g.drawText (row.legacy ? "1" : "2", pill, juce::Justification::centred, false);

        g.setFont (juce::Font (13.0f));
        g.setColour (dimmedUnless (relevant, juce::Colour (row.legacy ? 0xff7a7a7a : 0xffb8b8b8)));
        // Up to four lines, with a minimum horizontal scale of 1.0 so that long text is not
        // squeezed in width.
        g.drawFittedText (juce::translate (row.useFor), useX, y + 6, useWidth, juce::jmax (h - 12, 0),
                          juce::Justification::topLeft, 4, 1.0f);

        // For a row without height, the line would land at y - 1, on top of the separator of the
        // row above.
        if (h > 0)
        {
            g.setColour (juce::Colour (0xff282828));
            g.fillRect (x, y + h - 1, w, 1);
        }
    }
}

juce::String footerText (const HostInfo& host)
{
    juce::String first;
    // Both conditions are needed: a host in the OtherHost category but without a name has nothing
    // to put into the sentence, so it gets the list of untested hosts instead.
    if (host.name.isNotEmpty() && host.category == HostCategory::OtherHost)
    {
        first = juce::translate ("%s is on neither list - try Radude alone, then a Receiver.").replace ("%s", host.name);
    }
    else
    {
        juce::StringArray untested;
        for (const char* name : untestedHostNames())
            untested.add (juce::String (name) + degreeSign());
        first = juce::translate ("Radude alone also in %s (untested).").replace ("%s", untested.joinIntoString (", "));
    }
    return first + "\n" + juce::translate ("You can open this overview again from Settings > General.");
}

void paintFooter (juce::Graphics& g, juce::Rectangle<int> footer, const HostInfo& host)
{
    g.setFont (juce::Font (12.0f));
    g.setColour (juce::Colour (0xff6f6f6f));
    // Two lines at most, one for each half of footerText(), which puts a line break between them.
    g.drawFittedText (footerText (host), footer, juce::Justification::topLeft, 2);
}
} // namespace PluginOverviewPainter
