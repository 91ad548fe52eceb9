#pragma once

// What an empty Galaxy map says, from what the library holds: a library
// without files gets the map's own message and the way to add a folder; a
// library with files but too few for a layout gets why the map stays empty
// instead. Pure; the host applies the texts to the map after an empty load.

#include <juce_core/juce_core.h>

struct GalaxyEmptyMapTexts
{
    juce::String text;   // the centre text; empty: the map's own message
    juce::String hint;   // the line under it; empty: none
};

/** The texts for a library of fileCount files, layoutVectorCount of them
    analysed for the layout (a count below 0 is unknown). addFolderHint is
    how the window adds a folder, shown under the text of a library that has
    no files or too few. A library with enough analysed files but no layout
    yet keeps the map's own message. */
GalaxyEmptyMapTexts galaxyEmptyMapTexts (juce::int64 fileCount, int layoutVectorCount, const juce::String& addFolderHint);
