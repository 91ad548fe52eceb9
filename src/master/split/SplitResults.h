#pragma once

// What the processor's split answers the Split panel and the AutoSplit
// overlay: one record per written part file, and a proposal of which stack
// row each part of a file would fill. Plain values; any thread.

#include <juce_core/juce_core.h>

#include <vector>

/** One written part, as the UI shows it. */
struct SplitPartDto
{
    juce::String name;      // display name with the mode's suffix ("Bass Drum 1 (C1)", "Highest (C4-G5)")
    /** Channel mode: the MIDI channel after a remap; drum mode: the lane's
        note number; voice mode: the voice or band number. */
    int channel = 0;
    /** Channel mode: the channel the part was read from (kept through a
        remap); voice mode: the voice or band number; drum lanes: 0. */
    int sourceChannel = 0;
    int lowestNote = 127;
    int highestNote = 0;
    int noteCount = 0;      // note-ons with velocity above 0
    int trackIndex = 0;     // 0-based source track
    int role = 0;           // classifyTrackRole (drums for a drum lane): 0 drums, 1 bass, 2 chords, 3 melody
    juce::String filePath;  // the part file in the "transforms" folder
};

/** The channel parts of a file with a stack row proposed for each. */
struct AutoSplitProposal
{
    std::vector<SplitPartDto> parts;
    std::vector<int> roleOfPart;  // per part: row 0 drums, 1 bass, 2 chords, 3 melody, -1 none
    bool conflict = false;        // more than four parts with notes, or two parts wanting one row
    double loopLengthBeats = 0.0; // the source's length in quarter notes, whole bars
    bool keyShiftBaked = false;   // the part files already carry the key shift (never here)
};
