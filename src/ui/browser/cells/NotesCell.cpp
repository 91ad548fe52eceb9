#include "ui/browser/cells/NotesCell.h"

#include <algorithm>

namespace notes_cell_detail
{
/** The first 500 code points (juce::String counts characters, never bytes). */
juce::String cut (const juce::String& text)
{
    return text.substring (0, FileTableModel::NotesCell::maxCharacters);
}
} // namespace notes_cell_detail

FileTableModel::NotesCell::NotesCell()
{
    editor.setMultiLine (false);
    editor.setPasswordCharacter (0);
    editor.setInputRestrictions (maxCharacters, {});
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setFont (juce::Font (13.0f));
    editor.onReturnKey = [this] {
        commit();
        moveFocusAwayFromEditor();
    };
    editor.onFocusLost = [this] { commit(); };
    // A press inside the field marks the cell too, so that a selection
    // change commits what is typed there.
    editor.addMouseListener (this, false);
    addAndMakeVisible (editor);
}

FileTableModel::NotesCell::~NotesCell()
{
    // The table deletes cells when rows or columns go and when it closes; an
    // edit in progress is kept. The field's own focus loss comes too late.
    editor.removeMouseListener (this);
    commit();
}

void FileTableModel::NotesCell::setModel (FileTableModel* newModel)
{
    model = newModel;
}

void FileTableModel::NotesCell::setRow (int newRowIndex, juce::int64 newFileId, const juce::String& notes)
{
    const bool sameFile = newFileId == fileId;
    if (! sameFile)
        commit();
    rowIndex = newRowIndex;
    fileId = newFileId;
    editor.setTitle ("Notes, row " + juce::String (newRowIndex + 1));

    // The table refreshes its cells whenever rows arrive (a page, a pass): an
    // edit of this very file stays in the field, to be committed as usual,
    // against the notes the library holds now.
    if (sameFile && notes_cell_detail::cut (editor.getText()) != committedNotes)
    {
        committedNotes = notes_cell_detail::cut (notes);
        updateTooltip();
        return;
    }
    setNotes (notes);
}

void FileTableModel::NotesCell::setNotes (const juce::String& notes)
{
    using namespace notes_cell_detail;
    const auto typed = editor.getText();
    if (typed.isNotEmpty() && typed != committedNotes)
    {
        committedNotes = cut (typed);
        updateTooltip();
        report();
    }
    committedNotes = cut (notes);
    editor.setText (committedNotes, juce::dontSendNotification);
    updateTooltip();
}

void FileTableModel::NotesCell::commit()
{
    const auto text = notes_cell_detail::cut (editor.getText());
    if (text == committedNotes)
        return;
    committedNotes = text;
    updateTooltip();
    report();
}

void FileTableModel::NotesCell::report()
{
    if (fileId <= 0 || model == nullptr || ! model->onNotesChanged)
        return;
    // The handler may refresh the table and so replace this cell.
    const auto notify = model->onNotesChanged;
    notify (fileId, committedNotes);
}

void FileTableModel::NotesCell::updateTooltip()
{
    setTooltip (committedNotes.length() > tooltipAfterCharacters ? committedNotes : juce::String());
}

void FileTableModel::NotesCell::moveFocusAwayFromEditor()
{
    // The row does not take focus itself, and asking it would leave focus in
    // the field: the nearest ancestor that takes focus (the table) gets it.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (parent->getWantsKeyboardFocus() && parent->isShowing())
        {
            parent->grabKeyboardFocus();
            return;
        }
    }
    editor.giveAwayKeyboardFocus();
}

void FileTableModel::NotesCell::mouseDown (const juce::MouseEvent& e)
{
    if (model != nullptr)
        model->activeNotesCell = this;
    if (e.eventComponent != &editor)
        editor.grabKeyboardFocus();
}

void FileTableModel::NotesCell::resized()
{
    editor.setBounds (2, 2, std::max (0, getWidth() - 4), std::max (0, getHeight() - 4));
}
