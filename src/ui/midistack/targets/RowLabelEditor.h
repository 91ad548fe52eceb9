#pragma once

// The inline editor of a stack row's label, opened over the label by a
// double click. Return and a loss of focus commit, Escape cancels; whichever
// comes first finishes the edit, so a focus loss right after Return commits
// nothing twice. The text editor is never destroyed inside its own callback:
// closing detaches it and posts its deletion to the message queue. Message
// thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class RowLabelEditor
{
public:
    /** `parent` is the grid the editor sits on; it outlives this object. */
    explicit RowLabelEditor (juce::Component& parent);
    ~RowLabelEditor();

    /** The new label of a row 0..3; the grid stores it under the stack lock and refreshes. */
    std::function<void (int row, const juce::String& text)> onCommit;

    /** Opens the editor over `labelBounds`; ignored for rows outside 0..3 or while one is open. */
    void begin (int row, juce::Rectangle<int> labelBounds, const juce::String& label);
    void commit();
    void cancel();

    bool isOpen() const noexcept { return editor != nullptr; }
    int getEditingRow() const noexcept { return editingRow; }
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    static constexpr int maxLength = 16;

private:
    void close();

    juce::Component& parent;
    std::unique_ptr<juce::TextEditor> editor;
    int editingRow = -1;
    bool finished = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
