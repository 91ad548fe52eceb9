#pragma once

// "corrupted.log": one line per MIDI file the scanner could not parse, next to
// "plugin.log" in the data root's "logs" folder. The library report and the
// support tools read it back.
//
// A line is the local time ("HH:MM:SS.mmm"), a space and the entry text. The
// file is deleted before a line when it has grown past 10,485,760 bytes, and
// it has no header. Writers of one process are serialised; two processes
// (a Radude and CorvaneMCP both scan) append with single writes and may
// interleave only whole lines.

#include <juce_core/juce_core.h>

/** "corrupted.log" in the folder of "plugin.log". */
juce::File getCorruptedLogFile();

/** Appends one line; never reports a failure. Any thread. */
void logCorruptedFile (const juce::String& text);
