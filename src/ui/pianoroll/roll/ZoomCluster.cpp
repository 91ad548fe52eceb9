/*
 * Fills the zoom panel from one fixed table of labels, icons and bounds, and paints a dark rounded
 * plate behind the buttons.
 */
#include "ui/pianoroll/roll/ZoomCluster.h"

DetailPianoRollOverlay::ZoomCluster::ZoomCluster()
{
    struct Placement { const char* text; int icon; juce::String tooltip; juce::Rectangle<int> bounds; };
    // The rows follow the Index enum, because button() finds a button by that number, and the loop
    // below reads one row for each slot of the array.
    const Placement placements[] {
        { "+", DetailRoll::textIcon, TRANS ("Zoom pitch in"), { 25, 4, 22, 22 } },
        { "", DetailRoll::fitPitchIcon, TRANS ("Fit pitch range to notes"), { 29, 29, 14, 14 } },
        { "-", DetailRoll::textIcon, TRANS ("Zoom pitch out"), { 25, 46, 22, 22 } },
        { "-", DetailRoll::textIcon, TRANS ("Zoom time out"), { 4, 72, 22, 22 } },
        { "", DetailRoll::wholeFileIcon, TRANS ("Show whole file"), { 29, 76, 14, 14 } },
        { "+", DetailRoll::textIcon, TRANS ("Zoom time in"), { 46, 72, 22, 22 } },
    };
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& b = buttons[i];
        b = std::make_unique<IconButton> (juce::String (placements[i].text));
        b->setIconKind (placements[i].icon);
        b->setHoverAccent (true);
        b->setTooltip (placements[i].tooltip);
        b->setBounds (placements[i].bounds);
        addAndMakeVisible (*b);
    }
    // The time in button ends at 46 + 22 = 68 across and 72 + 22 = 94 down, so a 4 px margin stays
    // there too.
    setSize (72, 98);
}

void DetailPianoRollOverlay::ZoomCluster::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x8c141414));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}

bool DetailPianoRollOverlay::ZoomCluster::hitTest (int x, int y)
{
    return getLocalBounds().contains (x, y);
}
