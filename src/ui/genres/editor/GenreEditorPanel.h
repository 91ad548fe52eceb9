#pragma once

// GenreEditorPanel: the modal editor of the library's genres, laid over the
// whole browser window. The list of genres sits on the left; the form on the
// right edits the selected genre's name, colour, automatic detection, path
// keywords and pinned folders. Every edit goes into a working copy
// (`genres`); nothing reaches the catalogue, the settings or the library
// until Save hands the whole copy to the processor. The panel also hosts the
// Test count, the pinned-folder checks with the matching-folders preview, the
// keyword suggestions and the Genre Wizard.
//
// Its member functions live in files by concern: GenreEditorPanel.cpp (the
// working copy, validation, save and close), GenreEditorPanelLayout.cpp
// (children, layout, painting, help), test/GenreEditorPanelTest.cpp,
// pins/GenreEditorPanelPins.cpp, wizard/GenreEditorPanelWizard.cpp and
// suggestions/GenreEditorPanelSuggestions.cpp.
//
// Threads: message thread only. The Test count and the two folder scans run
// on threads the panel owns (`jobThreads`); each carries a copy of
// `destroyedFlag` and of its generation counter, reads the library through a
// private read-only connection and posts its result back, where it is
// dropped unless the flag is clear and the generation still current. The
// destructor raises the flag, advances every counter and joins the threads
// (the jobs stop between rows or pages once the flag is up).

#include "analysis/similarity/GenreFolderSuggestions.h"
#include "analysis/similarity/GenreManager.h"
#include "library/service/LibraryWorkerThreads.h"
#include "ui/genres/editor/GenreEditorWidgets.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/helpers/DelayedCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CorvaneMasterProcessor;
class GenreWizardPanel;
class GenreSuggestionsHeader;
class GenreSuggestionsPanel;
struct GenreTestCountResult;
struct GenreWizardScanResult;
struct GenreSuggestionsScanResult;

class GenreEditorPanel final : public juce::Component, public juce::ListBoxModel
{
public:
    GenreEditorPanel (GenreManager& catalogue, CorvaneMasterProcessor& processor);
    ~GenreEditorPanel() override;

    /** Called just before the panel dismisses itself. */
    std::function<void()> onClose;
    /** Called after every save that passed validation. */
    std::function<void()> onGenresSaved;

    /** Shows the Genre Wizard unless it already shows. */
    void openWizard();
    /** Selects the first genre named exactly `name`; nothing when none is. */
    void selectGenreByName (const juce::String& name);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    //==============================================================================
    // The working copy, validation, save and close (GenreEditorPanel.cpp).

    void commitFormToSelectedGenre();
    void loadSelectedGenreIntoForm();
    void refreshGenreCounts();
    void markDirty();
    void addGenre();
    void confirmDeleteGenre();
    /** True when validation passed and the working copy went to the processor. */
    bool saveGenres();
    void confirmDiscardChanges();
    void toggleGenreWizard();
    void setSelectedColor (juce::uint32 colour);
    void addKeywordFromField();
    void removeKeyword (int index);
    void rebuildKeywordChips();
    void setActiveTab (int tab);

    //==============================================================================
    // Children, layout, painting and help (GenreEditorPanelLayout.cpp).

    void updateLayout();
    void showHelp();

    //==============================================================================
    // The Test count (test/GenreEditorPanelTest.cpp).

    void startTest();
    void showTestResults (const GenreTestCountResult& result);

    //==============================================================================
    // Pinned folders and the matching-folders preview (pins/GenreEditorPanelPins.cpp).

    void validatePinFolder (const juce::String& pathText);
    void addPinnedFolderFromField();
    void browseForPinFolder();
    void removePinnedFolder (int index);
    void rebuildPinnedFolderChips();
    void updateMatchingFolders();
    bool isSelectedGenreModified() const;
    std::unique_ptr<juce::FileChooser> pinFolderChooser;   // the Browse... chooser while it is open

    //==============================================================================
    // The Genre Wizard (wizard/GenreEditorPanelWizard.cpp).

    /** Builds `wizard` (hidden); the constructor calls it once. */
    void createWizard();
    void startWizardScan();
    void applyWizardScanResult (GenreWizardScanResult&& result);

    //==============================================================================
    // Keyword suggestions (suggestions/GenreEditorPanelSuggestions.cpp).

    /** Builds the suggestions header and list; the constructor calls it once. */
    void createSuggestions();
    /** The list's content height for the current state. */
    int suggestionsContentHeight() const;
    void startSuggestionsScan();
    void applySuggestionsScanResult (GenreSuggestionsScanResult&& result);
    void refreshSuggestionMatches();
    void addSuggestionAsKeyword (int index);
    void repaintSuggestionsHeader();

    //==============================================================================
    // State. The concern files and the panel's own parts read and write it
    // on the message thread; tests read it.

    GenreManager& genreManager;
    CorvaneMasterProcessor& processor;

    std::vector<GenreManager::Genre> genres;        // the working copy, in list order
    std::vector<GenreManager::Genre> savedGenres;   // as loaded or last saved
    std::vector<juce::String> deletedGenreNames;    // since the last save, repeats kept
    std::map<juce::String, int> genreFileCounts;    // genre value -> files, 0 for saved genres without files
    int selectedIndex = -1;
    bool dirty = false;
    bool loadingForm = false;
    bool savedOnce = false;
    bool rewritePending = false;
    int activeTab = 0;                              // 0 Keywords, 1 Folders
    bool testRunning = false;
    bool wizardVisible = false;
    FolderNameCounts folderNameCache;

    std::vector<GenreFolderSuggestion> suggestions;
    bool suggestionsExpanded = false;
    bool suggestionsScanned = false;
    bool suggestionsScanning = false;
    bool showAllSuggestions = false;

    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<int>> suggestionsGeneration = std::make_shared<std::atomic<int>> (0);
    std::shared_ptr<std::atomic<int>> wizardGeneration = std::make_shared<std::atomic<int>> (0);
    std::shared_ptr<std::atomic<int>> testGeneration = std::make_shared<std::atomic<int>> (0);

    //==============================================================================
    // Children, in the order they are added (later ones lie on top).

    StyledButton addButton { "+Add", 1 };
    StyledButton deleteButton { "-Delete", 1 };
    juce::ListBox genreList { "GenreList", this };
    juce::Label enabledLabel, nameLabel, colourLabel, keywordsLabel, matchingLabel;
    PillToggle enabledToggle { {}, 0 };
    juce::TextEditor nameField, keywordField, folderField;
    std::vector<std::unique_ptr<GenreColorSwatch>> colourSwatches;
    StyledButton keywordAddButton { "Add", 1 };
    StyledButton keywordsTab { "Keywords", 1 };
    StyledButton foldersTab { "Folders", 1 };
    StyledButton browseButton { "Browse...", 1 };
    juce::Viewport previewViewport;
    GenreMatchingFoldersPreview preview;
    juce::Viewport keywordChipViewport;
    juce::Component keywordChipContainer;
    std::vector<std::unique_ptr<GenreKeywordChip>> keywordChips;
    juce::Viewport pinnedChipViewport;
    juce::Component pinnedChipContainer;
    std::vector<std::unique_ptr<GenrePinnedFolderChip>> pinnedChips;
    std::unique_ptr<GenreSuggestionsHeader> suggestionsHeader;    // createSuggestions
    juce::Viewport suggestionsViewport;
    std::unique_ptr<GenreSuggestionsPanel> suggestionsPanel;      // createSuggestions
    StyledButton wizardButton { "Genre Wizard", 0 };
    StyledButton helpButton { "?", 2 };
    std::unique_ptr<GenreWizardPanel> wizard;                     // createWizard
    StyledButton saveButton { "Save", 0 };
    StyledButton testButton { "Test", 1 };
    StyledButton closeButton { "Close", 2 };

    /** The Test count's and the folder scans' threads; joined by the destructor. */
    LibraryWorkerThreads jobThreads;

private:
    void createChildren();                                   // GenreEditorPanelLayout.cpp
    void removeSelectedGenre (const juce::String& capturedName);
    void flashSavedLabel();
    void onSaveCompleted();
    void closePanel();

    bool savedLabelShowing = false;                          // "Saved" shows on the Save button
    DelayedCalls savedLabelEnds;                             // the label's return to "Save"

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenreEditorPanel)
};

/** The twelve genre colours (ARGB), in their fixed order; built once. The
    smart-collection editor offers the same palette. */
const std::vector<juce::uint32>& genreColorPalette();
