#pragma once

// Naming drum notes after a drum-mapping file: its third column (SourceInst)
// names the note of its first. Keyboard selectors use it to label keys.
//
// Pure apart from reading the file once; the returned function may be called
// from any thread and copied freely (copies share one map).

#include <juce_core/juce_core.h>

#include <functional>

using DrumNoteNamer = std::function<juce::String (int)>;

/** The names of the mapping file, falling back to `fallback` for a note it
    does not name; `fallback` itself when the file does not exist. Comment
    lines ("#" or "//"), blank lines, notes outside 0..127 and empty names are
    skipped; a later line for a note wins. */
DrumNoteNamer loadDrumMapNoteNames (const juce::File& mappingFile, DrumNoteNamer fallback);
