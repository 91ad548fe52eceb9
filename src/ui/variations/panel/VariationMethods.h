#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The twelve generation methods the Variations panel offers, in the order
    their pills flow into rows. Labels and tooltips are the untranslated
    texts; the panel passes them through TRANS when it shows them. */
struct VariationMethod
{
    const char* id;
    const char* label;
    bool isAi;
    const char* tooltip; // empty when the method has none
    const char* fileTag; // the method's part of a saved variation's name
};

inline constexpr int numVariationMethods = 12;

const std::array<VariationMethod, numVariationMethods>& getVariationMethods();

/** Index of `id` in the table, or -1. */
int findVariationMethod (const juce::String& id);

/** The method's tag in saved names ("MelodyVariationY", "DrumMut"); an
    unknown id, and "mirror", read as themselves. */
juce::String getVariationFileTag (const juce::String& id);

/** The translated pill label of a method id; an unknown id reads as itself. */
juce::String getMethodDisplayName (const juce::String& id);
