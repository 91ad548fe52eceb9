#pragma once

// Writing a generated Standard MIDI File without ever mixing two files.
//
// JUCE's FileOutputStream appends to a file that exists, so writing straight
// to a target that another run (or another process) has just created would
// leave both outputs in one file. Both writers here write into a fresh hidden
// temporary file beside the target and then put it in place as a whole:
// writeNewFile refuses a target that exists by then (the output names are
// picked by testing for existence without reserving), writeReplacing
// replaces it atomically. A failed write leaves the target untouched and
// removes the temporary file.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

class VariationFileWriter
{
public:
    enum class Outcome
    {
        written,
        cannotCreate,    // the temporary file could not be opened
        cannotWrite,     // writing or the final flush failed
        targetExists,    // writeNewFile only: the target is taken
        cannotReplace    // the temporary file could not be moved into place
    };

    /** Writes `file` as SMF type `midiFileType` to `target`, which must not exist. */
    static Outcome writeNewFile (const juce::MidiFile& file, int midiFileType, const juce::File& target);

    /** Writes `file` as SMF type `midiFileType` to `target`, replacing it as a whole. */
    static Outcome writeReplacing (const juce::MidiFile& file, int midiFileType, const juce::File& target);

private:
    static Outcome writeTemporary (const juce::MidiFile& file, int midiFileType, const juce::File& temporary);
};
