#pragma once

// A file's stored Galaxy feature vector (58 values for the current format)
// with the snippet position found with it and its quality grade: 1 when it was
// built from the parsed file, -1 when the file could not be parsed.

#include <juce_core/juce_core.h>

#include <vector>

struct GalaxyVectorRecord
{
    juce::int64 fileId = 0;
    juce::int32 version = 1;
    std::vector<float> vector;
    float snippetOffset = 0.0f;
    juce::int32 quality = 0;
};
