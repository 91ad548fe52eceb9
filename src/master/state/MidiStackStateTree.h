#pragma once

// The MidiStack section of the Radude's saved state: seven set properties on
// the root, a "Rows" child (four "Row") and a "Cells" child ("C" per cell,
// the 16 model cells row-major, then the extra clip slots 4..15). The writers
// work on copies taken under the processor's stack lock; the readers build
// values and touch no processor.

#include "foundation/userdata/MidiStackModel.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace MidiStackStateTree
{
struct RememberedTarget
{
    juce::String uuid;
    juce::String name;
};

/** Sets the seven set properties, then appends "Rows" and "Cells" (model cells only). */
void writeStackTree (juce::ValueTree& state, const MidiStackModel& model, const std::array<bool, 4>& gmTargets,
                     const std::array<RememberedTarget, 4>& rememberedTargets);

/** Appends slots 4..15 (rowId = slot, colId 0) to the first "Cells" child,
    creating it when there is none. */
void appendSlotCells (juce::ValueTree& state, const std::array<MidiStack::Cell, 16>& slotCells);

/** One "C" child, or nothing for a suggestion or an empty cell without a path. */
void appendCellTree (juce::ValueTree& parent, int rowId, int colId, const MidiStack::Cell& cell);

/** A default cell filled from a "C" child; `index` stands for the row in the
    channel and program defaults. */
MidiStack::Cell readCellTree (const juce::ValueTree& cellTree, int index);

/** The model a state tree describes, dirty flag clear. */
MidiStackModel readStackTree (const juce::ValueTree& state, int formatVersion);
} // namespace MidiStackStateTree
