#pragma once

// The General MIDI program a name suggests: drum words give 0, bass, piano,
// guitar, organ, string, brass, lead, pad, flute and sax words give a program
// of their family. The browser and the Split tool's automatic instruments
// read track and file names with it. Pure; any thread.

#include <juce_core/juce_core.h>

/** A General MIDI program 0..127 for a track name, 0 for drum names, -1 for none. */
int guessGmProgramFromName (const juce::String& name);
