#pragma once

// The modal check list that sets the types of one or more library files at
// once. A fixed 260 x 370 panel over a dimmed window: a title bar, one row
// per type of the file type table and "None (-)", then Clear, Cancel, OK.
// Each row's box is checked when every file has the type, unchecked when
// none has, mixed when some have (with several files the row also shows how
// many). Types combine freely; "None (-)" excludes them all; a mixed row,
// once clicked, cannot become mixed again.
//
// A classification is read as the library writes it and as users type it:
// ";"-separated, blanks around a name ignored, type ids in any case. Names
// the table does not know are kept as they are. OK (or Return) hands
// onApply the files whose set of types changed, with their new
// classification, and ends the modal state with 1; Cancel and Escape end it
// with 0. The owner shows it modally and deletes it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

class FileTypeOverlay : public juce::Component
{
public:
    using FileTypes = std::vector<std::pair<juce::int64, juce::String>>;
    enum class CheckState { unchecked = 0, checked = 1, mixed = 2 };

    struct Row
    {
        juce::String typeId;        // empty for "None (-)"
        juce::String displayName;
        juce::uint32 colour = 0;
        CheckState state = CheckState::unchecked;
        int fileCount = 0;
    };

    std::function<void (const FileTypes&)> onApply;

    explicit FileTypeOverlay (FileTypes files);

    const std::vector<Row>& getRows() const noexcept { return rows; }
    /** The files whose types change, each with its new classification. */
    FileTypes buildResult() const;
    /** The row under a point of the overlay, or -1. */
    int rowAt (int x, int y) const;
    /** What a click on a row does. */
    void clickRow (int index);
    void clearAll();
    juce::String titleText() const;

    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void buildRows();
    void applyAndClose();
    juce::Point<int> panelOrigin() const noexcept { return { getWidth() / 2 - 130, getHeight() / 2 - 185 }; }

    std::vector<Row> rows;
    FileTypes files;
    int numFiles = 0;
    int hoveredRow = -1;
    juce::TextButton clearButton, cancelButton, okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTypeOverlay)
};
