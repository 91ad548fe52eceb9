#pragma once

// What one repaint of the MidiStack grid reads: the stack snapshot of the
// last refresh, the grid's own view state (hover, selection, flash, column
// fills, chord-fit pass), the layout of the moment, the playback picture and
// the clock read once for this repaint, the pattern source and the learn
// state. The painters are free functions of these inputs: they hold no
// lock, load no file and change nothing.

#include "ui/midistack/grid/MidiStackGridHost.h"
#include "ui/midistack/layout/CellControls.h"
#include "ui/midistack/layout/GridLayout.h"

#include <juce_graphics/juce_graphics.h>

class CellPictures;

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

/** The grid's own state that painting shows. */
struct GridViewState
{
    int hoverRow = -1, hoverColumn = -1;
    CellPart hoverPart = CellPart::none;
    int hoverTargetRow = -1, hoverTargetSegment = -1;
    int hoverChannelRow = -1;
    std::array<bool, 4> clearRowButtonHover {};
    bool clearAllButtonHover = false;
    bool autoAssignButtonHover = false;
    int followButtonHover = 0;        // 1 the follow button, 2 its menu arrow
    bool learnTargetHovered = false;
    std::set<std::pair<int, int>> selectedCells;
    int flashRow = -2;                // -2 none, -1 a whole column
    int flashColumn = -1;
    double flashStartMs = 0.0;
    std::array<bool, 4> columnFillPending {};
    std::array<bool, 16> fillSuggestionActive {};
    // The chord-fit state of the last transform pass.
    int transformAnchorRow = -1;
    bool anchorChordsFound = false;
    bool transformStatusSettled = true;

};

struct GridPaintInputs
{
    GridPaintInputs (const StackGridSnapshot& s, const GridViewState& v) : snapshot (s), view (v) {}

    const StackGridSnapshot& snapshot;
    const GridViewState& view;
    GridLayout layout;
    GridPlaybackPicture playback;
    double nowMs = 0.0;
    const NotePatternSource* patterns = nullptr;
    /** A cell's transformed thumbnail while transforms apply, else null. */
    std::function<std::shared_ptr<const NotePattern> (int row, int column)> transformedPattern;
    GridLearnState learn;
    GridLearnAdapter* learnAdapter = nullptr;
    const juce::Image* rerollIcon = nullptr;
    const juce::Image* trashIcon = nullptr;
    /** The instrument dropdown's text for a program (-2 the drum kit). */
    std::function<juce::String (int program)> instrumentLabel;
    /** Receiver uuid -> label, refreshed by the row-header painter. */
    std::map<juce::String, juce::String>* rowTargetNames = nullptr;
    /** The grid's pictures of its cells as far as their notes; null: every
        cell is drawn whole. */
    CellPictures* cellPictures = nullptr;
};
