#pragma once

// The General MIDI program a stack row plays a file with: the first program
// change of the file that suits the row's role, else the row's default
// (MidiStackModel::defaultInstrumentForRow). The audition and the MidiStack
// loaders share it. Any thread; reads the file.

#include <juce_core/juce_core.h>

/** Roles, as the stack's rows: 0 drums, 1 bass, 2 chords, 3 melody. Drums
    give -2 (the drum kit) without reading the file. */
int chooseGmProgramForRole (int role, const juce::File& file);
