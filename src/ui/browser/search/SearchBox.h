#pragma once

// The browser's search field. It types no key held with Ctrl or Alt: such a
// key is either one of the field's editing commands (copy, paste, cut, undo,
// select all, word moves) or it goes on to the window, so that the window's
// shortcuts (Ctrl+, for the settings) work while the field has the focus. A
// plain TextEditor would insert the key's character (on Linux Ctrl+, types
// ","). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class SearchBox : public juce::TextEditor
{
public:
    SearchBox();

    bool keyPressed (const juce::KeyPress&) override;
};
