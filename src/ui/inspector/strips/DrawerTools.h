#pragma once

// The ten drawer tools by id: 0 MidiStack, 1 Variations, 2 Split, 3 Key Shift,
// 4 Chord Fit, 5 DrumMap, 6 Groove, 7 Analysis, 8 Hooks, 9 Rhythm Transform.
// Ids 3 to 6 are the live transforms that change what an audition plays.

#include <juce_core/juce_core.h>

namespace DrawerTools
{
constexpr int count = 10;

inline bool isTransformTool (int id) { return id >= 3 && id <= 6; }

/** The untranslated name; "MidiStack" for an id outside 0..9. */
juce::String getName (int id);

/** The translated one-sentence description; empty outside 0..9. */
juce::String getDescription (int id);

/** 0 plays patterns (MidiStack), 1 creates new files, 2 changes playback,
    3 shows information; 0 outside 1..9. */
int getGroup (int id);
} // namespace DrawerTools
