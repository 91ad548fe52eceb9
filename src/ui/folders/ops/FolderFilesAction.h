#pragma once

// What the folder tree's "Set Type...", "Set Genre" and "Transpose" ask to
// do to every library file under a folder. A plain value; any thread.

#include <juce_core/juce_core.h>

struct FolderFilesAction
{
    enum class Kind
    {
        setType,
        clearGenre,
        setGenre,   // genre: the name chosen
        transpose   // transposeType: 0..5, the Transpose submenu's order
    };
    Kind kind = Kind::setType;
    juce::String genre;
    int transposeType = 0;
};
