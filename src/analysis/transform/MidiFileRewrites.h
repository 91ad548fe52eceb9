#pragma once

// Operations that write MIDI files: setting a file's tempo on disk, and
// merging split parts into one file for the split tool's mixed preview.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

/** Sets the tempo of the MIDI file on disk to `bpm` (20..1000).

    The file is loaded, its tempo events rescaled (or one inserted), written
    to a temporary file beside it, read back and checked, and only then moved
    over the original. A file that loads only by salvaging damaged track
    chunks is refused: writing the salvaged copy back would delete what could
    not be read. On failure `error` holds the reason and the file on disk is
    unchanged. */
bool rewriteMidiFileTempo (const juce::File& file, double bpm, juce::String& error);

/** Merges split parts into one file. The first file is the base: its tracks
    are kept, with its second track replaced by that track plus every
    channel-voice event of every track of the other files (their meta events
    are dropped), in time order with note-offs matched; a base of fewer than
    two tracks gets the merged track appended. Returns an empty MidiFile (no
    tracks) when the list is empty or the time formats differ. */
juce::MidiFile mergeMidiFiles (const std::vector<juce::MidiFile>& files);
