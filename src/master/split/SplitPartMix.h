#pragma once

// Mixing split part files into one file, for the Split panel's "play all".
// Pure; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The part files in mix order as one file. The result keeps the first
    file's time format and tracks, with its track 1 (the part's own track)
    replaced by the merged track: that track's events plus every channel
    message of every track of the later files, sorted, note-offs matched;
    when the first file has fewer than two tracks the merged track is
    appended. An empty list gives an empty file; files whose time formats
    differ from the first one's give a file with no tracks. */
juce::MidiFile mergeSplitPartFiles (const std::vector<juce::MidiFile>& files);
