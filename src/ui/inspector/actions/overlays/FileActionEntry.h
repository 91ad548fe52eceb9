#pragma once

// One file a file action acts on, as the window's selection gives it: the
// context menu, the type overlay and the rename, key, tempo and delete
// dialogs all take a list of these, in the order of the selection.

#include <juce_core/juce_core.h>

struct FileActionEntry
{
    juce::int64 libraryId = 0;   // below 1: not a library file
    juce::String path;           // full path
    juce::String fileName;
    juce::String typeText;       // type ids joined by ";"
    juce::String genreText;      // genre names joined by ";"
    int tempo = 0;               // whole BPM, 0 when the library has none
};
