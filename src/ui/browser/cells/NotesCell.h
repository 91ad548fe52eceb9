#pragma once

// The Comments cell of a file-table row (column 16): a one-line text field
// over the file's notes (its library description), at most 500 characters.
// An edit is reported through the model's onNotesChanged when it is
// committed: on Return, when the field loses focus, when the cell moves to
// another file, when the model's selection changes (for the cell last
// pressed) and when the cell goes away. The cell never stores anything
// itself. Message thread only.
//
// committedNotes is the text last reported or received; the field may hold
// more (an edit in progress). setNotes takes a text from the library and
// first reports an edit in progress, so arriving notes never swallow typing.

#include "ui/browser/filelist/FileTableModel.h"

class FileTableModel::NotesCell : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int maxCharacters = 500;
    /** Longer notes show whole in the tooltip. */
    static constexpr int tooltipAfterCharacters = 30;

    NotesCell();
    ~NotesCell() override;

    void setModel (FileTableModel* model);
    /** Commits an edit of the previous file first when the id changes; for
        the same file an edit in progress stays in the field. */
    void setRow (int rowIndex, juce::int64 fileId, const juce::String& notes);
    void setNotes (const juce::String& notes);
    void commit();

    int getRowIndex() const noexcept { return rowIndex; }
    juce::int64 getFileId() const noexcept { return fileId; }
    const juce::String& getCommittedNotes() const noexcept { return committedNotes; }
    juce::TextEditor& getEditor() noexcept { return editor; }

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

private:
    void report();
    void updateTooltip();
    void moveFocusAwayFromEditor();

    juce::WeakReference<FileTableModel> model;
    int rowIndex = -1;
    juce::int64 fileId = 0;
    juce::String committedNotes;
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotesCell)
};
