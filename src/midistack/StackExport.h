#pragma once

// The stack as one Standard MIDI File: the active cell of every row that
// sounds becomes a track, repeated to the length of the longest active cell
// (silenced rows count for the length), with the cell's key fit, behind a
// tempo track of 120 BPM.
//
// build() works on a copy of the model and the key-shift settings the caller
// took under the stack lock; write() replaces the chosen file durably. Message
// thread; no lock.

#include "analysis/harmony/KeyShiftSettings.h"
#include "foundation/userdata/MidiStackModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

struct StackExport
{
    /** The file to write; nothing (and the line "MidiStack: export skipped -
        no active cells") when no row has an active cell that sounds. */
    static std::optional<juce::MidiFile> build (const MidiStackModel& model, const KeyShiftSettings& keyShift);

    /** Writes the file as type 1 over target; the old file stays on failure.
        Logs "MidiStack: Exported to " or "MidiStack: Export write failed for "
        + the target's path. */
    static bool write (const juce::MidiFile& file, const juce::File& target);

    /** The file the save dialog proposes: the set's file name with ".mid" in
        the sets folder. */
    static juce::File proposedFile (const juce::File& setsFolder, const juce::String& setName);
};
