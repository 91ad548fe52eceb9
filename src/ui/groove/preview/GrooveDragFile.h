#pragma once

// The file the Groove panel's preview hands to a DAW: the rendered source as
// a type-0 Standard MIDI File named "<stem>_<uuid>.mid" in the "corvane_drag"
// folder of this user's private drag root (DragFileFolders::perDragRoot,
// 0700 and owner-checked, so no other user can plant or read it). Older
// files there follow the drag files' one clean-up rule. Message thread.

#include <juce_audio_basics/juce_audio_basics.h>

/** The folder the drag files go to, created when missing; none when the
    private root is refused. */
juce::File grooveDragFolder();

/** Writes the sequence with its resolution; the written file, or none when
    nothing could be written. */
juce::File writeGrooveDragFile (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, const juce::String& stem);
