#pragma once

// The base of the modal cards that cover a whole window and own themselves:
// the About box, the feedback form and the MCP prompt card. launchOver() puts
// one over the top-level component of its parent, filling it, or, without a
// parent, on the desktop as a temporary window of the card's size; always on
// top and modal, deleted by the modal manager when its modal state ends. On
// a window it follows the window's size (resized, maximised).
//
// When the window under an open card is deleted (a plug-in window closed,
// the program quit), JUCE's modal manager takes the window for the card's
// owner and gives the card up without deleting it, and nobody else holds it:
// the card then deletes itself as soon as it loses its place, not later, as
// no message may be delivered after a program's last window. Message thread
// only.

#include <juce_gui_basics/juce_gui_basics.h>

class ModalOverlay : public juce::Component
{
public:
    /** Shows the overlay and hands it its own lifetime. The caller gives it
        the keyboard focus where it wants it. */
    static void launchOver (ModalOverlay* overlay, juce::Component* parent, int desktopWidth, int desktopHeight);

    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

protected:
    ModalOverlay() = default;

private:
    bool ownsItself = false;   // launched: deletes itself once orphaned

    JUCE_DECLARE_NON_COPYABLE (ModalOverlay)
};
