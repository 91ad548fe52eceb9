/*
 * Turns stored key, groove and scale settings into what the browser shows or renders with. One
 * function adjusts a transform chain to a part's own key; the others map settings to short texts
 * or a step number and change nothing. Unknown values fall back to a default or a shorter text
 * instead of failing.
 */
#include "ui/browser/formatting/BrowserHeuristics.h"

#include <cmath>

void applySourceKeyToKeyShift (TransformChain& chainOut, TransformChain& chain, const juce::String& keyText,
                               bool forceOff)
{
    // A part is rendered in its own key; the file's transposition does not apply.
    chain.semitones = 0;

    // This edits the caller's chain in place before the move at the end, so the caller must not
    // count on its old content. An unreadable key text leaves sourceRoot as it was; only
    // sourceKeyKnown tells whether it counts.
    auto& keyShift = chain.keyShift;
    const auto key = parseKeyName (keyText);
    keyShift.sourceKeyKnown = key.valid;
    if (key.valid)
        keyShift.sourceRoot = key.pitchClass;

    const auto needsNoKey = [] (const juce::String& mode) { return mode == "filter" || mode == "constrain"; };
    const bool canAct = keyShift.sourceKeyKnown
                     || (keyShift.algorithm == 1 && needsNoKey (keyShift.foreignNotesMode))
                     || needsNoKey (keyShift.transposeScaleMode);
    if (! (keyShift.enabled && ! forceOff && canAct))
    {
        keyShift.enabled = false;
        // Forcing off also withdraws a key that was just parsed, while a shift that was merely
        // disabled keeps it.
        if (forceOff)
            keyShift.sourceKeyKnown = false;
    }

    TransformChain::moveAssign (chainOut, chain);
}

juce::String activeScaleMode (const KeyShiftSettings& settings)
{
    return settings.algorithm == "transpose" ? settings.transposeScale : settings.foreignNotesMode;
}

juce::String describeKeyShiftTarget (const KeyShiftSettings& settings, bool compact)
{
    if (! settings.enabled)
        return {};
    static const char* const roots[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Clamping keeps the index inside the table: 14 gives "B" and -1 gives "C".
    const juce::String root = roots[juce::jlimit (0, 11, settings.targetRoot)];
    if (activeScaleMode (settings) == "keep")
        return root;

    static const std::pair<const char*, const char*> scales[] = {
        { "major", "maj" },          { "minor", "min" },         { "dorian", "dor" },         { "phrygian", "phr" },
        { "lydian", "lyd" },         { "mixolydian", "mix" },    { "locrian", "loc" },        { "harm_minor", "hmin" },
        { "mel_minor", "mmin" },     { "maj_penta", "maj.pent" }, { "min_penta", "min.pent" }, { "blues", "blues" },
        { "phryg_dom", "phr.dom" },  { "whole_tone", "whole" },
    };
    for (const auto& [id, shortName] : scales)
        if (settings.scaleType == id)
            return root + (compact ? "" : " ") + shortName;
    return root;
}

juce::String describeGrooveSummary (const GrooveSettings& settings)
{
    if (! settings.enabled)
        return {};
    // Swing wins over the grid: with swing at 55 the base is not looked at.
    if (settings.swing > 0)
        return juce::translate ("Swing") + " " + juce::String (settings.swing) + "%";
    switch ((int) settings.base)
    {
        case 0: return "1/8";
        case 2: return "1/8T";
        case 3: return "1/32";
        case 4: return "1/16T";
        default: return "1/16";
    }
}

int snapUiScale (float scale)
{
    static const float steps[] = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
    int best = 1;
    float bestDistance = std::abs (scale - steps[0]);
    for (int i = 1; i < 6; ++i)
    {
        const float d = std::abs (scale - steps[i]);
        // Strictly less keeps the earlier step on a tie: 1.125 lies 0.125 from both 1.0 and 1.25
        // and gives step 2. Scales beyond the ends take the end step, so 3.0 gives 6.
        if (d < bestDistance)
        {
            best = i + 1;
            bestDistance = d;
        }
    }
    return best;
}
