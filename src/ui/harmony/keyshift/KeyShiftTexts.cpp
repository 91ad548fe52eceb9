/*
 * Supplies the panel's translated words by index and measures the one label whose width the layout
 * needs. The indices come from the scale table and the foreign-notes options, so the cases here
 * must keep the same order as those. An index outside the cases gives an empty string.
 */
#include "ui/harmony/keyshift/KeyShiftTexts.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

int keyShiftTransposeLabelWidth()
{
    // Measured after translation, so the pill's width follows the language. Rounding up, for
    // example 53.2 to 54, avoids cutting the last letter.
    return (int) std::ceil (makeUiFont (11.0f, juce::Font::plain).getStringWidthFloat (juce::translate ("Transpose")));
}

juce::String keyShiftScaleLabel (int row)
{
    // A scale inserted into the table needs its case at the same position, or a row would show one
    // name and select another scale.
    switch (row)
    {
        case 0: return juce::translate ("Major");
        case 1: return juce::translate ("Minor");
        case 2: return juce::translate ("Dorian");
        case 3: return juce::translate ("Phrygian");
        case 4: return juce::translate ("Lydian");
        case 5: return juce::translate ("Mixolydian");
        case 6: return juce::translate ("Locrian");
        case 7: return juce::translate ("Harm. Minor");
        case 8: return juce::translate ("Mel. Minor");
        case 9: return juce::translate ("Maj. Penta");
        case 10: return juce::translate ("Min. Penta");
        case 11: return juce::translate ("Blues");
        case 12: return juce::translate ("Phryg. Dom");
        case 13: return juce::translate ("Whole Tone");
        default: return {};
    }
}

juce::String keyShiftScaleGroupName (int group)
{
    switch (group)
    {
        case 0: return juce::translate ("Modes");
        case 1: return juce::translate ("Minor Variants");
        case 2: return juce::translate ("Pentatonic / Blues");
        case 3: return juce::translate ("Exotic");
        default: return {};
    }
}

juce::String keyShiftModeOptionLabel (int option)
{
    // Labels and tooltips are looked up separately by the same option index, so reordering one
    // switch means reordering the other.
    switch (option)
    {
        case 0: return juce::translate ("Keep");
        case 1: return juce::translate ("Filter");
        case 2: return juce::translate ("Constrain");
        default: return {};
    }
}

juce::String keyShiftModeOptionTooltip (int option)
{
    switch (option)
    {
        case 0: return juce::translate ("Leave every note as it is");
        case 1: return juce::translate ("Remove notes outside the scale");
        case 2: return juce::translate ("Snap notes into the scale");
        default: return {};
    }
}
