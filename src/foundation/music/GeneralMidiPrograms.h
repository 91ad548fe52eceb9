#pragma once

// The General MIDI Level 1 sound set: the 128 program names and the sixteen
// families of eight programs each, spelled as the instrument menus show them.
// The stack's row menu and the Split tool's channel menu read the same table.
// Static data; any thread.

#include <juce_core/juce_core.h>

/** "Acoustic Grand Piano" for 0 .. "Gunshot" for 127; empty outside 0..127. */
juce::String generalMidiProgramName (int program);

/** "001 - Acoustic Grand Piano" .. "128 - Gunshot": the number counted from 1
    with leading zeros to three digits; empty outside 0..127. */
juce::String generalMidiProgramLabel (int program);

/** "Piano", "Chromatic Perc", ... "Sound FX" for families 0..15 (family =
    program / 8), untranslated; empty outside 0..15. */
juce::String generalMidiFamilyName (int family);

/** True for programs 0..111, the families played for their pitches (piano to
    ethnic instruments). False for the percussive family (112..119, Tinkle
    Bell to Reverse Cymbal) and the sound effects (120..127), which a drum
    rack may well use, and for anything outside 0..127 (no program). */
bool isPitchedGeneralMidiProgram (int program);
