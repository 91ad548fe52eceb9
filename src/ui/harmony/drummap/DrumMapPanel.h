#pragma once

// The drawer's Drum Map tool. A drum mapping moves the drum notes of a file
// to other notes, so that a pattern written for one drum kit plays the right
// sounds on another. The panel edits a mapping in a table, keeps mappings as
// files in the "drum_mappings" folder, shows the file selected in the
// browser before and after mapping, previews both, and switches the
// processor's DrumMap transform.
//
// Design. The panel keeps no settings of its own: every edit of the rows
// goes through applyMappingToProcessor, which replaces the processor's
// DrumMapSettings (through DrumMapHost) and tells the window
// (onMappingChanged), which re-auditions with the new mapping. The member
// functions live in files by concern:
//   DrumMapPanel.cpp              construction, layout, painting, help, enable,
//                                 loop region, destruction
//   table/DrumMapPanelTable.cpp   the table model, its cells, sorting, the
//                                 saved header layout, one-shot notes
//   keyboard/DrumMapPanelKeyboard.cpp  the note keyboard of a row
//   strip/DrumMapPanelPreview.cpp the inspected file before and after, the
//                                 step lanes and strip, playback, drag files
//   files/DrumMapPanelFiles.cpp   the mapping files: list, load, save,
//                                 rename, delete, show folder
//   overlay/DrumMapPanelCreate.cpp the creation dialog's results
//
// The selected file is read once per path; mapping edits only re-run the
// in-memory mapping and the 32-step grid. While the panel is hidden a refresh
// only marks itself pending; it runs when the panel shows again or at the
// window's next timer tick (refreshIfPending).
//
// Lifetime: every deferred call (the 500 ms note-offs, dialog and menu
// answers, the keyboard's callbacks) holds the shared `destroyed` flag, set
// first by the destructor, and does nothing once it is set. Note-offs still
// owed when the panel closes are sent by the destructor, so no preview note
// is left hanging. An existing mapping file is never replaced by a new
// mapping or "Save As" without asking.
//
// Message thread only.

#include "analysis/drums/DrumMapApplication.h"
#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/read/NotePattern.h"
#include "library/database/CorvaneDatabase.h"
#include "foundation/CorvaneSettings.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/harmony/drummap/DrumMapComboLookAndFeel.h"
#include "ui/harmony/drummap/DrumMapHost.h"
#include "ui/harmony/drummap/overlay/CreateMappingOverlay.h"
#include "ui/harmony/drummap/strip/DrumMapSequencerStrip.h"
#include "ui/harmony/drummap/strip/DrumMapStepGrid.h"
#include "ui/harmony/drummap/table/DrumMapCells.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/RescanComboBox.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/helpers/DelayedCalls.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class PianoKeyboardSelectorPanel;

class DrumMapPanel : public juce::Component,
                     public juce::TableListBoxModel,
                     public juce::TableHeaderComponent::Listener,
                     public juce::ScrollBar::Listener,
                     private juce::Timer
{
public:
    using SequencerStrip = DrumMapSequencerStrip;
    using StatusIndicatorComponent = ::StatusIndicatorComponent;
    using DragIconButton = ::DragIconButton;

    /** The chooser's item ids: mapping file i is i + 1, installed preset j
        is firstPresetItemId + j. */
    static constexpr int createItemId = (1 << 20) - 1;
    static constexpr int firstPresetItemId = 1 << 20;

    /** What reaches outside the window; tests replace them. Each empty one
        gets the real behaviour. */
    struct Seams
    {
        /** Runs a call after a delay. Empty: the panel's own delayed
            calls, dropped with it. */
        std::function<void (int ms, std::function<void()> call)> callAfterDelay;
        /** The desktop's file drag (juce::DragAndDropContainer::performExternalDragDropOfFiles). */
        std::function<bool (const juce::StringArray& files, juce::Component* source)> dragFilesOut;
        /** The Mapping thumbnail's drag of its file (NoteThumbnailComponent::startDragExport). */
        std::function<void (NoteThumbnailComponent& thumbnail)> dragThumbnailOut;
        /** "Show in file manager" (revealPathInFileManager). */
        std::function<void (const juce::File& folder)> revealFolder;
        /** The window's message box (showMessageDialog and friends). */
        std::function<void (const juce::String& title, const juce::String& message)> showMessage;
        std::function<void (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                            const juce::String& cancelText, std::function<void (bool)> onResult)> askConfirm;
        std::function<void (const juce::String& title, const juce::String& message, const juce::String& initialText,
                            const juce::String& okText, const juce::String& cancelText,
                            std::function<void (bool, juce::String)> onResult)> askText;
        /** Shows a menu at the target; the answer is the chosen id, 0 when dismissed. */
        std::function<void (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen)> showMenu;
        /** What the creation dialog covers: the window (the panel's top-level component when empty). */
        std::function<juce::Component*()> overlayParent;
    };

    //==========================================================================
    // The window's callbacks, set right after construction.

    std::function<void()> onMappingChanged;
    std::function<void (bool on)> onEnableChanged;
    std::function<void()> onPlayOriginal;
    std::function<void()> onPlayMapping;
    std::function<void (double position)> onSeekOriginal;
    std::function<void (double position)> onSeekMapping;
    std::function<void (double start, double end)> onRangeSelected;
    std::function<void()> onRangeCleared;
    std::function<void (const NotePattern& pattern, const juce::File& file, const juce::String& title, bool mapped)> onOpenPianoRoll;
    std::function<void (const juce::String& defaultName, std::function<void (const juce::String& name)> onName)> onRequestSaveAs;

    /** `host` and `settings` outlive the panel. Seeds the factory presets,
        lists the mapping files and takes the processor's settings. */
    DrumMapPanel (DrumMapHost& host, const CorvaneSettings& settings, Seams seams = {});
    ~DrumMapPanel() override;

    //==========================================================================
    // What the window calls.

    /** A new selection: copies the record and refreshes. */
    void setSelectedFile (const CorvaneDatabase::FileRecord& record);
    /** The selection became empty: the last file stays on show. */
    void clearSelection() { refreshPending = false; }
    /** The 20 ms timer: runs a refresh that waited for the panel to show. */
    void refreshIfPending();
    /** The file's loop region was set or cleared. */
    void refreshThumbnailLoopRegion();
    /** Playback feedback: the audition plays the selected file, in the
        window's drum-map preview mode or not, at a fraction of a clip this
        many beats long. */
    void setPlaybackState (bool playingThisFile, bool mappedMode, float position, double lengthBeats);
    /** The window switched the transform (after storing it in the processor). */
    void setDrumMapEnabled (bool on);
    bool isDrumMapEnabled() const noexcept { return drumMapEnabled; }
    /** The active mapping's name without folder and extension while the
        transform is on; else empty. */
    juce::String getActiveMappingName() const;

    //==========================================================================
    // The table (table/DrumMapPanelTable.cpp).

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;

    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged) override;

    /** The index in the rows of a shown row; -1 outside. */
    int rowIndexForDisplayRow (int displayRow) const;
    void rebuildVisibleRows();
    void applyHeaderSort();
    void applyMappingToProcessor (bool notify);
    void playOneShotNote (int note);
    void addRow();
    void commitTextCell (juce::TextEditor& editor, int displayRow, int columnId);
    void setHideUnused (bool hide);

    //==========================================================================
    // The note keyboard (keyboard/DrumMapPanelKeyboard.cpp).

    /** Opens the keyboard of a shown row in a call-out box pointing at the
        screen rectangle. */
    void showNoteKeyboard (int displayRow, bool isSource, juce::Rectangle<int> screenArea);
    /** The keyboard showNoteKeyboard puts in its box, wired to this panel;
        null for a row outside the rows. */
    std::unique_ptr<PianoKeyboardSelectorPanel> makeNoteKeyboard (int displayRow, bool isSource);

    //==========================================================================
    // The inspected file (strip/DrumMapPanelPreview.cpp).

    void refreshPreview();
    void updateStripColumn();
    void setPlayheadStep (int step);
    void buildStepGrid();
    void updateUnmappedFlags();
    void showDrumNotesNotice (bool fileHasNoDrumNotes);
    void paintStepLane (juce::Graphics& g, juce::Rectangle<int> area, int sourceNote);
    bool ensurePreviewFile();
    void updateOriginalMarkers();
    void updateMappingMarkers();
    void dragRowNotes (int rowIndex);
    juce::String writeRowNoteFile (const juce::String& sourcePath, int sourceNote, int targetNote);
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    //==========================================================================
    // The mapping files (files/DrumMapPanelFiles.cpp).

    /** Lists the mapping files, then, under "Presets", the installed kit
        presets; with neither, the one item "+ Create New Mapping". */
    void refreshMappingList();
    void selectActiveMapping();
    /** What the chooser reads while no mapping file is chosen: an invitation
        to choose one while the table is empty, else that its rows are
        unsaved. */
    void updateChooserPlaceholder();
    /** The chooser's answer: a mapping file is loaded; a preset, or the
        create item, opens the creation dialog (with that preset as its
        source) and the chooser goes back to the active mapping. */
    void chooseMappingItem (int itemId);
    void loadMappingFile (const juce::File& file, bool notify);
    void syncFromProcessor();
    void enableIfDisabled();
    void saveMapping();
    void saveMappingAs();
    void writeMappingFile (const juce::String& name);
    void showMappingMenu();
    void handleMappingMenuResult (int result);
    void promptRenameMapping();
    void renameMapping (const juce::String& oldName, const juce::String& newText);
    void confirmDeleteMapping();
    void deleteMapping (const juce::String& name);
    static juce::File mappingFolder();

    //==========================================================================
    // The creation dialog (overlay/DrumMapPanelCreate.cpp).

    /** The dialog of "+ Create New Mapping"; a preset of the "presets"
        folder given here starts as its source preset. */
    void openCreateMappingOverlay (const juce::File& sourcePreset = {});
    /** Acts on the dialog's result (0 cancel, 1 presets, 2 the MIDI file). */
    void createMappingFromOverlay (int result, const juce::StringArray& presetPaths, const juce::String& midiPath,
                                   int sourceIndex, int targetIndex);
    /** Makes the rows the active mapping and writes them as `name` (asking
        first when another mapping file has that name). */
    void writeNewMapping (std::vector<DrumMapRow> newRows, const juce::String& name, const juce::String& logLine = {});
    CreateMappingOverlay* getCreateOverlay() noexcept { return createOverlay.get(); }

    //==========================================================================
    // State, for the window's texts and for tests.

    const std::vector<DrumMapRow>& getRows() const noexcept { return rows; }
    void setRows (std::vector<DrumMapRow> newRows);
    const juce::String& getActiveMappingFileName() const noexcept { return activeMappingName; }
    const juce::Array<juce::File>& getMappingFiles() const noexcept { return mappingFiles; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    const std::vector<int>& getVisibleRows() const noexcept { return visibleRows; }
    const std::set<int>& getUsedSourceNotes() const noexcept { return usedSourceNotes; }
    const std::map<int, DrumStepVelocities>& getStepVelocities() const noexcept { return stepVelocities; }
    int getOctaveOffset() const noexcept { return octaveOffset; }
    bool isRefreshPending() const noexcept { return refreshPending; }
    const juce::String& getPreviewFile() const noexcept { return previewFile; }
    const juce::String& getLastRowDragFile() const noexcept { return lastRowDragFile; }
    const juce::MidiMessageSequence& getMappedSequence() const noexcept { return mappedSequence; }
    bool isOriginalPlaying() const noexcept { return originalPlaying; }
    bool isMappedPlaying() const noexcept { return mappedPlaying; }

    juce::TableListBox& getTable() noexcept { return table; }
    RescanComboBox& getMappingChooser() noexcept { return mappingChooser; }
    PillToggle& getEnableToggle() noexcept { return enableToggle; }
    PillToggle& getHideUnusedToggle() noexcept { return hideUnusedToggle; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    StyledButton& getCreateButton() noexcept { return createButton; }
    StyledButton& getAddRowButton() noexcept { return addRowButton; }
    StyledButton& getSaveButton() noexcept { return saveButton; }
    StyledButton& getSaveAsButton() noexcept { return saveAsButton; }
    StyledButton& getMoreButton() noexcept { return moreButton; }
    HelpCardOverlay& getHelpOverlay() noexcept { return helpOverlay; }
    /** The height at which every row is whole at the panel's width and the
        table shows a few rows; a shorter panel is scrolled by its owner. */
    int getHeightForWholeContent() const;
    /** The help card came or went: the owner sizes the panel again. */
    std::function<void()> onWholeContentHeightChanged;
    NoteThumbnailComponent& getOriginalThumbnail() noexcept { return originalThumbnail; }
    NoteThumbnailComponent& getMappingThumbnail() noexcept { return mappingThumbnail; }
    DrumMapSequencerStrip& getSequencerStrip() noexcept { return sequencerStrip; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    /** Shown over the Mapping picture while the inspected file has no drum
        notes (the mapping changes nothing in it). */
    juce::Label& getDrumNotesNotice() noexcept { return drumNotesNotice; }
    juce::Rectangle<int> getArrowArea() const noexcept { return arrowArea; }
    DrumMapComboLookAndFeel& getComboLookAndFeel() noexcept { return comboLookAndFeel; }

    //==========================================================================
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    // DrumMapPanel.cpp
    void showHelp();
    void setUpThumbnails();
    double snapThumbnailPosition (double x, bool mappedSide) const;
    /** Schedules a call after ms; nothing once the panel is gone. */
    void callLater (int ms, std::function<void (DrumMapPanel&)> call);
    /** A note-on on the drum channel and its note-off 500 ms later (or when
        the panel closes, whichever comes first). */
    void soundPreviewNote (int note);
    void sendOwedNoteOff (int note);
    void showMessage (const juce::String& title, const juce::String& message);

    // table/DrumMapPanelTable.cpp
    void setUpTable();
    void refreshTable();
    bool isHeader (juce::TableHeaderComponent* header) const;
    void storeTableLayout();

    // files/DrumMapPanelFiles.cpp
    /** Runs `write` at once, or after the user agreed to replace an existing
        file of that name (with `evenTheActiveOne` false, the active
        mapping's own file is replaced without a question: that is "Save"). */
    void confirmReplaceThen (const juce::String& name, bool evenTheActiveOne, std::function<void (DrumMapPanel&)> write);

    DrumMapHost& host;
    CorvaneSettings settings;
    Seams seams;

    DrumMapComboLookAndFeel comboLookAndFeel;
    juce::Component::SafePointer<juce::CallOutBox> keyboardCallout;
    StyledButton createButton;
    StyledButton helpButton;
    HelpCardOverlay helpOverlay;
    std::unique_ptr<CreateMappingOverlay> createOverlay;
    RescanComboBox mappingChooser;
    /** The chooser's width at which either of its prompts is drawn whole. */
    int chooserPromptWidth = 0;
    void measureChooserPrompts();

    /** Which rows a panel `w` wide moves under others so that no text is cut. */
    struct RowPlan
    {
        int pill = 0, chooserBeside = 0, hideUnusedWidth = 0, addRowWidth = 0;
        bool createOwnRow = false, buttonsOwnRow = false, bottomTwoRows = false;
    };
    RowPlan planRows (int w) const;
    static constexpr int minimumTableHeight = 96;
    PillToggle enableToggle;
    StyledButton addRowButton, saveButton, saveAsButton, moreButton;
    PillToggle hideUnusedToggle;
    CorvaneLookAndFeel tableLookAndFeel;
    juce::TableListBox table;
    juce::Label originalLabel, mappingLabel;
    DrumMapSequencerStrip sequencerStrip;
    NoteThumbnailComponent originalThumbnail, mappingThumbnail;
    juce::Label statusLabel;
    juce::Label drumNotesNotice;

    std::vector<DrumMapRow> rows;
    juce::Array<juce::File> mappingFiles, presetFiles;
    juce::String activeMappingName;
    bool drumMapEnabled = false;
    CorvaneDatabase::FileRecord currentFile;

    juce::String loadedPath;
    juce::MidiMessageSequence sourceSequence;
    DrumNotes drumNotes;   // of sourceSequence: the notes the mapping may touch
    short ticksPerQuarter = 480;
    double beatsPerBar = 4.0;
    std::optional<NotePattern> originalPattern, mappedPattern;
    juce::MidiMessageSequence mappedSequence;
    DrumMapLookup mappingLookup;
    int octaveOffset = 0;
    std::map<int, DrumStepVelocities> stepVelocities;
    bool originalPlaying = false, mappedPlaying = false;

    bool refreshPending = false;
    std::vector<int> visibleRows;
    std::set<int> usedSourceNotes;
    juce::String previewFile, lastRowDragFile;
    bool previewDirty = true;
    bool constructing = true;
    juce::Rectangle<int> arrowArea;
    std::multiset<int> owedNoteOffs;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    DelayedCalls laterCalls;   // callLater's, unless the seam is set

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumMapPanel)
};
