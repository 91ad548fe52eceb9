/*
 * Paints the drag picture into an offscreen image, taking one of two layouts depending on whether
 * a pattern was given. The pattern layout is built in layers, with the notes first and the name
 * strip, badge and frame over them, so the order of the drawing calls matters.
 */
#include "ui/browser/drag/DragImage.h"

#include "ui/widgets/thumbnails/PatternThumbnailPainter.h"

#include <algorithm>

juce::ScaledImage makeDragImage (const juce::StringArray& fileNames, const NotePattern* pattern, double lengthBeats)
{
    const juce::Colour accent (0xffff8c00u), deep (0xff141414u), text (0xffe8e8e8u);
    // One file shows its name without the folders; any other number shows the count.
    const auto label = fileNames.size() == 1 ? fileNames[0].fromLastOccurrenceOf ("/", false, false)
                                             : juce::String (fileNames.size()) + " " + juce::translate ("MIDI files");

    if (pattern == nullptr)
    {
        juce::Image image (juce::Image::ARGB, 220, 28, true);
        juce::Graphics g (image);
        g.fillAll (deep);
        g.setColour (accent);
        g.drawRect (image.getBounds());
        g.setColour (text);
        g.setFont (13.0f);
        g.drawText (label, image.getBounds().reduced (8, 0), juce::Justification::centredLeft, true);
        return juce::ScaledImage (image, 1.0);
    }

    // Drawn at twice the size it is shown, so it stays sharp on dense screens.
    const int w = 240, h = 128;
    // Cleared to transparent, since the rounded fill leaves the corners unpainted.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (deep);
    g.fillRoundedRectangle (image.getBounds().toFloat(), 10.0f);
    paintPatternThumbnail (g, image.getBounds(), *pattern, PatternThumbnailStyle(), -1.0f, lengthBeats, false, 0.0f, 0.0f,
                           false, false);

    const int stripTop = h - 36;
    // Slightly see-through, so the notes behind the name still show faintly.
    g.setColour (juce::Colour (0xd1141414u));
    g.fillRect (0, stripTop, w, 36);
    g.setColour (accent);
    g.fillRect (0, stripTop, w, 2);
    g.setColour (text);
    g.setFont (24.0f);
    g.drawText (label, juce::Rectangle<int> (12, stripTop + 2, w - 24, 32), juce::Justification::centredLeft, true);

    if (fileNames.size() >= 2)
    {
        const juce::Font badgeFont (20.0f, juce::Font::bold);
        const auto count = juce::String (fileNames.size());
        // The badge grows with its text but never below 28 pixels: text 22 wide gives 38, and the
        // left edge moves to 240 - 10 - 38 = 192, keeping the right margin at 10.
        const int bw = std::max (28, (int) badgeFont.getStringWidthFloat (count) + 16);
        const juce::Rectangle<int> badge (w - 10 - bw, 10, bw, 28);
        g.setColour (accent);
        g.fillRoundedRectangle (badge.toFloat(), 8.0f);
        g.setColour (deep);
        g.setFont (badgeFont);
        g.drawText (count, badge, juce::Justification::centred, false);
    }

    g.setColour (accent);
    g.drawRect (image.getBounds().reduced (1));
    // The scale of 2 makes the 240 x 128 pixels appear as 120 x 64, so the sizes above are twice
    // what the user sees.
    return juce::ScaledImage (image, 2.0);
}
