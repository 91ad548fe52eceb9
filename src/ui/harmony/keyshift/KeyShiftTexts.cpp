#include "ui/harmony/keyshift/KeyShiftTexts.h"

#include "ui/browser/look/UiLanguage.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <cmath>

HelpPage buildKeyShiftHelpPage()
{
    HelpPage page;
    page.title = translateOr ("help.keyshift.title", "Key Shift Help");
    page.intro = translateOr ("help.keyshift.intro",
                              "Key Shift plays the selected file in another key or on another scale. The audition, the "
                              "previews, drag-out, splits and MidiStack clips all follow it.");
    page.paragraphs.add (translateOr ("help.keyshift.mode",
                                      "Without Transpose the notes stay where they are and only the scale is applied. With "
                                      "Transpose the clip first moves from its source key to the target key."));
    page.paragraphs.add (translateOr ("help.keyshift.sourcekey",
                                      "Source key: the key the library found for the file. With Transpose on you can pick "
                                      "another one on the upper keyboard."));
    page.paragraphs.add (translateOr ("help.keyshift.targetkey",
                                      "Target key: the key to play in. Until you pick one, it follows the selected file's "
                                      "key while Key Shift is off."));
    page.paragraphs.add (translateOr ("help.keyshift.transpose_scale",
                                      "After transposing, the foreign-notes choice decides what happens to notes outside "
                                      "the target scale."));
    page.paragraphs.add (translateOr ("help.keyshift.foreign",
                                      "Foreign notes are the notes outside the chosen scale: Keep leaves them, Filter "
                                      "removes them, Constrain snaps them into the scale."));
    page.paragraphs.add (translateOr ("help.keyshift.snap",
                                      "Constrain moves every foreign note to the nearest note of the scale."));
    page.paragraphs.add (translateOr ("help.keyshift.remove",
                                      "Filter drops foreign notes altogether, for a line that stays inside the scale."));
    page.paragraphs.add (translateOr ("help.keyshift.drums", "Drum notes on MIDI channel 10 are never shifted."));
    return page;
}

int keyShiftTransposeLabelWidth()
{
    return (int) std::ceil (makeUiFont (11.0f, juce::Font::plain).getStringWidthFloat (juce::translate ("Transpose")));
}

juce::String keyShiftScaleLabel (int row)
{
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
