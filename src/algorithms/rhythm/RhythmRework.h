#pragma once

// One entry of the rework catalogue: a named transform with at most one
// integer parameter and the function that performs it.

#include "algorithms/rhythm/RhythmReworkTypes.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The one numeric parameter of a rework. */
struct RhythmReworkParam
{
    juce::String id;
    juce::String name;
    int minimum = 0;
    int maximum = 100;
    int defaultValue = 50;
};

/** Every rework's function: the analysed input and the amount (validated by
    the caller against the parameter, clamped again by the rework). */
using RhythmReworkFn = RhythmReworkResult (*) (const RhythmReworkInput& input, int amount);

struct RhythmRework
{
    juce::String id;
    juce::String name;
    juce::String description;
    std::optional<RhythmReworkParam> param;
    RhythmReworkFn apply = nullptr;
};
