#pragma once

// The temporary MIDI files behind the hook cards: a card's notes written as
// a format-0 file at the source's resolution and tempo into a fresh folder
// below the per-user drag root (DragFileFolders: 0700, owner checked), named
// after the selected file: "<stem>_Hook_A" .. "_Hook_D", "<stem>_Hook_HiddenGem"
// and "<stem>_Loop". Message thread.

#include "ui/analysis/hooks/job/HookExtraction.h"

#include <juce_core/juce_core.h>

#include <vector>

/** "<stem>_Hook_" + the card's class (a letter, or "HiddenGem" for index 4). */
juce::String hookDragFileName (const juce::String& stem, int index);

/** "<stem>_Loop". */
juce::String hookLoopFileName (const juce::String& stem);

/** The file's path; empty without notes or resolution, or when the write fails. */
juce::String writeHookNotesFile (const std::vector<NoteEvent>& notes, const HookSourceData& source,
                                 const juce::String& name);
