/*
 * Builds the tool bar's labels from the key shift settings and row numbers, and measures button
 * texts for the layout.
 */
#include "ui/midistack/toolbar/ToolbarTexts.h"

#include <cmath>

juce::String formatKeyName (const KeyShiftSettings& settings)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::String text (names[juce::jlimit (0, 11, settings.targetRoot)]);
    // The match is exact and case-sensitive; other scale names are appended as they are.
    if (settings.scaleType == "major")
        return text + " maj";
    if (settings.scaleType == "minor")
        return text + " min";
    return text + " " + settings.scaleType;
}

juce::String keyShiftButtonText (const KeyShiftSettings& settings)
{
    return settings.enabled ? TRANS ("Key Shift: ") + formatKeyName (settings) : TRANS ("Key Shift");
}

juce::String rowRoleName (int row)
{
    switch (row)
    {
        case 0: return TRANS ("Drums");
        case 1: return TRANS ("Bass");
        case 2: return TRANS ("Harmony");
        case 3: return TRANS ("Melody");
        default: return {};
    }
}

juce::String chordFitTargetRowsText (int anchorRow)
{
    // Anchor row 1 leaves "Melody", row 3 leaves "Bass", and any other value gives "Bass +
    // Melody".
    juce::StringArray names;
    for (int row : { 1, 3 })
        if (row != anchorRow)
            names.add (rowRoleName (row));
    return names.joinIntoString (" + ");
}

int toolButtonWidth (const juce::String& text)
{
    // A 30 px text gives 58 and is raised to 72; 60.2 px gives 61 + 28 = 89.
    return juce::jmax (72, (int) std::ceil (juce::Font (13.0f).getStringWidthFloat (text)) + 28);
}
