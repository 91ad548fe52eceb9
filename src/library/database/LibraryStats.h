#pragma once

// Records of the library statistics that the folders-and-collections panel
// shows next to its built-in collections.

#include <juce_core/juce_core.h>

/** Non-drum files in one key root: all of them, and those in major and minor. */
struct KeyCounts
{
    juce::int32 total = 0;
    juce::int32 major = 0;
    juce::int32 minor = 0;
};

struct LibraryStats
{
    juce::int32 totalFiles = 0;
    juce::int32 ratedFiles = 0;
    juce::int32 unratedFiles = 0;    // totalFiles - ratedFiles
    juce::int32 playedSince = 0;
    juce::int32 tempo60to100 = 0;    // bands include both ends
    juce::int32 tempo100to140 = 0;
    juce::int32 tempoFrom140 = 0;
};
