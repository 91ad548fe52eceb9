#include "ui/browser/cells/OctaveCellComponent.h"

CorvaneBrowseEditor::FileTableModel::OctaveCellComponent::OctaveCellComponent() : ShiftCellComponent (maxOctaves, "Octave")
{
}

CorvaneBrowseEditor::FileTableModel::OctaveCellComponent::~OctaveCellComponent() = default;
