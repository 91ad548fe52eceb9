#pragma once

// One before/after row of the batch rename preview as the list draws it.
// The dialog's model fills these from its plan; the list only shows them.

#include <juce_core/juce_core.h>

struct BatchRenamePreviewRow
{
    /** How a row is drawn; the values are fixed. */
    enum Kind : int
    {
        plain = 0,      // renamed as shown, or nothing to note
        note = 1,       // a part was left out or is unsure
        conflict = 2,   // blocks the run
        excluded = 3,   // not ticked: keeps its name
        renamed = 4,    // after a run
        notRenamed = 5  // after a run
    };

    juce::String oldName;
    juce::String newName;
    juce::String remark;
    int kind = plain;
    bool included = true;
};
