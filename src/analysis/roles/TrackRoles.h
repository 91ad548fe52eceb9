#pragma once

// The roles of a file: what its music does, as role words joined with ";".
//
// Vocabulary shared by the whole system: "drums", "bass", "chord", "pad",
// "melody", "plucks", "arpeggios", and "song" for a multi-part file (more than
// two parts carry notes and at least two different roles were found). A part
// is a track, or each channel of a track whose notes lie on several.
// Pure functions of the file; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

/** Role words of a file whose event times are in seconds, joined with ";";
    empty when no rule fired. The scanner passes the tempo of
    firstTrackTempo. */
juce::String analyzeFileRoles (const juce::MidiFile& fileInSeconds, double tempoBpm);

/** The first tempo of track 0 strictly between 20 and 400 BPM; 120 when
    there is none. */
double firstTrackTempo (const juce::MidiFile& file);
