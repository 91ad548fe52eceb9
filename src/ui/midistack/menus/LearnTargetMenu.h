#pragma once

// The small menu a right press opens on a learn target while the grid is in
// MIDI learn mode: map, remap or unmap the target. Pure building and result
// handling; the grid opens it.

#include "ui/midistack/grid/MidiStackGridHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The menu's items. */
namespace LearnMenuItem
{
enum : int
{
    map = 1,       // "Map this..." / "Remap..."
    remove = 2,    // "Remove mapping"
    current = 3    // "Currently: ...", disabled
};
}

/** "Cell Bass / B", "Column A Play", "Drums Mute", "Grid Stop", "Prev File", ...
    rowLabels are the grid's cached row labels ("?" outside 0..3), column
    letters "A".."D" ("?" otherwise); "Unknown" for other actions. */
juce::String learnTargetTitle (int action, int row, int column, const std::array<juce::String, 4>& rowLabels);

/** The title as section header; with a mapping a disabled "Currently: " line,
    a separator, "Remap..." and "Remove mapping"; without one a separator,
    "Map this..." and a disabled "Remove mapping". */
juce::PopupMenu buildLearnTargetMenu (const juce::String& title, const juce::String& mappingLabel);

/** Map arms learning for the target, remove erases and saves its mappings;
    anything else does nothing. True when the adapter was changed. */
bool applyLearnTargetMenuResult (GridLearnAdapter& adapter, int result, int action, int row, int column);
