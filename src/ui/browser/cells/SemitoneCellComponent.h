#pragma once

// The Semitone cell of a file-table row (column 19): the file's semitone
// shift, -11..11, which applies before Key Shift, with its two steppers.
// Message thread only.

#include "ui/browser/cells/ShiftCellComponent.h"

class FileTableModel::SemitoneCellComponent : public ShiftCellComponent,
                                                                   public juce::SettableTooltipClient
{
public:
    static constexpr int maxSemitones = 11;

    SemitoneCellComponent();
    ~SemitoneCellComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SemitoneCellComponent)
};
