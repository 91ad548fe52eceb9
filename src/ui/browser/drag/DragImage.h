#pragma once

// The picture under the pointer while files are dragged out of the browser:
// the file's notes with its name (or the count of files and a badge), or a
// slim name strip when there is no pattern. Message thread only.

#include "analysis/read/NotePattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** `pattern` may be null; lengthBeats <= 0 means the pattern's own length. */
juce::ScaledImage makeDragImage (const juce::StringArray& fileNames, const NotePattern* pattern, double lengthBeats);
