/*
 * Limits the shared shift cell to eleven semitones either way and gives it a tooltip.
 */
#include "ui/browser/cells/SemitoneCellComponent.h"

FileTableModel::SemitoneCellComponent::SemitoneCellComponent()
    : ShiftCellComponent (maxSemitones, "Semitone")
{
    setTooltip (juce::translate ("Source semitone shift (applied before Key Shift)"));
}

FileTableModel::SemitoneCellComponent::~SemitoneCellComponent() = default;
