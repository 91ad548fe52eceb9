#pragma once

// What the Galaxy map asks its owner about one file: the hover card's texts
// and numbers (GalaxyTooltipData) and a neighbour-card row's two lines
// (GalaxyNeighborRowInfo). The owner answers from the library; the map keeps
// the answers only as long as its point list. Plain records.

#include <juce_core/juce_core.h>

#include <cstdint>

struct GalaxyTooltipData
{
    juce::String name;
    juce::String key;
    juce::String path;             // empty: no thumbnail can be requested
    std::int32_t bpm = 0;          // 0: no tempo
    double bars = 0.0;             // length in bars
    std::int32_t notes = 0;
    std::int32_t rating = 0;       // 0..5; 0 or less: the point's own rating is shown
    std::int64_t modifiedMs = 0;   // last-write time, the pattern cache's change stamp
};

struct GalaxyNeighborRowInfo
{
    juce::String name;
    juce::String detail;
};
