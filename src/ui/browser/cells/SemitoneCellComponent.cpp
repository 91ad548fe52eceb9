#include "ui/browser/cells/SemitoneCellComponent.h"

CorvaneBrowseEditor::FileTableModel::SemitoneCellComponent::SemitoneCellComponent()
    : ShiftCellComponent (maxSemitones, "Semitone")
{
    setTooltip (juce::translate ("Source semitone shift (applied before Key Shift)"));
}

CorvaneBrowseEditor::FileTableModel::SemitoneCellComponent::~SemitoneCellComponent() = default;
