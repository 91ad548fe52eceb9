#pragma once

// The semitone shift the browser applies to a file's notes, and the first
// step of the transform chain.

#include <juce_audio_basics/juce_audio_basics.h>

/** Adds `semitones` to the note number of every note-on and note-off event
    (clamped to 0..127); events on channel 10 keep their notes unless
    includeChannel10 is set (a file of drums alone). Timestamps,
    velocities, other events and the note pairing are unchanged. */
inline void transposeNoteMessages (juce::MidiMessageSequence& sequence, int semitones, bool includeChannel10)
{
    if (semitones == 0)
        return;

    for (auto* holder : sequence)
    {
        auto& m = holder->message;
        if (m.isNoteOnOrOff() && (includeChannel10 || m.getChannel() != 10))
            m.setNoteNumber ((int) juce::jlimit<juce::int64> (0, 127, (juce::int64) m.getNoteNumber() + semitones));
    }
}
