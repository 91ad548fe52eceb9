#pragma once

// The smart-collection editor as the window shows it: a dimmed layer over the
// whole window with a card holding the list of collections, the form of the
// selected one (identity, content types, keyword rules) and a footer with
// "Save", "Close", "Test" and the last test result.
//
// What the form means, and every decision about saving, deleting, adding and
// leaving unsaved edits, is SmartCollectionEditorModel's; this component only
// shows the model's form, passes each widget's event to it and asks the
// questions the model says are needed. Where the list is written, where the
// last shown id is remembered and how a test is counted are hooks the owner
// sets (the window: the processor's store, "settings.json", a counting job).
//
// Message thread only. Once destruction starts, destroyedFlag is raised and
// every posted closure and dialog answer that still holds it does nothing.

#include "library/database/rules/FlexibleCollection.h"
#include "ui/folders/collections/editor/SmartCollectionEditorLayout.h"
#include "ui/folders/collections/editor/SmartCollectionEditorModel.h"
#include "ui/folders/collections/editor/SmartCollectionTestRun.h"
#include "ui/folders/collections/editor/SmartCollectionEditorWidgets.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class SmartCollectionEditorModal : public juce::Component,
                                   public juce::ListBoxModel,
                                   public juce::TextEditor::Listener,
                                   public juce::Timer
{
public:
    using ColorSwatch = SmartCollectionColorSwatch;
    using CountDone = std::function<void (int matching, int total, const FlexibleCollection& counted)>;

    /** `collections`: the store's content in id order; `lastId`: the entry
        to show first (the first row when empty or unknown). */
    SmartCollectionEditorModal (std::vector<FlexibleCollection> collections, const juce::String& lastId,
                                bool tooltipsEnabled);
    ~SmartCollectionEditorModal() override;

    /** Run when the editor closes, before its modal state ends. */
    std::function<void()> onClose;
    /** After a save: the entry's id before the save (empty when the entry is
        new to the store), the saved id and whether the entry is new. After a
        delete: the deleted id, an empty id, false. */
    std::function<void (const juce::String& openedId, const juce::String& savedId, bool created)> onSaved;
    /** The library file "Test" counts in, on the editor's own runner. */
    juce::String libraryDatabasePath;
    /** Replaces the runner (tests count without a library); calls back on
        the message thread. */
    std::function<void (const FlexibleCollection& rules, CountDone done)> countTest;

    /** The model's persist and rememberLastId hooks are the owner's to set. */
    SmartCollectionEditorModel& getModel() noexcept { return model; }

    //==============================================================================
    // Form operations
    /** Shows the row (another selection needs no question here). */
    void loadIntoForm (int row);
    void selectCollectionById (const juce::String& id);
    void addNewCollection();
    void confirmDelete();
    void saveCollection();
    void runTest();
    void confirmClose();
    /** Ends the modal state with result 0; the owner then deletes the editor. */
    void dismiss();
    /** The counted result arrives (message thread). */
    void showTestResult (int matching, int total, const FlexibleCollection& counted);
    /** What the footer shows: "1 / 3 (33.3%)", "1  (outdated - re-test)" or
        nothing when no result is shown. */
    juce::String getTestResultText() const;
    void addSearchTermFromInput();
    void removeSearchTerm (int index);
    void setSelectedColour (juce::uint32 colour);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    void timerCallback() override;

    /** Paints a numbered section card with its title strip. */
    static void drawSectionCard (juce::Graphics& g, juce::Rectangle<int> area, int number, const juce::String& title);

    // The parts, reachable for the owner's wiring and for tests.
    StyledButton addButton { TRANS ("+ Add"), StyledButton::secondary };
    StyledButton deleteButton { TRANS ("- Delete"), StyledButton::secondary };
    juce::ListBox collectionList { "Collections" };
    juce::Label enabledLabel;
    PillToggle enabledToggle { "Enabled", PillToggle::switchStyle };
    juce::TextEditor nameEditor;
    juce::Label iconLabel;
    juce::TextEditor iconEditor;
    std::unique_ptr<AIModeSegment> aiModeSegment;
    std::unique_ptr<AITypesContainer> aiTypesContainer;
    juce::Label excludeDrumsLabel;
    PillToggle excludeDrumsToggle { "Exclude drums", PillToggle::switchStyle };
    juce::Label useSearchTermsLabel;
    PillToggle useSearchTermsToggle { "Use search terms", PillToggle::switchStyle };
    juce::Label termMatchingLabel;
    std::unique_ptr<TermMatchingContainer> termMatching;
    juce::Label searchTermsLabel;
    juce::TextEditor termInput;
    StyledButton addTermButton { TRANS ("Add"), StyledButton::secondary };
    juce::Component termCardsContent;
    juce::Viewport termCardsViewport;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    juce::Label inFilePathLabel;
    std::unique_ptr<SearchInFilePathContainer> inFilePath;
    StyledButton saveButton { TRANS ("Save"), StyledButton::primary };
    StyledButton testButton { TRANS ("Test"), StyledButton::secondary };
    StyledButton closeButton { TRANS ("Close"), StyledButton::subtle };
    juce::OwnedArray<ColorSwatch> colourSwatches;
    std::vector<std::unique_ptr<SearchTermCard>> termCards;

private:
    SmartCollectionEditorModel model;
    juce::Rectangle<int> identityArea, contentArea, keywordRulesArea, testResultArea;
    bool syncingList = false;                 // the list is being set from the model, not by the user
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    // Last member: destroyed first, so a running count is cancelled and
    // awaited before anything it could report to is gone.
    SmartCollectionTestRunner testRunner;

    void setupComponents (bool tooltipsEnabled);
    /** Puts the model's form into the widgets and the list's selection. */
    void showForm();
    void syncListSelection();
    void refreshAiControls();
    void rebuildTermCards();
    void layoutTermCards();
    void updateSearchTermControls();
    void updateDeleteButton();
    static constexpr int testWatchIntervalMs = 125;   // how soon an edit marks a shown result outdated
    /** Asks Save / Discard / Cancel; the model acts on the answer through
        `answerWith` (true: the form may be left), the outcome of a Save is
        shown, then `proceed` runs when the form may be left. */
    void askBeforeLeaving (std::function<bool (SmartCollectionEditorModel::Answer)> answerWith,
                           std::function<void()> proceed);
    /** Shows the outcome of a save: the failed rules, or the hooks and the notice. */
    bool reportSave (const SmartCollectionEditorModel::SaveResult& result, bool showSuccess);
    void closeEditor();
    /** A closure that runs `f` on this editor only while it is alive. */
    std::function<void()> guarded (std::function<void (SmartCollectionEditorModal&)> f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmartCollectionEditorModal)
};
