/*
 * Turns a split mode, a list of source parts or a stored text into plain answers: which controls
 * show, which part comes first and which words go with them. Nothing here holds state or touches a
 * component, so the caller asks again after a mode or source change and applies the answer itself.
 */
#include "ui/variations/split/modes/SplitModeRules.h"

#include "ui/widgets/painters/EditorFormatting.h"

namespace SplitModeRules
{
Controls controlsFor (SplitMode mode)
{
    Controls c;
    const bool cutsOnePart = mode == SplitMode::byDrums || mode == SplitMode::byVoice;
    c.info = cutsOnePart;
    c.sourcePart = cutsOnePart;
    c.footer = cutsOnePart;
    c.drumMap = mode == SplitMode::byDrums;
    c.voices = mode == SplitMode::byVoice;
    c.order = mode == SplitMode::byVoice;
    return c;
}

int defaultSourcePart (const std::vector<SplitSourcePart>& parts, SplitMode mode)
{
    if (parts.size() < 2)
        return 0;
    if (mode == SplitMode::byDrums)
    {
        // Two full passes, so a channel 10 part late in the list still beats an earlier one that
        // is merely named like drums.
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].channel == 10)
                return (int) i;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].name.containsIgnoreCase ("drum"))
                return (int) i;
        return 0;
    }
    if (mode != SplitMode::byVoice)
        return 0;
    // -1 stands for none found yet, and is tested before parts[best] is read. Channels 10, 1, 2
    // with 500, 120, 120 notes give index 1.
    int best = -1;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].channel != 10 && (best < 0 || parts[i].noteCount > parts[(size_t) best].noteCount))
            best = (int) i;
    return juce::jmax (0, best);
}

juce::String sourcePartItemText (const SplitSourcePart& part)
{
    return part.name + " (" + countedText (part.noteCount, TRANS ("%d note"), TRANS ("%d notes")) + ")";
}

int voiceOrderFromText (const juce::String& text)
{
    return text == "TopDown" ? 2 : text == "PitchRange" ? 3 : 1;
}

juce::String voiceOrderText (int order)
{
    return order == 2 ? "TopDown" : order == 3 ? "PitchRange" : "BottomUp";
}

juce::String modeInfoText (SplitMode mode)
{
    return mode == SplitMode::byDrums ? TRANS ("Split a drum part into named drum lanes using the selected map.")
                                      : TRANS ("Split a source part into pitch voices with a fixed assignment order.");
}
} // namespace SplitModeRules
