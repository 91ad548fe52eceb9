#pragma once

// The drum-map choices of the Split tool's By Drums mode: the General MIDI
// map (id 1) and the ".csv" files (the extension in any case) directly
// inside the drum-mappings folder, sorted by path. A file's position fixes its id (position + 2) even when it
// adds no item (a file named ".csv" has no name to show), so the stored
// choice and the split request always name the same file. Reads the folder;
// any thread.

#include <juce_core/juce_core.h>

#include <vector>

struct DrumMapPresetList
{
    struct Item
    {
        int id = 0;
        juce::String text;
    };

    juce::StringArray names;   // file names with extension; name i has id i + 2
    std::vector<Item> items;   // the items after "(GM Standard)", in id order

    static constexpr int standardMapId = 1;

    /** Creates `folder` when it is missing; a folder that cannot be made or
        read gives no presets. */
    static DrumMapPresetList read (const juce::File& folder);

    /** The id of the first name equal to `stored` (exact case), else the
        standard map's. */
    int idOfStoredName (const juce::String& stored) const;

    /** The file name an id stands for; empty for the standard map or an id
        outside the names. */
    juce::String fileNameOfId (int id) const;
};
