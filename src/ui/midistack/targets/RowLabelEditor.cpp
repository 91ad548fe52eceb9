/*
 * Places a juce::TextEditor over a row label as a child of the parent component and ends the edit
 * through commit or cancel. Both finish in close, which detaches the editor and resets the state,
 * so isOpen is false at once and begin can run again. The shared alive flag and the cleared
 * callbacks keep a late editor event from reaching an owner that is going away.
 */
#include "ui/midistack/targets/RowLabelEditor.h"

#include "ui/midistack/paint/CellPainter.h"

RowLabelEditor::RowLabelEditor (juce::Component& parentToUse) : parent (parentToUse) {}

RowLabelEditor::~RowLabelEditor()
{
    *alive = false;
    if (editor != nullptr)
    {
        // Removing a focused child can raise a focus loss, so the callbacks go first; otherwise
        // teardown could commit the text.
        editor->onReturnKey = nullptr;
        editor->onEscapeKey = nullptr;
        editor->onFocusLost = nullptr;
        parent.removeChildComponent (editor.get());
    }
}

void RowLabelEditor::begin (int row, juce::Rectangle<int> labelBounds, const juce::String& label)
{
    if (row < 0 || row > 3 || editor != nullptr)
        return;
    editingRow = row;
    finished = false;

    const auto colour = rowColour (row);
    editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (false);
    editor->setFont (juce::Font (13.0f, juce::Font::bold));
    editor->setJustification (juce::Justification::centredLeft);
    editor->setInputRestrictions (maxLength);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1a1a));
    editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor->setColour (juce::TextEditor::highlightColourId, colour.withAlpha ((juce::uint8) 0x73));
    editor->setColour (juce::TextEditor::outlineColourId, colour);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, colour);
    editor->setBounds (labelBounds);
    editor->setText (label, juce::dontSendNotification);

    // Each callback checks that this object still lives: the editor may
    // deliver one while its owner is being torn down.
    auto flag = alive;
    // The captured copy of the shared pointer keeps the flag readable after this object is gone;
    // `this` is used once the flag has been tested.
    editor->onReturnKey = [this, flag] { if (*flag) commit(); };
    editor->onFocusLost = [this, flag] { if (*flag) commit(); };
    editor->onEscapeKey = [this, flag] { if (*flag) cancel(); };

    parent.addAndMakeVisible (*editor);
    editor->grabKeyboardFocus();
    editor->selectAll();
}

void RowLabelEditor::commit()
{
    if (finished || editor == nullptr)
        return;
    // Raised before close so that a nested commit or cancel stops at the guard above; close lowers
    // it again for the next edit.
    finished = true;
    const auto text = editor->getText();
    // Text and row are copied because close gives the editor away and sets editingRow to -1.
    // onCommit runs last, with the editor already closed.
    const auto row = editingRow;
    close();
    if (row >= 0 && row < 4 && onCommit)
        onCommit (row, text);
}

void RowLabelEditor::cancel()
{
    if (finished || editor == nullptr)
        return;
    finished = true;
    close();
    parent.repaint();
}

void RowLabelEditor::close()
{
    if (editor == nullptr)
        return;
    editor->onReturnKey = nullptr;
    editor->onEscapeKey = nullptr;
    editor->onFocusLost = nullptr;
    editor->setVisible (false);
    parent.removeChildComponent (editor.get());

    // Deleted after the current event: we may be inside one of its callbacks.
    std::shared_ptr<juce::TextEditor> retired (editor.release());
    juce::Component::SafePointer<juce::Component> parentAlive (&parent);
    // A std::function must be copyable, so the editor is held by a shared_ptr here. The parent may
    // be deleted before the message runs, hence the SafePointer.
    juce::MessageManager::callAsync ([retired, parentAlive]() mutable
                                     {
                                         retired.reset();
                                         if (parentAlive != nullptr)
                                             parentAlive->repaint();
                                     });
    editingRow = -1;
    finished = false;
}
