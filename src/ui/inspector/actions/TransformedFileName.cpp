/*
 * Builds the name of a transformed copy by appending text to the base name in a fixed order:
 * octaves, leftover semitones, then the key-shift part. The chain's algorithm number picks one of
 * two key-shift layouts, and a disabled key shift ends the name after the transposition. The
 * functions keep no state, so the result depends on the arguments alone.
 */
#include "ui/inspector/actions/TransformedFileName.h"

namespace
{
// Only the first character changes: "harmonic minor" becomes "Harmonic minor". Empty text stays
// empty.
juce::String firstLetterUpper (const juce::String& text)
{
    return text.substring (0, 1).toUpperCase() + text.substring (1);
}

bool scaleModeFilters (const juce::String& mode)
{
    return mode == "filter" || mode == "constrain";
}
} // namespace

juce::String fileSafeRootName (int pitchClass)
{
    // Clamped, not wrapped: 12 gives "B", not "C".
    static const char* const names[] = { "C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B" };
    return names[juce::jlimit (0, 11, pitchClass)];
}

juce::String buildTransformedFileName (const juce::String& baseName, const TransformChain& chain,
                                       const juce::String& scaleName)
{
    auto name = baseName;

    // Division truncates toward zero, so -13 reads "-1 octave -1 st".
    const int octaves = chain.semitones / 12;
    // The remainder has the sign of the total, so both parts point the same way: 14 gives " +1
    // octave +2 st", while 12 leaves no semitone text.
    const int semitones = chain.semitones % 12;
    if (octaves > 0)
        name << " +" << octaves << " octave" << (octaves > 1 ? "s" : "");
    else if (octaves < 0)
        name << " " << octaves << " octave" << (octaves < -1 ? "s" : "");
    if (semitones > 0)
        name << " +" << semitones << " st";
    else if (semitones < 0)
        name << " " << semitones << " st";

    const auto& keyShift = chain.keyShift;
    if (! keyShift.enabled)
        return name;

    // Example: target root 9, scale "minor" and a mode "drop" append "_A_Minor__Drop". With "keep"
    // nothing is appended.
    if (keyShift.algorithm == 1)
    {
        if (keyShift.foreignNotesMode != "keep")
            name << "_" << fileSafeRootName (keyShift.targetRoot) << "_" << firstLetterUpper (scaleName) << "__"
                 << firstLetterUpper (keyShift.foreignNotesMode);
    }
    else if (keyShift.algorithm == 0)
    {
        // Equal roots add no "_to_" text by themselves, since nothing moves.
        const bool movesRoot = keyShift.sourceKeyKnown && keyShift.sourceRoot != keyShift.targetRoot;
        const bool filters = scaleModeFilters (keyShift.transposeScaleMode);
        if (movesRoot || filters)
            name << "_" << fileSafeRootName (keyShift.sourceRoot) << "_to_" << fileSafeRootName (keyShift.targetRoot);
        if (filters)
            name << "_" << fileSafeRootName (keyShift.targetRoot) << "_" << scaleName << "__"
                 << keyShift.transposeScaleMode;
    }
    return name;
}
