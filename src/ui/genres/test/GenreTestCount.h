#pragma once
// Placeholder until the Test count lands (replaced whole).
#include <juce_core/juce_core.h>

struct GenreTestCountResult
{
    juce::String genreName;
    int assigned = 0;
    int loose = 0;
};
