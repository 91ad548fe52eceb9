/*
 * Paints a fixed-height picture of where the sound can go: a title box on the left, two groups of
 * rows on the right. paintRoutingDiagram() derives all columns from the measured box width and
 * passes them to a local Diagram, whose methods draw one element each. arrow() and chip() return
 * the x where the next element may start, so rows grow with the translated texts. Vertical
 * positions are constants, so a new row means moving those below it and changing diagramHeight.
 */
#include "ui/widgets/painters/RoutingDiagram.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <cmath>

namespace
{
// Matches the lower group's bar, which starts at 145 and is 116 long.
constexpr int diagramHeight = 261;
const juce::Colour accent { 0xffff8c00 };
const juce::Colour secondaryText { 0xff8a8a8a };
const juce::Colour primaryText { 0xffe8e8e8 };
const juce::Colour outline { 0xff3a3a3a };
const juce::Colour deep { 0xff141414 };
const juce::Colour green { 0xff4caf50 };

// Holds the graphics context by reference and must not outlive the paint call. The row methods
// take the vertical centre of their row; header() and note() take a top edge. Each method sets the
// colour and font it needs, so their order does not matter for style.
struct Diagram
{
    juce::Graphics& g;
    int x, y, w;
    int boxWidth;
    int right;      // R
    int arrowX;     // K
    int notesLeft;

    void header (int top, bool standalone, const juce::String& title, const juce::String& subtitle)
    {
        // The icon stands on the column of the group's bar, and the title follows 17 pixels
        // further in: 11 for the icon and 6 of space.
        const juce::Rectangle<float> icon ((float) right, (float) top + 2.5f, 11.0f, 11.0f);
        g.setColour (accent);
        if (standalone)
        {
            juce::Path play;
            play.addTriangle (icon.getX(), icon.getY(), icon.getX(), icon.getBottom(), icon.getRight(), icon.getCentreY());
            g.fillPath (play);
        }
        else
        {
            g.drawRect (icon, 1.0f);
            g.fillRect (icon.reduced (3.0f));
        }
        g.setColour (primaryText);
        g.setFont (makeUiFont (13.0f, juce::Font::bold));
        g.drawText (title, juce::Rectangle<int> (right + 17, top, w - (right - x) - 17, 16), juce::Justification::centredLeft, true);
        g.setColour (secondaryText);
        g.setFont (makeUiFont (12.5f, juce::Font::plain));
        // One line at a minimum scale of 1, so a long subtitle is cut short rather than squeezed.
        g.drawFittedText (subtitle, juce::Rectangle<int> (right, top + 16, w - (right - x), 14), juce::Justification::topLeft, 1, 1.0f);
    }

    int arrow (int ax, int ay, const juce::String& label = {})
    {
        const float fy = (float) ay;
        if (label.isNotEmpty())
        {
            g.setColour (primaryText);
            g.setFont (makeUiFont (9.5f, juce::Font::bold));
            g.drawText (label, juce::Rectangle<int> (ax, ay - 15, 34, 11), juce::Justification::centred, false);
        }
        g.setColour (secondaryText);
        g.fillRect ((float) ax, fy - 0.75f, 25.0f, 1.5f);
        juce::Path head;
        // The head starts one pixel inside the shaft, so no seam shows between them.
        head.addTriangle ((float) ax + 24.0f, fy - 5.0f, (float) ax + 24.0f, fy + 5.0f, (float) ax + 31.0f, fy);
        g.fillPath (head);
        // The tip is at 31, so this leaves 3 pixels behind it. The label is centred in the same 34
        // pixels.
        return ax + 34;
    }

    int chip (int cx, int cy, const juce::String& text, juce::Colour border, juce::Colour textColour, bool dashed)
    {
        const auto font = makeUiFont (13.0f, juce::Font::plain);
        // The text gets 10 pixels on each side, and the box is centred on cy.
        const juce::Rectangle<int> box (cx, cy - 12, textWidthCeil (font, text) + 20, 24);
        g.setColour (deep);
        g.fillRoundedRectangle (box.toFloat(), 4.0f);
        g.setColour (border);
        juce::Path border_;
        border_.addRoundedRectangle (box.toFloat().reduced (0.5f), 4.0f);
        if (dashed)
        {
            const float dashes[] { 4.0f, 3.0f };
            juce::Path stroke;
            // A dashed stroke comes back as an outline of the dashes, 4 on and 3 off, so it is
            // filled, not stroked.
            juce::PathStrokeType (1.0f).createDashedStroke (stroke, border_, dashes, 2);
            g.fillPath (stroke);
        }
        else
            g.strokePath (border_, juce::PathStrokeType (1.0f));
        g.setColour (textColour);
        g.setFont (font);
        g.drawText (text, box, juce::Justification::centred, true);
        return box.getRight();
    }

    void dashedPill (int px, int py, const juce::String& text)
    {
        const auto font = makeUiFont (11.0f, juce::Font::plain);
        const float width = font.getStringWidthFloat (text);
        juce::Path pill;
        // Half a pixel inside a box 18 wider than the text, so that the stroke lands on whole
        // pixels. Unlike a chip, the pill has no fill.
        pill.addRoundedRectangle ((float) px + 0.5f, (float) py - 8.5f, width + 17.0f, 17.0f, 9.0f);
        const float dashes[] { 3.0f, 3.0f };
        juce::Path stroke;
        juce::PathStrokeType (1.0f).createDashedStroke (stroke, pill, dashes, 2);
        g.setColour (secondaryText);
        g.fillPath (stroke);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<int> (px, py - 9, (int) std::ceil (width) + 18, 18), juce::Justification::centred, false);
    }

    void sideLabel (int lx, int ly, const juce::String& text)
    {
        const auto font = makeUiFont (11.0f, juce::Font::plain);
        g.setColour (secondaryText);
        g.setFont (font);
        // The 4 extra pixels give the text some slack, as it is drawn without an ellipsis.
        g.drawText (text, juce::Rectangle<int> (lx, ly - 8, textWidthCeil (font, text) + 4, 16), juce::Justification::centredLeft, false);
    }

    void note (int ny, const juce::String& text, juce::Colour colour)
    {
        g.setColour (colour);
        g.setFont (makeUiFont (11.0f, juce::Font::plain));
        g.drawText (text, juce::Rectangle<int> (notesLeft, ny, x + w - notesLeft, 14), juce::Justification::centredLeft, true);
    }
};
} // namespace

int routingDiagramHeight()
{
    return diagramHeight;
}

int routingDiagramBoxWidth()
{
    // Only the title gets the 28 pixels of padding, 14 on each side. With a title of 100 and a
    // caption of 60 the box is 128 wide; the caption decides only when its translation is longer
    // than that.
    return std::max (textWidthCeil (makeUiFont (11.0f, juce::Font::plain), juce::translate ("the brain")),
                     textWidthCeil (makeUiFont (14.0f, juce::Font::bold), "Corvane Radude") + 28);
}

// Only the position and width of the area are used; the caller must provide routingDiagramHeight()
// for the height, as nothing is scaled to fit.
void paintRoutingDiagram (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Drawn at the origin and moved there, so that dashes and edges land on
    // the same pixels wherever the diagram is placed.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    const int x = 0, y = 0, w = area.getWidth();
    const int b = routingDiagramBoxWidth();
    const int r = x + b + 18;
    // Filled by position, so the values must keep the order of the fields. Notes start at r + 58,
    // which is where a chip's text starts: 12 to the arrow, 36 to the chip, 10 of padding.
    Diagram d { g, x, y, w, b, r, r + 12, r + 58 };

    // The Radude box, centred on the diagram's height.
    const int c = (2 * y + diagramHeight) / 2;
    // Box, gap and caption are 32 + 2 + 14 = 48 pixels high, so starting 24 above the centre
    // centres the whole block, not the box alone.
    const juce::Rectangle<int> box (x, c - 24, b, 32);
    g.setColour (deep);
    g.fillRoundedRectangle (box.toFloat(), 5.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 5.0f, 1.0f);
    g.setFont (makeUiFont (14.0f, juce::Font::bold));
    g.drawText ("Corvane Radude", box, juce::Justification::centred, true);
    g.setColour (secondaryText);
    g.setFont (makeUiFont (11.0f, juce::Font::plain));
    g.drawText (juce::translate ("the brain"), juce::Rectangle<int> (x, box.getBottom() + 2, b, 14), juce::Justification::centred, false);

    d.header (y, true, juce::translate ("Standalone"), juce::translate ("Play your whole library without opening a DAW"));
    d.header (y + 109, false, juce::translate ("In your DAW"),
              juce::translate ("In sync with your DAW when enabled - pick one or combine"));

    g.setColour (outline);
    // Each group's bar begins 36 pixels below the top of its header: 0 and 36 here, 109 and 145
    // for the second.
    g.fillRect (r, y + 36, 2, 61);
    g.setColour (accent);
    g.fillRect (r, y + 145, 2, 116);
    g.setColour (outline);
    g.fillRect ((float) box.getRight(), (float) y + 102.5f, (float) (r - 8 - box.getRight()), 1.0f);
    // The vertical line spans 97 to 145, from the end of the upper bar to the start of the lower
    // one; the two short lines after it reach across to the bars. These numbers must follow the
    // bars if they move.
    g.fillRect ((float) r - 8.5f, (float) (y + 97), 1.0f, 48.0f);
    g.fillRect ((float) (r - 8), (float) y + 96.5f, 8.0f, 1.0f);
    g.fillRect ((float) (r - 8), (float) y + 144.5f, 8.0f, 1.0f);

    const int k = d.arrowX;
    d.arrow (k, y + 46);
    d.chip (k + 36, y + 46, juce::translate ("built-in GM sound"), green, green, false);

    d.arrow (k, y + 73, "MIDI");
    // The right edge depends on the translated text, so the pill is placed from it and not from a
    // fixed column.
    const int receiverRight = d.chip (k + 36, y + 73, juce::translate ("Receiver in a DAW"), outline, primaryText, false);
    d.dashedPill (receiverRight + 8, y + 73, juce::translate ("no DAW sync"));
    d.note (y + 83, juce::translate ("Only while a Receiver is running."), secondaryText);

    d.arrow (k, y + 155);
    const int internalRight = d.chip (k + 36, y + 155, juce::translate ("built-in GM sound"), green, green, false);
    d.sideLabel (internalRight + 8, y + 155, juce::translate ("Internal"));
    d.note (y + 165, juce::translate ("Silent if an instrument follows it in the chain."), juce::Colour (0xffd8a05a));

    d.arrow (k, y + 196, "MIDI");
    const int synthRight = d.chip (k + 36, y + 196, juce::translate ("your synth (next device in this track)"), outline,
                                   primaryText, true);
    d.sideLabel (synthRight + 8, y + 196, juce::translate ("This track"));
    // The first note of a row starts 10 pixels below the row's centre; the next follows 14 lower,
    // one note height.
    d.note (y + 206, juce::translate ("Optional: a MIDI channel filter device in front of it picks one row."), secondaryText);
    d.note (y + 220, juce::translate ("Drums 10 - Bass 1 - Harmony 2 - Melody 3"), secondaryText);

    d.arrow (k, y + 251, "MIDI");
    const int receiverChipRight = d.chip (k + 36, y + 251, "Corvane Receiver", outline, primaryText, false);
    // The second arrow continues from the chip's edge. Its returned x plus 2 puts the last chip 36
    // pixels after the arrow's start, the same spacing as k + 36 in the other rows.
    const int next = d.arrow (receiverChipRight + 4, y + 251);
    d.chip (next + 2, y + 251, juce::translate ("another track"), outline, primaryText, true);
}
