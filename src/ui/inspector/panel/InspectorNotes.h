#pragma once

// The shown file's notes: the Comments editor and the notes last received or
// sent. A note is sent (callbacks.onNotesChanged) when the editor loses the
// focus, when other notes replace it and when the layout hides the editor;
// the panel also sends it before another file is shown and when it goes.
// Message thread only.

#include "ui/inspector/panel/InspectorContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InspectorNotes
{
public:
    explicit InspectorNotes (InspectorContext& context);

    juce::TextEditor& getEditor() noexcept { return editor; }
    const juce::String& getStored() const noexcept { return storedNotes; }

    /** Sends what the editor holds when it differs from the notes last
        received or sent. */
    void commit();
    /** Notes from elsewhere: typing still in the editor is sent first. */
    void setText (const juce::String& text);

    /** Shows the editor over `area`, or hides it (sending first) when the
        area is empty. */
    void place (juce::Rectangle<int> area);
    void hide (bool commitFirst);

private:
    InspectorContext& ctx;
    juce::TextEditor editor;
    juce::String storedNotes;
    // Set while the focus loss that hiding the editor caused is yet to be
    // reported (the editor reports it from a posted message).
    bool commitSuppressed = false;

    JUCE_DECLARE_NON_COPYABLE (InspectorNotes)
};
