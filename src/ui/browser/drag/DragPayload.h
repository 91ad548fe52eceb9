#pragma once

// The one payload every drag started in the browser carries: the dragged
// files' full paths in drag order and, at the same index, their library ids
// (-1 for a file outside the library). Pure functions, message thread.

#include "ui/folders/drop/FolderDrop.h"

#include <juce_core/juce_core.h>

/** { "paths": [...], "dbIds": [...] } */
juce::var makeDragPayload (const juce::StringArray& paths, const juce::Array<juce::int64>& ids);
juce::var makeDragPayload (const juce::String& path, juce::int64 id);


/** The MIDI files among the description's "paths", in order; empty for any other description. */
juce::StringArray dragPayloadMidiPaths (const juce::var& description);

/** Whether the description's "paths" hold at least one MIDI file. */
bool dragSourceHasMidiFiles (const juce::var& description);

/** The library id at the index of "dbIds", or -1 when the array is shorter. */
juce::int64 dragPayloadIdAt (const juce::var& description, int index);
