#pragma once

// The Octave cell of a file-table row (column 17): the file's octave shift,
// -4..4, with its two steppers. Message thread only.

#include "ui/browser/cells/ShiftCellComponent.h"

class FileTableModel::OctaveCellComponent : public ShiftCellComponent
{
public:
    static constexpr int maxOctaves = 4;

    OctaveCellComponent();
    ~OctaveCellComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveCellComponent)
};
