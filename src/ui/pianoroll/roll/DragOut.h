#pragma once

// Hands files to the desktop's drag and drop (XDND through JUCE). The detail
// roll drags through this interface so that tests can watch what would leave
// the window without a drag session. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class DragOut
{
public:
    virtual ~DragOut() = default;

    /** Starts an external drag of the files from `source`; false when none
        could start. */
    virtual bool dragFiles (const juce::StringArray& paths, juce::Component* source) = 0;

    /** The system drag (juce::DragAndDropContainer::performExternalDragDropOfFiles). */
    static DragOut& system();
};
