#pragma once

// The tint and message laid over the window (or the folder tree) while
// something is dragged over it: green when the drop would be taken, red with
// the reason when not. It never takes the mouse. Message thread only.

#include "ui/folders/drop/FolderDrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

class FolderDropOverlay : public juce::Component
{
public:
    FolderDropOverlay();

    /** Sets the state and text, shows the overlay in front (no focus) and repaints. */
    void show (const FolderDrop::OverlayText& state);

    bool isAccepted() const noexcept { return accepted; }
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override;

private:
    bool accepted = false;
    juce::String text;
};
