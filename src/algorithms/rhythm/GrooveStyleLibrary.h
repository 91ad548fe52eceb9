#pragma once

// The built-in style families, built in code: nothing is read from disk.
// rhythmPatternCatalogues (RhythmCatalogue.h) calls each builder once.

#include "algorithms/rhythm/RhythmFamily.h"

#include <vector>

RhythmFamily buildArabicPopFamily();
RhythmFamily buildCubanPopFamily();
RhythmFamily buildBrazilianPopFamily();

/** A one-bar 4/4 pattern of 16 steps from its step lists (16 expected). */
RhythmPattern makeRhythmPattern (const juce::String& id, const juce::String& name,
                                 std::vector<std::vector<RhythmHit>> steps);

/** A 4/4 pattern of bars x 16 empty steps. */
RhythmPattern makeEmptyRhythmPattern (const juce::String& id, const juce::String& name, int bars);
