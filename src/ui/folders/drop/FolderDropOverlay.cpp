/*
 * Covers its parent during a drag with a tint, a centred message box and a dashed frame, green for
 * an accepted drop and red for a refused one. It starts hidden; show stores the state that paint
 * later reads.
 */
#include "ui/folders/drop/FolderDropOverlay.h"

#include <cmath>

FolderDropOverlay::FolderDropOverlay()
{
    // Neither this component nor its children take the mouse, so what lies beneath still gets it.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void FolderDropOverlay::show (const FolderDrop::OverlayText& state)
{
    accepted = state.accepted;
    text = state.text;
    setVisible (true);
    // Raised without taking the keyboard focus.
    toFront (false);
    repaint();
}

void FolderDropOverlay::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto accent = juce::Colour (accepted ? 0xff50b464 : 0xfff05050);
    g.fillAll (accent.withAlpha (accepted ? 0.12f : 0.2f));

    const juce::Font font (18.0f, juce::Font::bold);
    // Text 100 wide gives a box of 148, but a 120 wide window limits it to 96 and the text is
    // shortened with an ellipsis.
    const int boxW = juce::jmin ((int) std::ceil (font.getStringWidthFloat (text)) + 48, W - 24);
    const int boxX = (W - boxW) / 2, boxY = (H - 52) / 2;
    g.setColour (juce::Colour (0xeb141414));
    g.fillRoundedRectangle ((float) boxX, (float) boxY, (float) boxW, 52.0f, 8.0f);
    g.setColour (accent);
    // Inset by half the 1.5 line width, so the outline stays inside the box.
    g.drawRoundedRectangle ((float) boxX + 0.75f, (float) boxY + 0.75f, juce::jmax ((float) boxW - 1.5f, 0.0f), 50.5f, 8.0f, 1.5f);
    g.setFont (font);
    g.drawText (text, boxX + 12, boxY, juce::jmax (boxW - 24, 0), 52, juce::Justification::centred, true);

    // A dashed frame whose dashes are drawn as hollow bars.
    juce::Path frame;
    frame.addRectangle (4.0f, 4.0f, (float) juce::jmax (W - 8, 0), (float) juce::jmax (H - 8, 0));
    const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const float dashes[] = { 10.0f, 5.0f };
    juce::Path dashed;
    stroke.createDashedStroke (dashed, frame, dashes, 2);
    g.strokePath (dashed, stroke);
}
