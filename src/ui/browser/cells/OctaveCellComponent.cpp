/*
 * Sets the shared shift cell's range to four octaves either way.
 */
#include "ui/browser/cells/OctaveCellComponent.h"

FileTableModel::OctaveCellComponent::OctaveCellComponent() : ShiftCellComponent (maxOctaves, "Octave")
{
}

FileTableModel::OctaveCellComponent::~OctaveCellComponent() = default;
