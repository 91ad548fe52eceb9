/*
 * Splits key presses in two: those with a modifier reach just the command mapper, whose false
 * result leaves them unhandled.
 */
#include "ui/browser/search/SearchBox.h"

SearchBox::SearchBox() : juce::TextEditor ("Search") {}

bool SearchBox::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return juce::TextEditorKeyMapper<juce::TextEditor>::invokeKeyFunction (*this, key);
    return juce::TextEditor::keyPressed (key);
}
