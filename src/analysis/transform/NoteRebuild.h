#pragma once

// Putting transformed notes back into the file they came from: every note
// returns to the track that held its channel's notes, and everything else of
// the source tracks (tempo, metre, programs, controllers, names) stays where
// it was. The drag-out of a file with its preview transforms uses it.
//
// Pure; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

/** A new file at the source's resolution: the source's tracks without their
    notes, and the notes of `notes` (timed in sequenceTicks per quarter) on
    channels 1..16, each in the first track with the most note-ons on its
    channel, else in the first track with the most note-ons overall. An
    end-of-track event that a note would outlast moves to the track's end. */
juce::MidiFile rebuildMidiFileWithNotes (const juce::MidiFile& source, const juce::MidiMessageSequence& notes, int sequenceTicks);
