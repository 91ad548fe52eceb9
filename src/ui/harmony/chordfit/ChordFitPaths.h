#pragma once

// The Chord Fit panel's checks of the paths it holds (the reference, the
// selected file, its preview files). The paths come from settings and
// library rows, so a relative or empty text is simply no file.

#include <juce_core/juce_core.h>

/** An absolute path naming an existing file (not a folder). */
inline bool chordFitFileExists (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

/** The last component of a path as the settings hold it. */
inline juce::String chordFitFileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}
