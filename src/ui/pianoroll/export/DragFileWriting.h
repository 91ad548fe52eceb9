#pragma once

// What the writers of drag files share: the number in cache file names and
// the one way a finished MIDI file reaches the disk.

#include <juce_audio_basics/juce_audio_basics.h>

namespace MidiDragExport::detail
{
/** hash = hash x 31 + code point over the text, signed 32-bit, in decimal
    ("-123" when negative): the same value as juce::String::hashCode. */
juce::String pathHash (const juce::String& path);

/** Creates the cache folder (with its parents) and clears out stale files;
    the folder, or an invalid File when it cannot be made. */
juce::File prepareCacheFolder (const juce::File& folder);

/** Writes the file with the given format through a temporary name renamed
    over `target` (an identical file is kept as it is). False on failure. */
bool writeMidiFile (const juce::MidiFile& midi, int format, const juce::File& target);

/** The tempo and time signature meta events every render starts with. */
juce::MidiMessage tempoEvent (double bpm);
juce::MidiMessage timeSignatureEvent (int numerator, int denominator);
} // namespace MidiDragExport::detail
