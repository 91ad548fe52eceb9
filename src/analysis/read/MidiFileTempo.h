#pragma once

// Reading and rewriting the tempo of a MIDI file held in memory.

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** Tempo in beats per minute of the earliest tempo event over all tracks (the
    first one found wins a tie), or nothing when there is none or its value is
    not above 0. */
std::optional<double> getFirstTempoBpm (const juce::MidiFile& file);

/** The same for a file on disk (read as loadMidiFileWithRecovery reads it);
    nothing when it cannot be read either. */
std::optional<double> readFirstTempoBpm (const juce::File& file);

/** Microseconds per quarter note held to what a tempo event can carry
    (1..16,777,215); below 1 or not a number gives 1. */
int clampedTempoMicroseconds (double micros);

/** Sets the file's tempo to `bpm` (a value not above 0 counts as 120).

    With a tempo event, every tempo event is scaled so that the earliest one
    becomes `bpm` and later changes keep their ratio to it. Without one, a
    tempo event is inserted at time 0 of the first track (a track is created
    when the file has none). Values are clamped to 1..16,777,215 microseconds
    per quarter note. */
void setFileTempo (juce::MidiFile& file, double bpm);
