#pragma once

// CorvaneBrowseEditor: the Radude's editor, the browser window of the library.
// The processor's createEditor builds it on the message thread whenever the
// window opens; it lives until the window closes while the processor lives on.
//
// Design note
// -----------
// Scale. Every child lives in one ContentComp laid out in logical pixels and
// drawn under an AffineTransform of the UI scale; the editor's own size is in
// physical pixels. Neither the desktop's global scale nor the editor's host
// scale factor is touched: those belong to the host's DPI handling.
//
// Lifetime. Work that finishes later reaches the editor through posted
// closures that hold a copy of destroyedFlag and a weak reference
// (EditorAsync.h). The destructor raises the flag before it tears anything
// down, so a closure that finds the flag clear runs while the editor is whole.
//
// Threads. Message thread only, except the jobs on the editor's pools, which
// only read their copies of the cancel flags and post.
//
// A panel that is absent (a tool closed, an overlay not open) leaves its
// member empty and every step that needs it skips it; the layout still
// computes its area.

#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/BrowseQuery.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/controls/ChevronToggleButton.h"
#include "ui/browser/filters/ColumnFilterChipsBar.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/browser/controls/EkgStopButton.h"
#include "ui/browser/controls/HeaderSeparator.h"
#include "ui/browser/controls/IconPlateButton.h"
#include "ui/browser/controls/SidebarToggleButton.h"
#include "ui/browser/look/StandaloneWindowLookAndFeel.h"
#include "ui/browser/controls/TooltipWindowHolder.h"
#include "ui/browser/sidebar/CountUpLabel.h"
#include "ui/browser/sidebar/DragBar.h"
#include "ui/browser/sidebar/LeftScrollWatcher.h"
#include "ui/browser/sidebar/SectionHeader.h"
#include "ui/settings/frame/SettingsOverlay.h"
#include "ui/header/HelpChipButton.h"
#include "ui/header/HelpOverlay.h"
#include "ui/browser/sidebar/SlidingSelectionHighlight.h"
#include "ui/folders/drop/FolderDropOverlay.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/folders/relocation/OtherVolumeLookup.h"
#include "ui/folders/relocation/RelocationRules.h"
#include "ui/folders/tree/FolderOpTiming.h"
#include "ui/browser/editor/EditorAsync.h"
#include "ui/browser/editor/EditorStatusText.h"
#include "ui/browser/editor/EditorTimingMonitor.h"
#include "ui/browser/data/MembershipBuildQueue.h"
#include "ui/browser/data/NotePatternCache.h"
#include "ui/browser/data/SongPosStartTracker.h"
#include "ui/inspector/actions/overlays/ConfirmOverlay.h"
#include "ui/inspector/actions/overlays/FileActionEntry.h"
#include "ui/inspector/actions/overlays/FileTextInputOverlay.h"
#include "ui/inspector/actions/overlays/FileTypeOverlay.h"
#include "ui/inspector/actions/overlays/MessageOverlay.h"
#include "ui/header/DawSetupPanel.h"
#include "ui/inspector/output/DawSetupState.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/inspector/panel/InspectorRules.h"
#include "ui/inspector/output/OutputPreviewPicker.h"
#include "ui/inspector/output/PendingRowEdits.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/variations/split/SplitPanel.h"
#include "ui/variations/split/autosplit/AutoSplitHost.h"
#include "ui/inspector/strips/BrowseTabStrip.h"
#include "ui/inspector/strips/CenterTabStrip.h"
#include "ui/inspector/strips/DrawerTabStrip.h"
#include "ui/inspector/strips/StatusBanner.h"
#include "ui/inspector/panel/InspectorPanel.h"
#include "ui/inspector/audition/BrowserArm.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/inspector/actions/TransposeCoalescer.h"
#include "ui/inspector/actions/ControllerTexts.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/browser/editor/NotePatternCacheSource.h"
#include "ui/galaxy/host/GalaxyGridView.h"
#include "ui/galaxy/host/GalaxyPointsLoad.h"
#include "ui/galaxy/host/GalaxyScopePass.h"
#include "ui/galaxy/host/GalaxySimilarityIndex.h"
#include "ui/galaxy/renderer/GalaxyHoverTexts.h"
#include "ui/midistack/grid/ProcessorGridHost.h"
#include "ui/controller/pills/LearnPillsOverlay.h"
#include "ui/controller/popup/MidiControllerPopup.h"
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/browser/search/RecentSearchesButton.h"
#include "ui/browser/search/SearchBox.h"
#include "ui/browser/search/SearchClearLnF.h"
#include "ui/folders/counts/CollectionCountCache.h"
#include "ui/folders/counts/CountForeground.h"
#include "ui/folders/counts/CountWorkers.h"
#include "ui/folders/pins/MenuActions.h"
#include "ui/folders/pins/PinnedBrowseChipsBar.h"
#include "ui/folders/pins/PinnedFolderPresence.h"
#include "ui/folders/pins/PinnedItems.h"
#include "ui/services/EditorLegacyImport.h"
#include "ui/services/EditorLibraryBarrier.h"
#include "ui/services/EditorNotificationCallbacks.h"
#include "ui/services/StartupPromptPages.h"
#include "ui/services/StartupPromptQueue.h"
#include "ui/services/UpdateNotificationDialog.h"
#include "ui/services/WindowDialogs.h"
#include "ui/services/WindowImportOverlay.h"
#include "ui/setup/WindowSetupPager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <utility>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class AutoSplitOverlay;
class BatchRenameDialog;
struct AutoSplitProposal;
class ChildFolderLister;
class CorvaneMasterProcessor;
class FileListQueryEngine;
class FileListQueryPools;
class LoopRegionStore;
class LibraryReport;

class FileListQueryHost;
class ProcessorQueryHost;
class ProcessorSplitHost;
class ProcessorBatchRenameHost;
class ProcessorKeyShiftHost;
class ProcessorChordFitHost;
class ProcessorDrumMapHost;
class ProcessorGrooveHost;
class KeyShiftPanel;
class ChordFitPanel;
class DrumMapPanel;
class CorvaneGroovePanel;
class ProcessorHooksHost;
class ProcessorAnalysisHost;
class CorvaneAnalysisPanel;
struct AnalysisPlaybackState;
class ProcessorRhythmHost;
class CorvaneHooksPanel;
class CorvaneRhythmTransformPanel;
struct HooksPlaybackState;
struct RhythmPlaybackState;

class CorvaneFolderTree;
class GalaxyRenderer;
class GalaxyStackChooser;

class CorvaneBrowseEditor : public juce::AudioProcessorEditor,
                            public juce::DragAndDropContainer,
                            public juce::FileDragAndDropTarget,
                            public juce::TableHeaderComponent::Listener,
                            public juce::KeyListener,
                            public juce::Timer,
                            private StartupPromptActions,
                            private EditorNotificationHost,
                            private MasterLibrary::BatchRenameListener,
                            private LearnPillsHost
{
public:
    /** The table model of one result tab (ui/browser/filelist/FileTableModel.h). */
    class FileTableModel;
    /** The record of one result tab (ui/browser/tabs/TabState.h). */
    struct TabState;
    /** One active collection of the scope (foundation/userdata). */
    using ActiveCollection = ::ActiveCollection;

    /** The one component every panel lives in; scaled by the UI scale. */
    class ContentComp : public juce::Component
    {
    public:
        explicit ContentComp (CorvaneBrowseEditor& owner);
        void resized() override;
        /** The search field's magnifier and its buttons' outline. */
        void paintOverChildren (juce::Graphics&) override;

    private:
        CorvaneBrowseEditor& editor;
    };

    /** The status bar: status text, a notice on the right and a progress bar. */
    class Panel : public juce::Component
    {
    public:
        Panel (const juce::String& name, juce::Colour background);

        /** Repaints only when something changed; true when it did. */
        bool setStatus (const juce::String& text, const juce::String& notice, double progress);
        void setRightInset (int inset);

        const juce::String& getStatusText() const noexcept { return statusText; }
        const juce::String& getNoticeText() const noexcept { return noticeText; }
        double getProgress() const noexcept { return progress; }
        int getRightInset() const noexcept { return rightInset; }

        void paint (juce::Graphics&) override;

    private:
        juce::Colour background;
        juce::String statusText, noticeText;
        double progress = -1.0;
        int rightInset = 0;
    };

    /** Seams the tests and later subsystems fill; each may be empty. */
    struct Seams
    {
        /** The high-resolution millisecond clock of the timer. */
        std::function<double()> clockMs;
        /** Adds a watched folder instead of the processor: the status (0..5
            as the processor gives it) and the new folder's id. */
        std::function<std::pair<int, juce::int64> (const juce::File&)> addWatchedFolder;
        /** Replaces the settings overlay for Ctrl+,: when set, the key calls
            it instead of opening the overlay (the gear always opens it). */
        std::function<void()> openSettings;
        /** The setup pager of the start-up pages (not owned; it must outlive
            the editors built with it). Without one the window shows the
            pages in its own pager. */
        SetupPagerHost* setupPager = nullptr;
        /** The low-disk-space check that ends the start-up chain. */
        std::function<void (CorvaneBrowseEditor&)> checkLowDiskSpace;
        /** The previous generation's connector plug-in and data. */
        std::function<bool()> legacyConnectorInstalled;
        std::function<bool()> legacyImportCandidate;
        /** Runs the standalone build's window paths in a test program. */
        bool forceStandalone = false;
        /** How long the destructor waits for the jobs of each of its worker
            pools (galaxy scope, folder recount, galaxy load) before it gives
            them up. Tests lengthen it past anything they could wait out, so
            that a job which ends when asked is waited for however slow the
            machine. */
        int poolJoinTimeoutMs = 2000;
        /** The disk reads of the folder tree and of a window drop; empty
            means the real disk. */
        std::shared_ptr<ChildFolderLister> folderLister;
        /** The host's description (or its program's path) as the plug-in
            sees it; empty means ask JUCE. */
        std::function<juce::String()> hostText;
        /** Receives the DAW setup call-out's state when the "DAW setup"
            button is clicked, in place of the call-out; empty means the
            call-out opens. */
        std::function<void (const DawSetupState&)> dawSetupPanel;
        /** The standalone program's audio device manager for the settings'
            Audio tab; empty (the plug-in) means none. */
        std::function<juce::AudioDeviceManager*()> standaloneDeviceManager;
    };

    /** Seams for editors built from now on (the host builds editors itself). */
    static void setSeamsForNewEditors (Seams seams);

    explicit CorvaneBrowseEditor (CorvaneMasterProcessor& processor);
    ~CorvaneBrowseEditor() override;

    //==========================================================================
    // Layout and scale (message thread).
    void paint (juce::Graphics&) override;
    void resized() override;
    void layoutStatusAndToolbars();
    void syncCollapseToggles();

    void setUiScale (float scale);
    float getUiScale() const noexcept { return uiScale; }
    void rebuildUiScaleChoices();
    bool uiScaleFitsScreen (float scale);
    juce::Point<int> maxEditorSizeOnScreen();
    void clampWindowToScreen (const juce::String& reason);
    void reconcileLogicalSize (const juce::String& reason);
    void restoreWindowLayout();

    /** Tests give the display's user area and the frame instead of the
        desktop's, as a window on a bare X server has neither. */
    void setScreenPlacementForTesting (juce::Rectangle<int> userArea, juce::BorderSize<int> frame);

    int getLogicalWidth() const noexcept { return logicalWidth; }
    int getLogicalHeight() const noexcept { return logicalHeight; }
    int getLeftLaidOutWidth() const noexcept { return leftLaidOutWidth; }
    int getInspectorLaidOutWidth() const noexcept { return inspectorLaidOutWidth; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    juce::Rectangle<int> getLeftArea() const noexcept { return leftArea; }
    juce::Rectangle<int> getBrowserArea() const noexcept { return browserArea; }
    juce::Rectangle<int> getDrawerArea() const noexcept { return drawerArea; }
    /** The four areas of the last layout pass and the vertical centre of
        the collections header (-1 while hidden), in content coordinates, as
        one block for the help overlay's annotations. */
    struct HelpAreas
    {
        juce::Rectangle<int> headerArea, leftArea, browserArea, drawerArea;
        int collectionsHeaderY = -1;
    };
    HelpAreas getHelpAreas() const noexcept { return { headerArea, leftArea, browserArea, drawerArea, collectionsHeaderY }; }
    /** The help chip's slot in the header (content coordinates). */
    juce::Rectangle<int> getHelpChipArea() const noexcept { return helpChipArea; }

    // Layout state changed by the collapse toggles and resizers.
    void setLeftCollapsed (bool collapsed);
    void setInspectorCollapsed (bool collapsed);
    void setToolHeaderCollapsed (bool collapsed);
    void setDrawerCollapsed (bool collapsed);
    bool isLeftCollapsed() const noexcept { return leftCollapsed; }
    bool isDrawerCollapsed() const noexcept { return drawerCollapsed; }
    bool areCollectionsCollapsed() const noexcept { return collectionsCollapsed; }
    bool areFoldersCollapsed() const noexcept { return foldersCollapsed; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindowHolder.getTooltipWindow(); }
    /** The inspector drag bar's width change, clamped to 330..1200 and saved. */
    void setInspectorWidth (int width);
    int getInspectorWidth() const noexcept { return inspectorWidth; }
    int getDrawerActiveTab() const noexcept { return drawerActiveTab; }
    int getLeftPanelWidth() const noexcept { return leftPanelWidth; }
    int getCollectionsSplitPermille() const noexcept { return collectionsSplitPermille; }

    // The sidebar's and the inspector's drag bars and section headers raise
    // these; every drag distance is in physical pixels.
    void toggleSectionCollapsed (bool collectionsSection);
    void beginSectionDrag();
    void dragSection (int delta);
    void endSectionDrag();
    void beginSidebarDrag();
    void dragSidebar (int delta);
    void endSidebarDrag();
    void beginInspectorDrag();
    void dragInspector (int delta);
    void endInspectorDrag();

    // The output picker raises these. kind 0 the host output, 1 the internal
    // synthesiser, 2 a Receiver (namesOne: the entry names one particular
    // Receiver, whose uuid comes with it).
    void chooseOutputTarget (int kind, const juce::String& receiverUuid, bool namesOne);
    void forgetOutputReceiver();
    /** The synthesiser's instrument: program -1 the file's own, drums the
        drum kit (the program stays); the file then plays on the synthesiser. */
    void chooseOutputProgram (int program, bool drums);

    // The drawer's tab strip raises these.
    void selectDrawerTab (int tab);
    void moveDrawerTab (int from, int to);
    const std::array<int, 10>& getDrawerTabOrder() const noexcept { return drawerTabOrderIds; }
    DrawerTabStrip& getDrawerTabs() noexcept { return drawerTabs; }

    //==========================================================================
    // Keys.
    bool keyPressed (const juce::KeyPress&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    bool keyPressedInChild (const juce::KeyPress&, juce::Component* originatingComponent);
    /** A modal component other than the window (or one holding it) is up:
        an overlay, a dialog, a menu. The window's keys and settings wait. */
    bool isBelowModalComponent() const;
    bool openSettingsIfNoModal();

    //==========================================================================
    // The settings overlay and the header's other overlays
    // (CorvaneBrowseEditorSettings.cpp, CorvaneBrowseEditorOverlays.cpp).
    /** Opens the settings over the whole window, modal; nothing while it is
        open. Opening changes no setting. */
    void openSettings();
    /** The settings overlay's end: deletes it and puts what the tabs changed
        into effect (autoplay, browser arm, live search, tooltips, empty
        folders, subfolder and collection counts). */
    void reapplySettingsAfterOverlay();
    SettingsOverlay* getSettingsOverlay() const noexcept { return settingsOverlay.get(); }
    /** The About box over the window (CorvaneBrowseEditorAbout.cpp); it
        deletes itself, the window keeps no pointer to it. */
    void showAbout();
    /** The help overlay's map of the window, modal over the content; nothing
        while it is open (CorvaneBrowseEditorHelp.cpp). */
    void showHelpOverlay();
    HelpOverlay* getHelpOverlay() const noexcept { return helpOverlay.get(); }
    HelpChipButton& getHelpChip() noexcept { return helpChip; }
    /** The setup pager as an overview of the plug-ins, after the caller
        (the settings) has closed. */
    void showSetupWizardAsync();
    IconPlateButton& getLogoButton() noexcept { return logoButton; }
    juce::ImageButton& getSettingsButton() noexcept { return settingsButton; }
    void parentHierarchyChanged() override;
    juce::Component* getKeyListenerHost() const noexcept { return keyListenerHost.getComponent(); }

    //==========================================================================
    // Timer and status.
    void timerCallback() override;
    Panel& getStatusPanel() noexcept { return statusPanel; }
    juce::TextButton& getScanCancelButton() noexcept { return scanCancelButton; }
    /** A short status-line notice shown for 8 s. */
    void showStatusNotice (const juce::String& text);
    int getSlowTickCount() const noexcept { return slowTickCounter; }

    //==========================================================================
    // Drags started inside the window and their way out of it
    // (CorvaneBrowseEditorDragOut.cpp). A drag stays an internal one while
    // the pointer is over the window; once it leaves, JUCE asks
    // shouldDropFilesWhenDraggedExternally and the drag becomes the system's
    // file drag of what the browser plays: each file rendered with its
    // transforms and cut to its loop region.
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    /** The files handed to the other program for the payload's paths (never
        movable); true when there is at least one. Logs one line with the
        mouse, the window, the file count and how many were cut to a loop. */
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;
    /** The render request of a library file as the browser plays it: the
        given chain, or the current transforms with the file's octave and
        semitone shift plus the extra ones; the library tempo (120 when
        unknown), the library's time signature or else the file's, an output
        name of the stem and the active shift and key texts, and the drum
        question while drums go to channel 10. */
    MidiDragExport::DragRenderSpec renderTransformedCopy (juce::int64 id, const juce::String& path, int extraOctaves,
                                                          int extraSemitones, const TransformChain* chain = nullptr);
    /** The same for a file whose library record the caller already holds
        (found false: not a library file). */
    MidiDragExport::DragRenderSpec renderTransformedCopy (const CorvaneDatabase::FileRecord& record, juce::int64 id,
                                                          const juce::String& path, int extraOctaves,
                                                          int extraSemitones, const TransformChain* chain = nullptr);
    /** A copy of `file` cut to the loop region stored for `path`, or `file`
        itself when there is no partial region or the cut fails. */
    juce::File dragPathWithLoopRegion (juce::int64 id, const juce::String& path, const juce::File& file);
    /** The file's length in beats for loop arithmetic: the audition's when it
        plays this id, else the pattern's, else the file's read from disk;
        0 when unknown. */
    double fileLengthForLoop (juce::int64 id, const juce::String& path, const NotePattern* pattern);
    /** The drag image of the named files, showing the notes of `id` cut to
        its loop region when it has one. */
    juce::ScaledImage makeDragImageForFile (const juce::StringArray& names, juce::int64 id);

    //==========================================================================
    // File table header.
    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged) override;
    juce::TableListBox& getFileTable() noexcept { return fileTable; }
    int getSortColumnId() const noexcept { return sortColumnId; }
    /** Ratings and notes whose write the library has not answered yet. */
    size_t getPendingEditCount() const noexcept { return pendingEdits.ratings.size() + pendingEdits.notes.size(); }
    bool isSortForwards() const noexcept { return sortForwards; }

    //==========================================================================
    // Controls and reactions that act on the processor, settings and shell.
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
    juce::ComboBox& getUiScaleCombo() noexcept { return uiScaleCombo; }
    EkgStopButton& getStopAllButton() noexcept { return stopAllButton; }
    void stopAll();
    //==========================================================================
    // Audition output choice (CorvaneBrowseEditorOutput.cpp).
    OutputPreviewPicker& getOutputPreviewPicker() noexcept { return outputPreviewPicker; }
    juce::Label& getOutputCaption() noexcept { return outputCaption; }
    juce::Label& getDawCaption() noexcept { return dawCaption; }
    StyledButton& getDawSetupButton() noexcept { return dawSetupButton; }
    juce::int64 getPlayingFileId() const noexcept { return playingFileId; }
    /** Rebuilds the picker, the status line and the button text when anything
        they show changed; cheap when nothing did (the timer calls it). */
    void refreshOutputChoices();
    /** The DAW setup panel's choice: kind 0 this track, 1 the synthesiser,
        2 the Receiver with uuid (ignored without one). */
    void setOutputTarget (int kind, const juce::String& uuid);
    /** Plays the library file that plays now again, on the output in force. */
    void restartPlayingOnNewOutput();
    /** The "DAW setup" button's click: reads the DAW-follow switches again
        and hands a fresh state with its hooks to the call-out. */
    void showDawSetupPanel();
    /** What the DAW setup call-out shows, read from the processor now; its
        hooks are left empty. */
    DawSetupState buildDawSetupState();
    // The DAW setup call-out's controls; each re-stages the browser's arm
    // for a synchronised start afterwards.
    void setDawSyncFromSetup (bool enabled);
    void setFollowTransportFromSetup (bool enabled);
    void setFollowSourceFromSetup (bool midiStack);
    void setLaunchQuantizationFromSetup (int quantization);
    /** Closes the call-out, then opens the drawer on the MidiStack tab. */
    void openMidiStackFromSetup();
    /** Closes the call-out when it is still open. */
    void dismissDawSetupPanel();
    // The call-out itself (CorvaneBrowseEditorDawSetup.cpp): opened over the
    // button, sent a fresh state every 12th tick and after each output
    // change, and ended with the window.
    void launchDawSetupCallOut (DawSetupState state);
    void pushDawSetupState();
    void tickDawSetupPanel();
    void closeDawSetupCallOutNow();
    HeaderSeparator& getHeaderSeparator (int index) noexcept { return index == 0 ? headerSeparatorLeft : headerSeparatorOutput; }
    //==========================================================================
    // Search (CorvaneBrowseEditorSearch.cpp).
    using SearchClearLnF = ::SearchClearLnF;
    /** Typing: keeps the text; with live typing on, the timer searches later. */
    void onSearchTextChanged();
    /** Return: remembers the term, leaves a special list and runs the search;
        a text too long to search shows why in the status line instead. */
    void onSearchSubmitted();
    /** Escape and the clear button: empties the search and runs the list. */
    void clearSearch();
    /** Adds a term to the remembered search terms. */
    void rememberRecentSearch (const juce::String& text);
    /** "Search all files": drops the tab's scope, keeps the search, runs it. */
    void searchAllFiles();
    /** Shows the no-results hint while an empty search result comes only from
        a limited scope; run whenever the list's content may have changed. */
    void explainFolderOnlySearch();
    void layoutNoResultsHint();
    /** Shows the clear button while there is text and places both buttons. */
    void updateSearchBoxControls();
    /** Opens the remembered terms under the history button. */
    void showRecentSearchesMenu();
    /** A menu answer: the chosen term of the list the menu showed is searched
        for, without remembering it again. */
    void applyRecentSearch (int result, const juce::StringArray& terms);
    juce::Button& getSearchClearButton() noexcept { return searchClearButton; }
    juce::Button& getRecentSearchesButton() noexcept { return recentSearchesButton; }
    juce::Label& getNoResultsLabel() noexcept { return emptyResultLabel; }
    juce::TextButton& getSearchAllFilesButton() noexcept { return searchAllFilesButton; }
    /** The scan status's Cancel: the running scan and the background job. */
    void cancelScan();
    const juce::String& getSearchText() const noexcept { return searchText; }
    bool isSearchPending() const noexcept { return searchPending; }

    //==========================================================================
    // Sidebar shell and adding folders (CorvaneBrowseEditorFolders.cpp).
    using SectionHeader = ::SectionHeader;
    using VResizer = ::VResizer;
    using SectionResizer = ::SectionResizer;
    using CountUpLabel = ::CountUpLabel;
    using SlidingSelectionHighlight = ::SlidingSelectionHighlight;
    using LeftScrollWatcher = ::LeftScrollWatcher;

    /** The folder tree, the collections list and the collapsed sidebar's rail
        are built elsewhere; the layout places them when they are set. */
    juce::Component* folderTreeView = nullptr;
    juce::Component* collectionsListView = nullptr;
    juce::Component* leftRailView = nullptr;
    /** Where the collapsed rail's content starts below its top edge. */
    int getLeftRailTopInset() const noexcept { return leftRailTopInset; }

    /** Rebuilds the folder tree from the watched folders (force) or refreshes
        it in place. */
    void refreshFolders (bool force);
    /** Set by every refresh of the folders: the library watches none. */
    bool hasNoWatchedFolders() const noexcept { return noWatchedFolders; }
    /** The folder section's "+": one folder chooser at a time, starting in
        the user's music folder. */
    void chooseFolderToAdd();
    bool isFolderChooserOpen() const noexcept { return activeFolderChooser != nullptr; }
    /** Adds one watched folder and says how that went in the status line. */
    void addFolder (const juce::File& folder);
    /** Adds folders dropped on the window; a refusal by a busy or closed
        library stops the batch. */
    void onFoldersAdded (const juce::StringArray& paths);
    /** The "+"/"-" buttons' enabled states and the "-" tooltip. */
    void updateFolderButtons();
    /** The watched roots' paths in the processor's order. */
    juce::StringArray getWatchedRootPaths();
    /** A folder selection in the tree; changes made before the first of
        their messages is handled are applied once, the latest winning. */
    void postFolderSelectionChanged (const FolderScope& selection, bool keepCollections);
    /** Makes the selection the scope of the list, saves it and refreshes. */
    void applyFolderSelection (const FolderScope& selection, bool keepCollections);
    void hideSelectionHighlights();

    // The window takes folders dragged onto it.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    SectionHeader& getFoldersHeader() noexcept { return foldersHeader; }
    SectionHeader& getCollectionsHeader() noexcept { return collectionsHeader; }
    SectionResizer& getSectionResizer() noexcept { return sectionResizer; }
    VResizer& getLeftResizer() noexcept { return leftResizer; }
    VResizer& getInspectorResizer() noexcept { return inspectorResizer; }
    CountUpLabel& getLibraryCountLabel() noexcept { return libraryCountLabel; }
    juce::TextButton& getAddFolderButton() noexcept { return addFolderButton; }
    juce::TextButton& getRemoveFolderButton() noexcept { return removeFolderButton; }
    juce::TextButton& getNewSmartCollectionButton() noexcept { return newSmartCollectionButton; }
    juce::TextButton& getDeleteSmartCollectionButton() noexcept { return deleteSmartCollectionButton; }
    FolderDropOverlay& getFolderDropOverlay() noexcept { return folderDropOverlay; }
    SlidingSelectionHighlight& getCollectionsHighlight() noexcept { return collectionsHighlight; }
    SlidingSelectionHighlight& getFolderTreeHighlight() noexcept { return folderTreeHighlight; }
    /** Watched folders added by a window drop whose scan has not ended, by id. */
    const std::map<juce::int64, juce::String>& getPendingImportFolders() const noexcept { return pendingImportFolders; }

private:
    void buildSidebarShell();
    void layoutSidebar (int leftCol, int headerH, int restH);
    void addFolderChooserDone (const juce::Array<juce::File>& results);
    /** Opens one tab on the added folders, closing the previous add's tab
        when the user left it untouched. */
    void openAddedFolders (const std::vector<juce::int64>& ids);
    bool isUntouchedAutoFolderTab (const TabState& tab) const;
    void applyPostedFolderSelection (int generation);
    /** The processor's addWatchedFolder, or the seam's: status and id. */
    std::pair<int, juce::int64> addWatchedFolderToLibrary (const juce::File& folder);

    SectionHeader collectionsHeader, foldersHeader;
    SectionResizer sectionResizer;
    VResizer leftResizer, inspectorResizer;
    CountUpLabel libraryCountLabel;
    SlidingSelectionHighlight collectionsHighlight, folderTreeHighlight;
    LeftScrollWatcher leftScrollWatcher;
    juce::TextButton addFolderButton { "+" }, removeFolderButton { "-" };
    juce::TextButton newSmartCollectionButton { "+" }, deleteSmartCollectionButton { "-" };
    FolderDropOverlay folderDropOverlay;
    std::unique_ptr<juce::FileChooser> activeFolderChooser;
    std::map<juce::int64, juce::String> pendingImportFolders;
    std::weak_ptr<TabState> lastAutoFolderTab;
    FolderScope lastAutoFolderScope;
    FolderScope pendingFolderSelection;
    int folderSelectionGeneration = 0;
    bool keepCollectionsOnSelection = false;
    int leftRailTopInset = 6;

public:
    //==========================================================================
    // Update notice: shown over the window for a version the user has not
    // answered yet; "Not now" and "Download" both remember the version.
    void showUpdateNotice (const juce::String& version);
    void dismissUpdateNotice (const juce::String& version);
    UpdateNotificationDialog* getUpdateNotice() const noexcept { return updateNotice.get(); }

    //==========================================================================
    // Processor notifications: an audition recorded in Recent, a finished
    // Galaxy rebuild.
    void onRecentCollectionChanged();
    void requestGalaxyReload();
    int getRecentGeneration() const noexcept { return recentGeneration; }
    bool isGalaxyLoaded() const noexcept { return galaxyLoaded; }
    bool isGalaxyReloadPending() const noexcept { return galaxyReloadPending; }
    juce::int64 currentGalaxyLoadGeneration() const noexcept { return galaxyLoadGeneration.load(); }

    //==========================================================================
    // Import of the previous generation's data: the processor's runner does
    // the work; the window shows the overlay and the result, and lets go of
    // the library file while it is swapped.
    void startLegacyImport (bool overwrite, std::function<void()> onDone);
    /** Settings' re-import: asks first, then imports replacing the files. */
    void confirmLegacyReimport();
    LegacyImportProgressOverlay* getLegacyImportOverlay() const noexcept { return importOverlay->getOverlay(); }
    EditorLibraryBarrier& getLibraryBarrier() noexcept { return libraryBarrier; }

    //==========================================================================
    // Asynchronous delivery and start-up prompts.
    const EditorDestroyedFlag& getDestroyedFlag() const noexcept { return destroyedFlag; }
    void runStartupPrompts();
    /** This editor holds the process-wide start-up prompt flag, itself or
        through the pages it shows. */
    bool ownsStartupPrompts() const noexcept;
    StartupPromptQueue* getStartupPromptQueue() const noexcept { return startupPromptQueue.get(); }
    const StartupPromptPages* getStartupPages() const noexcept { return startupPages.get(); }
    /** The window's own setup pagers: the first-run pager unless
        Seams::setupPager replaces it, and the plug-in overview alone. */
    WindowSetupPager* getWindowSetupPager() const noexcept { return windowSetupPager.get(); }

    /** The pools the editor's background work runs on (one thread each). */
    enum class Pool { galaxyLoad, galaxyScope, previewBuild, folderCount, membership, legacyImport, folderRecount, galaxyStore };
    juce::ThreadPool& getPool (Pool pool) noexcept;
    /** What every result tab's query engine shares, and the processor as
        the engines see it. */
    FileListQueryPools& getQueryPools() noexcept { return *queryPools; }

    //==========================================================================
    // What the file table and its tab's engine report, and the fixed lists a
    // tab can show instead of its query (CorvaneBrowseEditorFileTable.cpp,
    // CorvaneBrowseEditorSpecialLists.cpp).
    void createFindSimilarList (juce::int64 sourceId, int mode);
    void createRandomSetList (juce::int64 referenceId);
    /** The banner's Re-roll: a new set around the shown set's reference. */
    void rerollRandomSet();
    /** The banner's Clear: the tab's query result comes back. */
    void clearSpecialListAndRefresh();
    void showFixedRowList();
    void updateSimilarityColumn();
    /** Leaves the special list; the caller refreshes. */
    void clearSpecialList();
    void askSendRandomSetToMidiStack();
    void sendRandomSetToMidiStack (bool fillEmptyOnly);
    /** Plays the file, or stops it when it is the one playing. */
    void stopAudition (juce::int64 fileId);
    /** Stops the preview this window started and tells every display. */
    void stopFilePreview();
    /** Plays the file from the fraction, or moves the playing file there. */
    void autoPlaySelection (juce::int64 fileId, double position);
    /** The one way the window starts a library file's audition: at once,
        through the current output, transposed by the file's octave and
        semitone shifts in the active table. */
    void startFileAudition (juce::int64 fileId, double startFraction, bool countAsPlayed, bool keepPosition,
                            int startMode = 0);
    void setFileRatingInRows (juce::int64 fileId, int stars);
    void setFileNotesInRows (juce::int64 fileId, const juce::String& text);
    /** Ratings and notes sent to the library but not settled yet win over what a page read. */
    void applyPendingEditsToRows (std::vector<CorvaneDatabase::BrowseRow>& rows) const;
    /** After the library changed: background tabs drop their rows, the
        active one is queried again. */
    void resetBackgroundTabs();
    // A tab engine's notices (createResultTab installs them); each acts on
    // the screen only for the active tab.
    void handlePageLoaded (TabState& tab, int page, std::vector<CorvaneDatabase::BrowseRow> rows);
    void handlePageFailed (TabState& tab, int page);
    void handlePassStarting (TabState& tab, bool slowLoadExpected);
    void handlePassSlow (TabState& tab);
    void handlePassIdle (TabState& tab);
    /** A smart collection's membership a pass needs: queued for the build
        worker, toFront for the collection a tab shows. */
    void queueMembershipBuild (juce::int64 collectionRef, const FlexibleCollection& collection, const juce::String& key,
                               bool toFront);
    const MembershipBuildQueue& getMembershipBuildQueue() const noexcept { return membershipBuildQueue; }
    /** The time of the active tab's last file-list activity (pass start,
        slow read, pass end). */
    double getForegroundListActivityTime() const noexcept { return foregroundListActivityTime; }
    NotePatternCache& getNoteCache() noexcept { return noteCache; }
    const juce::String& getSelectedFileInfoText() const noexcept { return selectedFileInfoText; }
    int getTransformVersion() const noexcept { return transformVersion; }

    //==========================================================================
    // The selected file's preview (CorvaneBrowseEditorAudition.cpp): play or
    // stop, Space, the loop region and the arm for a host start.

    /** Stops the file when it is the one playing, else starts it from its beginning. */
    void toggleFilePreview (juce::int64 fileId);
    /** Space: true when it played or stopped something. */
    bool toggleStackPlayback();
    bool toggleListOrGalaxyPlayback();
    /** A key in the file table: Space plays or stops, a digit 0 to 5 rates
        the selected rows that are loaded. */
    bool handleFileTableKey (const juce::KeyPress& key);
    /** 0 at once, 1 on the host's next beat, 2 on its next bar. */
    int currentPreviewStartMode();
    /** A loop handle's position on the selected file snapped to whole beats. */
    double snapToBeatGrid (double x);
    /** The selected file's loop region, stored per path; the audition follows
        it while the file is the one this window last started. */
    void setPreviewLoopRegion (double start, double end);
    juce::int64 clearPreviewLoopRegion();
    void setLoopRegionSilently (juce::int64 fileId, const juce::String& path, double start, double end);
    void applyLoopRegionToAudition (juce::int64 fileId);
    /** After a transform switched, and from the preview refresh: the Pattern
        column says the list shows raw files, the inspector's chips follow. */
    void refreshPatternPreview();
    /** The selected file's preview chain: the live drum map, key shift,
        chord fit and groove, transposed by its shifts in the table. */
    TransformChain& buildSelectedFileChain (TransformChain& chain);
    /** The Drum Map tool's mapped version: the current note map alone,
        switched on whatever its toggle says. */
    TransformChain& buildDrumMapOnlyChain (TransformChain& chain);
    /** The mapped version's chain while it plays, else the full chain. */
    TransformChain& buildPreviewChain (TransformChain& chain);
    /** The Drum Map tool's play/stop of its mapped and unmapped views. */
    void toggleMappedPreview (juce::int64 fileId);
    void toggleUnmappedPreview (juce::int64 fileId);
    void seekDrumMapPreview (juce::int64 fileId, double position, bool mapped);
    /** The playing file heard again with a transform just switched or edited. */
    void applyDrumMapToPreview();
    void applyChordFitToPreview();
    void applyGrooveToPreview();
    void reapplyKeyShiftToPreview();
    bool isMappedPreviewActive() const noexcept { return mappedPreviewActive; }
    /** Follows the processor's audition in the list and the inspector. */
    void refreshPreviewState();
    /** Tells every playback display what plays, where and what waits to start. */
    void updatePanelsPlaybackState();
    /** A click on a thumbnail or playhead: moves the playing file there, or
        with host-synced starts starts it there. */
    void seekPreview (juce::int64 fileId, double position);
    /** A drag out of the window begins: the preview stops unless told not to. */
    void stopPlaybackForDrag();
    /** Opens the drawer on a tool's tab, expanding a collapsed drawer. */
    void revealToolTab (int tab);
    void repaintRowsOfFile (juce::int64 fileId);
    /** The "[SongPos] start" line once per new audition start. */
    void logPreviewStart();
    void restageBrowserArm();
    void clearBrowserArm();
    /** A committed host start that has ended gives the arm back. */
    void releaseBrowserArmAfterStop();
    bool commitBrowserArm();
    bool startForDawTransport();
    struct PreviewLoop
    {
        double start = 0.0, end = 1.0;
        bool enabled = false;
    };
    PreviewLoop getPreviewLoopRegion() const noexcept { return previewLoop; }
    juce::int64 getLastAuditionedId() const noexcept { return lastAuditionedId; }
    const BrowserArm& getBrowserArm() const noexcept { return browserArm; }

private:
    juce::String pathOfFile (juce::int64 fileId);
    /** The file is the selected one, which the preview plays. */
    bool isPreviewFile (const juce::File& file);
    /** The loop region stored for the file, as fractions of it. */
    std::optional<std::pair<double, double>> loopRegionOf (const juce::String& path) const;
    /** The selection changed: its stored loop region becomes the preview's. */
    void loadPreviewLoopOfSelection();
    void installStartHooks();
    void removeStartHooks();
    /** The full chain with the file's own shifts from the table. */
    TransformChain chainOfFile (juce::int64 fileId);
    /** Re-auditions the playing clip where it is with the preview chain. */
    void reauditionWithPreviewChain();
    juce::int64 lastAuditionedId = -1;
    bool mappedPreviewActive = false;
    juce::int64 autoplayedId = -1;        // last file a selection started by itself
    juce::int64 previewPlayingId = -1;    // last playing id shown
    juce::int64 followedDbId = -1;        // last id without clip the list followed
    int masterSyncCountSeen = -1;         // the player's realignments when last looked (-1: not yet)
    juce::int64 panelsPlayingId = -1;     // playing id the panels were last told
    juce::int64 panelsPendingId = -1;
    juce::int64 statusFileId = -1;
    juce::String statusFileName;
    bool previewBusy = false, previewStartPending = false, previewReceiverStatus = false;
    bool inspectorArmedShown = false;
    juce::String fileNotFoundPath;        // shown in the status bar while set
    juce::int64 fileNotFoundSinceMs = 0;
    bool inspectorTransformsSynced = false, inspectorKeyShiftActive = false;
    juce::String inspectorKeyShiftTarget;
    SongPosStartTracker songPosStarts;
    PreviewLoop previewLoop;
    BrowserArm browserArm;
    std::optional<bool> patternColumnShowsRaw;

private:
    /** A press on a row's cell: what sounded when it began and what the
        selection it made started, which decide what its Play button does. */
    struct CellPress
    {
        juce::int64 soundingAtPress = -1;
        juce::int64 startedBySelection = 0;
    };
    std::optional<CellPress> cellPress;
    /** The library file the audition plays now, or -1. */
    juce::int64 soundingLibraryFile();
    /** A Play button's release: stops its file when it sounded at the press;
        otherwise the file plays (unless the press's selection started it)
        and stays the selected file through refreshes. */
    void playFromPlayButton (juce::int64 fileId, std::optional<CellPress> press);
    void handlePlayClick (juce::int64 fileId, juce::ModifierKeys mods);
    void handleSortRequest (int columnId, bool forwards);
    void handleRowContextMenu (FileTableModel& model, int row, juce::Point<int> screenPosition);
    /** fromGalaxy: the menu of a Galaxy point (its place in the list and its
        neighbours on the map instead of its folder). */
    void showFileContextMenu (std::vector<CorvaneDatabase::BrowseRow> rows, juce::Point<int> screenPosition,
                              bool fromGalaxy);
    void collectSetTypeTargets (FileTableModel& model, int row, juce::Rectangle<int> bounds);
    void openSetTypeMenu();
    void showSetTypeMenu (std::vector<CorvaneDatabase::BrowseRow> rows, const juce::String& typeText, juce::Rectangle<int> bounds);
    void commitFileNotes (juce::int64 fileId, const juce::String& text);
    void changeFileShift (FileTableModel& model, juce::int64 fileId, int value, bool octave);
    void dragSelectedRows (FileTableModel& model, int row);
    bool areTransformsActive() const;
    void requestTablePage (TabState& tab, int page);
    std::vector<CorvaneDatabase::BrowseRow> collectSelectedRows (FileTableModel& model);
    std::vector<FileTableModel*> allTableModels() const;
    FileTableModel* modelOfTab (TabState& tab) const;
    FileListQueryEngine* engineOfTab (TabState& tab) const;
    void loadSpecialListRows();
    void showSpecialListAround (juce::int64 fileId);
    void onNotePatternReady();

    NotePatternCache noteCache;
    PendingRowEdits pendingEdits;   // ratings and notes sent to the library and not settled yet
    std::vector<CorvaneDatabase::BrowseRow> setTypeTargets;       // between a type-cell press and its menu
    juce::Rectangle<int> setTypeBounds;
    juce::String setTypeText;
    juce::String selectedFileInfoText;
    int rememberedGmProgram = -1;
    int transformVersion = 0;
    double foregroundListActivityTime = 0.0;

public:
    FileListQueryHost& getQueryHost() noexcept;

    //==========================================================================
    // Result tabs (CorvaneBrowseEditorTabs.cpp). Each tab keeps its own scope,
    // search, sort, filters, special list, selection, scroll row, table model
    // and query engine; the active tab's live in the editor.
    int openCollectionInNewTab (const ActiveCollection& collection);
    int openFoldersInNewTab (const FolderScope& scope, const juce::String& caption);
    int addTab (std::shared_ptr<TabState> tab);
    void switchToTab (int index);
    void closeTab (int index);
    void reorderTab (int from, int to);
    void saveTabs();
    void storeEditorStateInTab (TabState& tab);
    void restoreTabStateToEditor (TabState& tab);
    void applyActiveTabToUi();
    void updateActiveTabCaption();
    /** Builds a tab's table model and query engine and wires both to the
        editor; the callbacks find the tab by weak reference. */
    void createResultTab (const std::shared_ptr<TabState>& tab);
    /** The editor's objects every table model paints with. */
    void bindTableModel (FileTableModel& model);
    /** The table model's user actions (CorvaneBrowseEditorFileTable.cpp);
        its page requests go to the tab's engine while the tab lives. */
    void installFileTableCallbacks (FileTableModel& model, std::weak_ptr<TabState> tab = {});

    int getNumTabs() const noexcept { return (int) tabs.size(); }
    int getActiveTabIndex() const noexcept { return activeTab; }
    /** Null for an index out of range. */
    TabState* getTab (int index) const noexcept;
    FileTableModel* getActiveModel() const noexcept { return fileTableModel.get(); }
    FileListQueryEngine* getActiveEngine() const noexcept { return fileListEngine.get(); }
    LoopRegionStore& getLoopRegions() noexcept { return *loopRegions; }

    //==========================================================================
    // The file list of the active tab (CorvaneBrowseEditorRefresh.cpp).
    /** Re-runs the active tab's list: the engine's pass, or the rows of a special list. */
    void refreshFiles() override;
    BrowseQuery buildActiveQuery();
    void applyProvisionalPage (TabState& tab, int generation, juce::int64 lowerBound,
                               std::vector<CorvaneDatabase::BrowseRow> rows);
    void applyQueryPassResult (TabState& tab, int generation, juce::int64 total, juce::int64 revealId,
                               juce::int64 revealRow, juce::int64 selectedId, juce::int64 selectedRow,
                               double passStartMs, std::vector<CorvaneDatabase::BrowseRow> rows);
    /** The running pass found the library busy: the old rows stay. */
    void showLibraryBusy (TabState& tab, bool willRetry);
    void resolvePendingSelection();
    void trimSelectionToRowCount();
    void selectRow (int row);
    void onFileSelected (juce::int64 fileId);
    void updateStatusBanner();

    // Scope and captions.
    void applyCollectionScopeToQuery (BrowseQuery& query);
    void buildScopedQuery (const juce::String& text, BrowseQuery& query);
    juce::String collectionDisplayName (const ActiveCollection& collection);
    juce::String describeScope (const std::vector<ActiveCollection>& collections, const FolderScope& scope,
                                bool compact = false);
    juce::String specialListTabCaption();
    /** The caption a tab shows for its scope or special list ("All Files"
        when that is empty): one form whether the tab was restored or shown. */
    juce::String tabCaption (const std::vector<ActiveCollection>& collections, const FolderScope& scope,
                             bool specialList, bool randomSet, const juce::String& sourceName);
    const ActiveCollection& primaryActiveCollection() const;
    void publishActiveFlexibleCollection();

    // The live state of the active tab, for the tab strip, the banner and tests.
    const std::vector<ActiveCollection>& getActiveCollections() const noexcept { return activeCollections; }
    const FolderScope& getFolderScope() const noexcept { return folderScope; }
    const BrowseColumnFilters& getColumnFilters() const noexcept { return columnFilters; }
    bool isSimilarityActive() const noexcept { return similarityActive; }
    juce::int64 getSelectedFileId() const noexcept { return selectedFileId; }
    juce::int64 getPendingRevealId() const noexcept { return pendingRevealId; }
    juce::Label& getLoadingLabel() noexcept { return loadingLabel; }
    StatusBanner& getStatusBanner() noexcept { return statusBanner; }
    BrowseTabStrip& getBrowseTabStrip() noexcept { return browseTabStrip; }
    CenterTabStrip& getCenterTabStrip() noexcept { return centerTabStrip; }
    int getCenterView() const noexcept { return centerTab; }

public:
    //==========================================================================
    // The centre view switch and the Galaxy host's small actions
    // (CorvaneBrowseEditorGalaxy.cpp).
    using GalaxyStackMemberMeta = ::GalaxyStackMemberMeta;
    /** The centre shows the list (0) or the Galaxy view (1); other values
        are clamped. A change is saved and logged; leaving the Galaxy drops
        the results of a load still running. */
    void setCenterView (int view);
    /** Shows a library file in the list view: the list of its own folder
        (a watched folder by id when it is one, else the folder as a path
        prefix), no search, no collection, the file selected once its rows
        arrive. An id the library does not know is only logged. */
    void revealFileInList (juce::int64 id);
    /** Selects the file's first row when the list holds it, else reveals it. */
    void selectFileInListById (juce::int64 id);
    /** The texts of one file for the stack chooser's rows and the neighbour
        card: the loaded point's meta, else what the library knows. */
    GalaxyStackMemberMeta getGalaxyStackMemberMeta (juce::int64 id);
    /** The library record a tool works on for a stack cell: the record of
        the cell's library id when the cell's file name extends that record's
        (a derived file of it), else one made from the cell's own file (id
        0); none when the cell's file does not exist. */
    std::optional<CorvaneDatabase::FileRecord> resolveStackCellToolTarget (const MidiStack::Cell& cell);
    /** Stops the whole stack when any row sounds or waits to launch, else
        plays every row. */
    void toggleStackPlayAll();
    /** Selects a random row of the list (never the selected one when there
        are two or more); only in the list view. */
    void pickRandomListRow();

    //==========================================================================
    // The Galaxy map in the centre (CorvaneBrowseEditorGalaxy.cpp): the
    // renderer built hidden with the window, its load on the load pool,
    // scope passes on the scope pool, the grid view's snap (load pool) and
    // store (store pool), the similar highlight (load pool) and the stack
    // chooser. Every posted result checks the destroyed flag first, then
    // its generation, then the renderer and the window.
    GalaxyRenderer* getGalaxyRenderer() const noexcept { return galaxyRenderer.get(); }
    GalaxyStackChooser* getGalaxyStackChooser() const noexcept { return galaxyStackChooser.get(); }
    /** Starts a load of the newest layout; nothing without the renderer. */
    void loadGalaxyAsync() override;
    /** Brings the map's scope and search sets up to the browser's scope,
        collections, column filters and search; only while the Galaxy shows. */
    void scheduleGalaxyScopePass();
    /** Computes grid positions for the shown points in the background, shows
        them (and the grid, with show) and stores them with the layout. */
    void buildGalaxyGridView (bool show);
    /** Highlights the file's nearest neighbours on the map; the same file
        again turns the highlight off. */
    void highlightSimilarFiles (juce::int64 fileId);
    /** The list of the files at one shared spot, next to `position` (the
        renderer's pixels). */
    void showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> position);
    void hideGalaxyStackChooser();
    /** Where the chooser of size `chooser` goes in a renderer of size
        `renderer` for a click at `click`: right of and below it, or left of
        and above it where it would not fit, never within 8 pixels of an edge. */
    static juce::Point<int> galaxyStackChooserTopLeft (juce::Point<int> click, juce::Rectangle<int> chooser,
                                                       juce::Rectangle<int> renderer);
    /** A click on a point: stops the file when it plays, else selects and plays it. */
    void galaxyPointClicked (juce::int64 fileId);
    /** The renderer's view changed: a new view mode is saved and recorded. */
    void galaxyViewChanged();
    /** The hover card's texts of a file; empty for a file the library does not know. */
    GalaxyTooltipData galaxyTooltipFor (juce::int64 fileId);
    juce::int64 getGalaxyLayoutVersion() const noexcept { return galaxyLayoutVersion; }
    const juce::String& getGalaxyViewMode() const noexcept { return galaxyViewMode; }
    const GalaxyScopeScheduler& getGalaxyScopeScheduler() const noexcept { return galaxyScopeScheduler; }

private:
    /** Selects the folder's node in the tree without telling the window,
        opening its parents; false when the tree has no node for it yet. */
    bool revealFolderInTree (const juce::String& path);
    void buildGalaxyView();
    void layoutGalaxyView (juce::Rectangle<int> area);
    /** The window's share of shutting the map down: no more callbacks into
        the window, the chooser gone, the store pool joined. */
    void shutDownGalaxyView();
    juce::String galaxyLibraryPath() const;
    /** A load of the current generation has started and not ended. */
    bool isGalaxyLoadRunning() const noexcept;
    void applyGalaxyLoadResult (GalaxyLoadResult result);
    void startGalaxyScopePass (GalaxyScopePassJob job);
    void applyGalaxyScopeResult (GalaxyScopeResult result);
    void finishGalaxyScopePass();
    void applyGalaxyScopeChanges (const GalaxyScopeChanges& changes);
    void updateGalaxyScopeCaption (int count);
    void applyGalaxyGridSnap (const GalaxyGridSnapResult& result);
    void applySimilarHighlight (juce::int64 fileId, std::set<juce::int64> ids);
    /** The timer's step: a reload put off while a scan ran or settled starts
        once the scan has settled, when the Galaxy shows and nothing is loaded. */
    void startDeferredGalaxyReload();
    /** The file's context menu from the map or the chooser. */
    void showGalaxyFileMenu (juce::int64 fileId, juce::Point<int> screenPosition);
    /** Drags one library file out of the map as the file list drags a row. */
    void dragGalaxyFile (juce::int64 fileId);

    std::unique_ptr<NotePatternCacheSource> galaxyPatterns;
    std::unique_ptr<GalaxyRenderer> galaxyRenderer;
    // After the renderer: the chooser is the renderer's child and goes first.
    std::unique_ptr<GalaxyStackChooser> galaxyStackChooser;
    juce::String galaxyViewMode { "galaxy" };
    juce::int64 galaxyLayoutVersion = 0;
    bool galaxyViewRestored = false;
    juce::int64 galaxyRunningLoadGeneration = -1;
    GalaxyScopeScheduler galaxyScopeScheduler;
    GalaxySimilarityIndex galaxySimilarityIndex;

public:
    //==========================================================================
    // Collections (CorvaneBrowseEditorCollections.cpp).
    /** A collection chosen in the collections list (additive while Ctrl/Cmd
        is held), on a pinned chip or by another caller: the active
        collections change as ActiveCollections::toggle says, a plain choice
        also ends the folder selection, and the choice is remembered and
        shown in the file list and the tab's caption. */
    void selectCollection (const ActiveCollection& collection, bool additive);
    /** The active collections' names joined by " AND "; "All Files" with none. */
    juce::String describeActiveCollections();
    /** "browseFolderSelectedPaths" (selectedFolderPaths) and
        "lastBrowseCollection" (the primary collection only; removed with none). */
    void persistFolderAndCollectionSelection();
    /** The watched path of each selected root (ids no longer watched are
        skipped), then the selected subfolders. */
    juce::StringArray selectedFolderPaths();
    /** The By Key chips' mode (0 all, 1 major, 2 minor); 0 without a list. */
    int currentKeyRootMode() const;
    /** Connects the sidebar's collections list and its box to the window:
        the list reads the window's state, its clicks and menus act on it,
        and the window keeps the list's selection on the primary collection.
        Both must live as long as the window. */
    void wireCollectionsList (class CollectionsListModel& model, class CollectionsListBox& box);
    class CollectionsListModel* getCollectionsListModel() const noexcept { return collectionsListModel; }

private:
    /** Asks before the processor forgets the play history. */
    void confirmClearRecent();
    class CollectionsListModel* collectionsListModel = nullptr;
    class CollectionsListBox* collectionsListBox = nullptr;

public:
    //==========================================================================
    // The collections list the window builds (CorvaneBrowseEditorCollectionsList.cpp).
    /** The list's rows again from the enabled genres and smart collections,
        keeping the active collection selected; counts the rows when
        counting is on. */
    void rebuildCollectionsModel();
    class CollectionsListBox* getCollectionsListBox() const noexcept { return collectionsListBox; }
    class LeftCollapsedRail* getLeftCollapsedRail() const noexcept { return leftCollapsedRail.get(); }

private:
    void buildCollectionsList();
    void repaintCollectionCounts();
    /** The Collections header's count: the rows that are no group headers. */
    void updateCollectionsHeaderCount (bool animate);
    /** Without saved tabs, the collection chosen last becomes the active
        one again; a remembered collection that no longer exists is forgotten. */
    void restoreLastBrowseCollection();
    // The model outlives the box that shows it.
    std::unique_ptr<class CollectionsListModel> ownedCollectionsListModel;
    std::unique_ptr<class CollectionsListBox> ownedCollectionsListBox;
    std::unique_ptr<class LeftCollapsedRail> leftCollapsedRail;
    /** Rebuilds the rows when the genres are edited; leaves the genre
        manager when the window goes. */
    std::shared_ptr<class CollectionsGenresWatcher> genresWatcher;

public:
    //==========================================================================
    // The genre editor over the window (CorvaneBrowseEditorGenres.cpp).
    /** Opens the genre editor with its Genre Wizard showing; nothing while
        the editor is already open. */
    void openGenreWizard();
    /** Opens the genre editor; a non-empty name selects the first genre of
        exactly that name. Nothing while the editor is already open. */
    void editCollection (const juce::String& genreName);
    /** Gives the Galaxy map the enabled genres' colours. */
    void refreshGenreColours();
    class GenreEditorPanel* getGenreEditorPanel() const noexcept;

private:
    /** The panel shown over the whole window, modal, with its genres-changed
        hook; null when one is open already. */
    class GenreEditorPanel* showGenreEditor();
    std::unique_ptr<juce::Component> genreEditorSlot;

public:
    //==========================================================================
    // Folder operations (CorvaneBrowseEditorFolderOps.cpp): files dropped on a
    // folder of the tree, exporting a folder with the current transforms and
    // removing watched folders.
    /** Copies the files into the target folder, or moves them with move; a
        library file (id above 0) that the current transforms change is
        placed as its transformed copy, which is always copied. A taken name
        gets "_1", "_2", ...; a file already in the target is skipped. The
        target (and a folder files left) is scanned again. Says how it went
        in the status line; true when at least one file was placed. The ids
        may be shorter than the paths or empty. */
    bool importDroppedFiles (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                             const juce::String& targetFolder, bool move);
    /** The enabled watched folder holding the path (the deepest one); 0 when none. */
    juce::int64 findWatchedFolderIdForPath (const juce::String& path);
    /** A transformed copy of the library file when the current transforms
        or its loop region change it (a temporary file), with its name
        without extension in outName; empty when nothing changes. */
    juce::String renderChangedCopy (juce::int64 id, juce::String& outName);
    /** The folder's library files into a chosen folder, transformed, in
        short slices behind the export card; nothing while one is open or runs. */
    void openFolderExportWithTransformations (const juce::String& folderPath);
    void chooseFolderExportTarget();
    void startBulkExport (const juce::String& targetFolder);
    /** Asks, then removes the watched folders with these ids from the library;
        nothing while the library is scanned. */
    void removeFolders (const std::vector<juce::int64>& ids);
    class FolderExportOverlay* getFolderExportOverlay() const noexcept;
    bool isFolderExportRunning() const noexcept { return bulkExportJob != nullptr; }

private:
    struct BulkExportJob;
    void onFolderExportTargetChosen (const juce::File& chosen);
    void runBulkExportSlice (std::shared_ptr<BulkExportJob> job);
    void removeFoldersConfirmed (std::vector<CorvaneDatabase::WatchedFolder> folders, bool confirmed);
    std::unique_ptr<juce::Component> folderExportSlot;
    std::shared_ptr<BulkExportJob> bulkExportJob;
    // What the open export card exports (kept until the next card opens).
    juce::String exportSourceFolder;
    std::vector<CorvaneDatabase::FolderFileItem> exportFiles;

public:
    // Relocating missing folders (CorvaneBrowseEditorRelocation.cpp): the
    // same folder on another volume, else a chooser; a sample check of the
    // new place; other missing folders that share the path change; the move.
    /** Does nothing while a chooser is open or a volume lookup runs. The
        lookup runs once per folder and window life. */
    void chooseRelocateTarget (juce::int64 folderId, const juce::String& oldRoot, bool tryOtherVolumes);
    void startRelocateVolumeLookup (juce::int64 folderId, const juce::String& oldRoot);
    /** The chooser's answer (the chosen folders, none when cancelled). */
    void relocateChooserDone (juce::int64 folderId, const juce::String& oldRoot, const juce::Array<juce::File>& results);
    void sampleRelocateTarget (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                               bool foundOnOtherDrive);
    /** The bulk probes of one relocation, shared by their completions. */
    struct PendingBulkRelocateProbes
    {
        SharedPathChange change;
        std::vector<BulkRelocateCandidate> candidates;
        int remaining = 0;
        bool dbFailed = false;
    };
    void showRelocateProbeResult (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                                  int sampled, int found, int total, const PendingBulkRelocateProbes& pending,
                                  bool foundOnOtherDrive);
    void startRelocate (juce::int64 folderId, const juce::String& oldRoot, const juce::String& newRoot,
                        std::vector<MasterLibrary::RelocateItem> items);
    void onRelocateDone (const MasterLibrary::RelocateResult& result, int itemCount);
    bool isVolumeLookupPending() const noexcept { return volumeLookupPending; }
    bool wasVolumeLookedUp (juce::int64 folderId) const { return volumeLookupDoneIds.count (folderId) > 0; }

    /** What tests put in place of the disk and the processor; empty members
        use the real ones. */
    struct RelocationSeams
    {
        std::function<OtherVolumeAnswer (const juce::String& oldRoot)> lookUpOtherVolumes;
        std::function<void (juce::int64, const juce::String&, int,
                            std::function<void (const MasterLibrary::RelocateProbeResult&)>)>
            probeRelocate;
        std::function<void (std::vector<MasterLibrary::RelocateItem>,
                            std::function<void (const MasterLibrary::RelocateResult&)>)>
            relocateFolders;
        std::function<void (const juce::String& title)> openChooser;
        int volumeLookupTimeoutMs = 10000;
    };
    RelocationSeams relocationSeams;

private:
    void volumeLookupDone (juce::int64 folderId, const juce::String& oldRoot, juce::uint64 generation,
                           const juce::String& found);
    bool volumeLookupPending = false;
    juce::uint64 volumeLookupGeneration = 0;
    std::set<juce::int64> volumeLookupDoneIds;
    std::shared_ptr<FolderProbePool> relocationProbePool;

public:

public:
    // The smart-collection editor over the window (CorvaneBrowseEditorSmartEditor.cpp).
    /** Opens the editor on the smart collection with this id; an empty id
        takes the active smart collection; otherwise, or for an id that no
        longer exists, a new collection. Nothing while the editor is open. */
    void openSmartCollectionEditor (const juce::String& collectionId);
    class SmartCollectionEditorModal* getSmartCollectionEditor() const noexcept;

private:
    std::unique_ptr<juce::Component> smartCollectionEditorSlot;

public:
    //==========================================================================
    // Managing genres and smart collections from the window
    // (CorvaneBrowseEditorCollectionManagement.cpp).
    /** After the smart-collection editor stored `savedId` (opened on
        `openedId`, empty for a new one): records the event, shows the new
        collection alone when it was created, lets an active entry follow a
        changed id or drops one whose collection is gone, then refreshes. */
    void saveSmartCollection (const juce::String& openedId, const juce::String& savedId, bool openedForNew);
    /** Asks before the genre goes; confirmed, deleteGenreCollection. */
    void confirmDeleteGenreCollection (const juce::String& genreName);
    /** Removes the genre from the catalogue and the active collections; the
        processor takes its tag off the files in the background. */
    void deleteGenreCollection (const juce::String& genreName);
    /** The rename dialog of a genre (empty id) or a smart collection; nothing
        while a text dialog is open. */
    void showCollectionRenameOverlay (const juce::String& id, const juce::String& currentName, bool genre);
    /** Renames the genre in the catalogue, in the active collections and,
        in the background, in the files' tags. */
    void renameGenreCollection (const juce::String& oldName, const juce::String& newName);
    /** Renames the stored smart collection; its id stays, so pins, tabs and
        the remembered choice keep finding it. Unknown ids do nothing. */
    void renameSmartCollection (const juce::String& id, const juce::String& newName);
    /** Asks before a stored smart collection goes; nothing for unknown or
        built-in ids or while a confirmation is open. */
    void confirmDeleteSmartCollection (const juce::String& id);
    /** Removes a stored, not built-in smart collection and its active entry. */
    void deleteSmartCollection (const juce::String& id);
    /** The Collections header's "-": the primary active smart collection. */
    void deletePrimarySmartCollection();

private:
    void buildHeader();
    void buildSidebarAndDrawerToggles();
    void buildSearchBox();
    void buildFileTable();
    /** Restores the saved tabs (or one default tab), builds each tab's model
        and engine and takes the active tab's pair. */
    void buildResultTabs();
    bool isActiveTab (const TabState& tab) const noexcept;
    void repaintTabStrip();
    void wireCentreStrips();
    /** Keeps the tab's rows aside at the first of a run of refreshes. */
    void keepRowsBeforeRefresh (TabState& tab, FileTableModel& model);
    /** A result of a pass arrived: the kept rows go (and leave the model). */
    void dropRowsBeforeRefresh (TabState& tab, FileTableModel& model);
    void updateSelectedFileInfo();
    /** After the library file was swapped: engines whose pass or pages the
        barrier stopped load again. */
    void resumeQueryEngines();
    void readLayoutSettings();
    void postStandaloneWindowSetup();
    void setUpStandaloneWindow();
    void saveTableHeaderState();
    void saveWindowLayout();
    void updateScanControls();
    void updateStatusBar();
    EditorStatusSnapshot takeStatusSnapshot();
    juce::DocumentWindow* findDocumentWindow() const;
    bool hasNativeWindow() const;
    bool findScreenPlacement (juce::Rectangle<int>& userArea, juce::BorderSize<int>& frame) const;
    double nowMs() const;
    bool isStandaloneApp() const;
    void buildImportAndPrompts();
    /** The window's setup pagers and the start-up pages over them
        (CorvaneBrowseEditorSetupPager.cpp). */
    void buildSetupPagers();

    // What the start-up pages ask of the window.
    void startFirstRunImport (std::function<void()> onDone) override;
    void setUsageConsent (const juce::String& consent) override;
    void checkLowDiskSpace() override;

    // What the notification callbacks touch.
    void clearPendingUpdateVersion() override;
    void closeUpdateNotice() override;
    void bumpRecentGeneration() override { ++recentGeneration; }
    void eraseCollectionCount (const juce::String& key) override;
    void invalidateCollectionCounts() override;
    void removeCachedQueryResults (const std::function<bool (const juce::String&)>& predicate) override;
    bool areCollectionCountsEnabled() const override { return collectionCountsOn; }
    void refreshCollectionCounts() override;
    bool isRecentSelected() const override;
    void clearGalaxyLoaded() override { galaxyLoaded = false; }
    std::atomic<std::int64_t>& getGalaxyLoadGeneration() override { return galaxyLoadGeneration; }
    bool isScanActiveOrSettling() const override;
    void setGalaxyReloadPending() override { galaxyReloadPending = true; }
    bool isGalaxyViewShown() const override { return centerTab == 1; }

    //==========================================================================
    Seams seams;
    CorvaneMasterProcessor* processor;
    CorvaneLookAndFeel lookAndFeel;
    std::unique_ptr<StandaloneWindowLookAndFeel> standaloneWindowLookAndFeel;
    juce::Component::SafePointer<juce::DocumentWindow> standaloneWindow;
    TooltipWindowHolder tooltipWindowHolder;
    CorvaneSettings settings;

    float uiScale = 1.0f;
    int logicalWidth = 880, logicalHeight = 620;
    int lastNormalLogicalWidth = 880, lastNormalLogicalHeight = 620;
    bool chevronPulsePending = false;
    bool shownOnce = false;
    /** Set when the constructor starts the first pass: list refreshes asked
        for before it would only be overtaken by that pass. */
    bool firstPassStarted = false;
    bool windowLayoutRestored = false;
    bool firstShowingHandled = false;
    juce::Rectangle<int> lastUserArea;
    bool placementOverride = false;
    juce::Rectangle<int> overrideUserArea;
    juce::BorderSize<int> overrideFrame;

    ContentComp content { *this };

    //==========================================================================
    // Result tabs: the live state of the active tab. Inactive tabs keep the
    // same values in their TabState; a switch copies them back and forth.
    std::vector<ActiveCollection> activeCollections;   // the first is the primary one
    FolderScope folderScope;
    juce::String searchText;                            // the search as last run
    int sortColumnId = 2;
    bool sortForwards = true;
    BrowseColumnFilters columnFilters;
    // The special list (find similar or a random set) shown instead of a query.
    bool similarityActive = false;
    bool similarityPreserveOrder = false;
    bool similarityIsRandomSet = false;
    std::vector<juce::int64> similarityResultIds;
    std::unordered_map<juce::int64, float> similarityScores;
    juce::String similaritySourceName;
    int randomSetDrums = 0, randomSetBass = 0, randomSetChords = 0, randomSetMelodies = 0;
    juce::String randomSetKey;
    // Selection: 0 and -1 mean none.
    juce::int64 selectedFileId = 0;
    bool selectedByPlay = false;
    juce::int64 pendingRevealId = 0;
    // The file chosen when the window last closed is selected again once,
    // when the first list that can hold it arrives.
    bool lastFileRestoreDone = false;
    bool noWatchedFolders = false;
    void restoreLastBrowseFileId();
    int pendingSelectionRow = -1;
    // Every tab in strip order and the index of the active one.
    std::vector<std::shared_ptr<TabState>> tabs;
    int activeTab = 0;
    // The active tab's model and engine (parked in its TabState while inactive).
    std::unique_ptr<FileTableModel> fileTableModel;
    std::unique_ptr<FileListQueryEngine> fileListEngine;
    std::unique_ptr<LoopRegionStore> loopRegions;
    // The List/Galaxy switch, the strip of result tabs and the banner above the list.
    CenterTabStrip centerTabStrip;
    BrowseTabStrip browseTabStrip;
    StatusBanner statusBanner;

    // Header.
    IconPlateButton logoButton;
    juce::Label versionLabel;
    juce::ImageButton settingsButton;
    // Where the help chip sits; the layout keeps it for the chip.
    juce::Rectangle<int> helpChipArea;
    HelpChipButton helpChip;
    void buildHelpChip();
    EkgStopButton stopAllButton;
    juce::Label outputCaption;
    OutputPreviewPicker outputPreviewPicker;
    juce::Label dawCaption;
    StyledButton dawSetupButton { TRANS ("DAW setup"), 1 };
    juce::String outputSignature;      // what the output controls show; empty until the first refresh
    HeaderSeparator headerSeparatorLeft, headerSeparatorOutput;
    // The DAW setup call-out and its panel while one is open.
    juce::Component::SafePointer<juce::CallOutBox> dawSetupCallOut;
    juce::Component::SafePointer<DawSetupPanel> dawSetupContent;
    int dawSetupTicks = 0;
    juce::int64 playingFileId = -1;    // the library file the window last saw playing
    output_choice::OutputState readOutputState();
    void buildOutputHeader();
    void chooseOutputItem (const OutputPreviewPicker::Target& item);
    juce::Label uiScaleLabel;
    juce::ComboBox uiScaleCombo;

    // Sidebar and drawer frame.
    SidebarToggleButton leftCollapseButton { "Left collapse", 0 };
    juce::TextButton scanCancelButton { "Cancel" };

    // Search.
    SearchBox searchBox;
    SearchClearLnF searchClearLnF;
    juce::TextButton searchClearButton { "x" };
    RecentSearchesButton recentSearchesButton;
    juce::TextButton searchAllFilesButton { "Search all files" };
    bool searchPending = false;
    void paintSearchDecorations (juce::Graphics&);
    bool refuseUnsearchableText();

    // Centre.
    std::unique_ptr<juce::ThreadPool> galaxyLoadPool, galaxyScopePool, previewBuildPool;
    // The grid view's stores run here, beside the load pool, one at a time.
    std::unique_ptr<juce::ThreadPool> galaxyStorePool;
    juce::TableListBox fileTable;
    juce::Label loadingLabel, emptyResultLabel;
    bool restoringHeader = false;
    // Set while the window puts back a selection it had (a tab switch, a
    // refreshed list): the table's selection callbacks then do nothing, as
    // no user chose anything.
    bool restoringSelection = false;
    void selectRestoredRow (int row);
    int draggingColumnId = 0;

    // Shared flags and the remaining pools.
    std::unique_ptr<FileListQueryPools> queryPools;
    std::unique_ptr<ProcessorQueryHost> queryHost;
    std::shared_ptr<std::atomic<bool>> workerCancelFlag;
    std::unique_ptr<juce::ThreadPool> folderCountPool, membershipPool;
    MembershipBuildQueue membershipBuildQueue;
    /** Starts the next queued build unless one runs or the foreground is
        busy (then it is deferred); stale requests are dropped on the way. */
    void runMembershipBuild();
    std::shared_ptr<std::atomic<bool>> membershipCancelFlag, countCancelFlag;
    EditorDestroyedFlag destroyedFlag;
    std::unique_ptr<juce::ThreadPool> legacyImportPool, folderRecountPool;
    std::shared_ptr<std::atomic<bool>> legacyImportCancelFlag, folderCountCancelFlag, galaxyScopeCancelFlag;

    // The import's window half and the swap barrier over the pools and
    // flags above (declared after them: the barrier keeps their addresses).
    EditorLibraryBarrier libraryBarrier;
    std::unique_ptr<WindowImportOverlay> importOverlay;
    std::unique_ptr<WindowDialogs> windowDialogs;
    std::unique_ptr<EditorLegacyImport> legacyImport;
    std::unique_ptr<EditorNotificationCallbacks> notificationCallbacks;

    // Views the notification callbacks keep fresh.
    int recentGeneration = 0;
    bool galaxyLoaded = false, galaxyReloadPending = false;
    // Raised by every load start and every switch away from the Galaxy; the
    // load jobs read it (GalaxyLoadRequest::currentGeneration).
    std::atomic<std::int64_t> galaxyLoadGeneration { 0 };
    // The meta of every loaded point, replaced whole by each load result.
    GalaxyFileMetaMap galaxyFileMeta;

    // Layout state.
    int leftPanelWidth = 184;
    int collectionsSplitPermille = 400;
    bool leftCollapsed = false, collectionsCollapsed = false, foldersCollapsed = false;
    int inspectorWidth = 400;
    bool inspectorCollapsed = false, toolHeaderCollapsed = false;
    ChevronToggleButton inspectorCollapseButton { "Inspector collapse" };
    SidebarToggleButton toolsCollapseButton { "Tools collapse", 1 };
    ChevronToggleButton toolHeaderCollapseButton { "Tool header collapse" };
    int drawerActiveTab = 0;
    std::array<int, 10> drawerTabOrderIds { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };
    int drawerHeightStep = 1;
    bool drawerCollapsed = false;

    // The drawer's Split tool (CorvaneBrowseEditorSplit.cpp): built after the
    // tab strip, placed under it while tab 2 is open, given the selected file
    // and ticked by the window's timer.
    std::unique_ptr<ProcessorSplitHost> splitHost;
    std::unique_ptr<SplitPanel> splitPanel;
    void buildSplitPanel();
    void layoutSplitPanel (juce::Rectangle<int> toolArea);
    /** Gives the panel the selected file; unless `evenWhenUnchanged`, only
        when it differs from the panel's source. */
    void updateSplitSource (bool evenWhenUnchanged);
    void tickSplitPanel();
    SplitTransformState splitTransformState();
    int splitTransformVersion = 0;

    // The drawer's Hooks (tab 8, CorvaneBrowseEditorHooks.cpp) and Rhythm
    // Transform (tab 9, CorvaneBrowseEditorRhythm.cpp) tools: built after
    // Split, placed under the strip while their tab is open, told whether
    // they show (a hidden tool does no work), given the selected file and
    // the playback state. Each host is declared before its panel, which
    // refers to it and so goes first.
    std::unique_ptr<ProcessorHooksHost> hooksHost;
    std::unique_ptr<CorvaneHooksPanel> hooksPanel;
    void buildHooksPanel();
    void layoutHooksPanel (juce::Rectangle<int> toolArea);
    void updateHooksShown();
    void showSelectedFileInHooks();
    /** The selected file's loop region changed: the source picture follows. */
    void refreshHooksLoopRegion();
    void updateHooksAudition (const HooksPlaybackState& state);
    // The Analysis tool (tab 7, CorvaneBrowseEditorAnalysis.cpp), wired the
    // same way; its similar rows' pictures come from the note cache.
    std::unique_ptr<ProcessorAnalysisHost> analysisHost;
    std::unique_ptr<NotePatternCacheSource> analysisPatterns;
    std::unique_ptr<CorvaneAnalysisPanel> analysisPanel;
    void buildAnalysisPanel();
    void layoutAnalysisPanel (juce::Rectangle<int> toolArea);
    void updateAnalysisShown();
    void showSelectedFileInAnalysis();
    void refreshAnalysisLoopRegion();
    void updateAnalysisAudition (const AnalysisPlaybackState& state);
    void refreshAnalysisThumbnails();
    std::unique_ptr<ProcessorRhythmHost> rhythmHost;
    std::unique_ptr<CorvaneRhythmTransformPanel> rhythmPanel;
    void buildRhythmPanel();
    void layoutRhythmPanel (juce::Rectangle<int> toolArea);
    void updateRhythmShown();
    void showSelectedFileInRhythm();
    void updateRhythmAudition (const RhythmPlaybackState& state);
    /** After the open tab or the drawer's collapse changed. */
    void updateDrawerToolsShown();

    // AutoSplit (CorvaneBrowseEditorAutoSplit.cpp): the overlay in which the
    // user picks a stack row for each part of a split, over the whole window
    // in a slot of its own, and the send of that choice.
public:
    /** Opens the AutoSplit overlay on a copy of `proposal`, unless one is
        open (then the proposal is dropped). `partsMode`: parts the user chose
        in the Split panel; otherwise the channel parts of the library file
        `source`. Send sends the edited choice and closes the overlay; Cancel
        and Escape close it. */
    void showAutoSplitOverlay (const CorvaneDatabase::FileRecord& source, const AutoSplitProposal& proposal,
                               bool partsMode);
    AutoSplitOverlay* getAutoSplitOverlay() const noexcept;
    /** Sends every part of the proposal that holds notes and whose chosen
        row is a stack row to that row, all into one column, with the
        source's tempo and key, and says where they went. */
    void sendAutoSplitProposal (const CorvaneDatabase::FileRecord& source, const AutoSplitProposal& proposal,
                                const std::vector<int>& rows);

private:
    /** A part preview of the overlay is about to start: the Split panel's
        own preview marks go. */
    void stopSplitPreviewsForAutoSplit();
    /** The 20 ms playback update's share: the overlay's preview follows the audition. */
    void updateAutoSplitPreview (bool playing, bool launchPending, float progress, double lengthBeats);
    std::unique_ptr<AutoSplitHost> autoSplitHost;
    // After the host: the overlay refers to it.
    std::unique_ptr<juce::Component> autoSplitOverlaySlot;

    // The drawer's tool tab strip (CorvaneBrowseEditorDrawerStrip.cpp).
    DrawerTabStrip drawerTabs;
    void buildDrawerTabs();
    void toggleDrawerCollapsed();
    juce::String describeChordFitForDrawer() const;

    // The drawer's transform tools: Key Shift on tab 3, Chord Fit on 4, Drum
    // Map on 5 and Groove on 6 (CorvaneBrowseEditorTransforms.cpp). Built
    // after the result tabs, whose loop-region store the Drum Map host reads;
    // placed under the strip while their tab is open; given the selected file
    // when it changes, the playback state and the loop region. Each host (and
    // Chord Fit's pattern source) is declared before its panel, which refers
    // to it and so goes first.
public:
    KeyShiftPanel* getKeyShiftPanel() const noexcept { return keyShiftPanel.get(); }
    ChordFitPanel* getChordFitPanel() const noexcept { return chordFitPanel.get(); }
    DrumMapPanel* getDrumMapPanel() const noexcept { return drumMapPanel.get(); }
    CorvaneGroovePanel* getGroovePanel() const noexcept { return groovePanel.get(); }
    /** "Use as ChordFit reference": the file's chords become the reference
        (a notice when it has none); nothing without the Chord Fit panel. */
    void useAsChordFitReference (const juce::String& path);
    /** The slow tick's share: a remote key-shift or groove edit reloads its
        panel, unless a mouse button is held on it (then the next slow tick
        looks again); the tools' switches follow the processor's. */
    void reloadPanelsAfterRemoteEdits();

private:
    std::unique_ptr<ProcessorKeyShiftHost> keyShiftHost;
    std::unique_ptr<KeyShiftPanel> keyShiftPanel;
    std::unique_ptr<ProcessorChordFitHost> chordFitHost;
    std::unique_ptr<NotePatternCacheSource> chordFitPatterns;
    std::unique_ptr<ChordFitPanel> chordFitPanel;
    std::unique_ptr<ProcessorDrumMapHost> drumMapHost;
    std::unique_ptr<DrumMapPanel> drumMapPanel;
    std::unique_ptr<ProcessorGrooveHost> grooveHost;
    std::unique_ptr<CorvaneGroovePanel> groovePanel;
    void buildTransformPanels();
    void buildKeyShiftPanel();
    void buildChordFitPanel();
    void buildDrumMapPanel();
    void buildGroovePanel();
    void layoutTransformPanels (juce::Rectangle<int> toolArea);
    /** The tab was chosen (or restored at start): the first time it is
        Chord Fit's, the last reference comes back when the settings have none. */
    void loadLastChordFitReferenceOnFirstShow();
    /** The window's size changed: overlays the tools put over it follow. */
    void coverWindowWithTransformOverlays();
    /** The selected file for the four tools, when it differs from the one
        they were last given; while the rows reload they keep it. */
    void showSelectedFileInTransformTools();
    /** The tools' switches follow the processor's (a chip, the Split pill,
        a remote command switched one). */
    void syncTransformPanelSwitches();
    /** The playback fan-out's share: what of each tool plays. */
    void updateTransformPanelsPlayback();
    /** The selected file's loop region was set or cleared. */
    void refreshTransformPanelsLoopRegion();
    /** The slow timer tick: refreshes put off while a panel was hidden. */
    void tickTransformPanels();
    juce::String describeDrumMapForDrawer() const;
    juce::String transformToolsFileKey;
    juce::int64 transformToolsFileId = 0;

    // The drawer's Variations tool (CorvaneBrowseEditorVariations.cpp). Held
    // by shared pointers so that this header needs neither class whole; the
    // panel goes before the host it refers to.
    class VariationResultsProcessorHost;
    std::shared_ptr<class VariationResultsHost> variationResultsHost;
    std::shared_ptr<class VariationsPanel> variationsPanel;
public:
    VariationsPanel* getVariationsPanel() const noexcept { return variationsPanel.get(); }
    SplitPanel* getSplitPanel() const noexcept { return splitPanel.get(); }
    CorvaneHooksPanel* getHooksPanel() const noexcept { return hooksPanel.get(); }
    CorvaneAnalysisPanel* getAnalysisPanel() const noexcept { return analysisPanel.get(); }
    CorvaneRhythmTransformPanel* getRhythmPanel() const noexcept { return rhythmPanel.get(); }
private:
    juce::int64 variationsSourceId = 0;
    // A stack cell sent to Variations or Split stays the tool's source while
    // the list keeps the selection it had then; another selection ends it.
    struct StackSourceMark
    {
        bool fromStack = false;
        juce::int64 selectedIdThen = 0;
        /** True while the mark holds; a changed selection clears it. */
        bool holds (juce::int64 selectedNow)
        {
            if (fromStack && selectedNow != selectedIdThen)
                fromStack = false;
            return fromStack;
        }
    };
    StackSourceMark variationsStackSource, splitStackSource;
    void buildVariationsPanel();
    void layoutVariationsPanel (juce::Rectangle<int> toolArea);
    void showSelectedFileInVariations();
    void tickVariationsPanel();

public:
    //==========================================================================
    // The MidiStack grid on drawer tab 0 (CorvaneBrowseEditorMidiStack.cpp).

    /** Whether the last mouse press in the window fell inside `area`, so
        that Space can serve whatever was clicked last. */
    class LastClickArea : public juce::MouseListener
    {
    public:
        juce::Component* area = nullptr;
        bool lastPressInside = false;
        void mouseDown (const juce::MouseEvent& e) override;
    };
    MidiStackGridComponent* getMidiStackGrid() const noexcept { return midiStackGrid.get(); }
    const LastClickArea& getLastClickArea() const noexcept { return lastClickArea; }
    /** A library file's stored loop region in beats (start, length); (0, 0)
        without one, for a region over the whole file or an unknown length. */
    std::pair<double, double> stackFileLoopRegionBeats (juce::int64 libraryId);
    /** A stack cell's file becomes the Split (tab 2) or Variations (tab 1)
        tool's source (as resolveStackCellToolTarget finds its record), with
        the drawer opened on that tab; nothing when no cell holds the file or
        the file is gone. */
    void sendStackCellToTool (const juce::File& file, int tab);
    /** The detail roll shows a stack cell of the grid. */
    bool detailRollShowsStackCell() const;
    /** The grid's picture of the cell the roll shows replaces its pattern. */
    void refreshStackCellInDetailRoll();
    void refreshMidiStackGrid();

private:
    void buildMidiStackGrid();
    void layoutMidiStackGrid (juce::Rectangle<int> toolArea);
    void openStackCellDetail (NotePattern pattern, const juce::String& path, const juce::String& name, int row,
                              int column, double beats);
    /** After a set was loaded, made or cleared: the grid drops its pending work. */
    void stackSetReplaced();
    /** The playing row and cell of the status bar. */
    void fillStackStatus (EditorStatusSnapshot& s);
    // The host and the pattern source go after the grid that refers to them.
    std::unique_ptr<ProcessorGridHost> gridHost;
    std::unique_ptr<NotePatternCacheSource> gridPatterns;
    std::unique_ptr<MidiStackGridComponent> midiStackGrid;
    LastClickArea lastClickArea;
    // The stack cell a detail roll opened from the grid shows; stale once
    // that roll is gone.
    struct StackCellRollLink
    {
        const DetailPianoRollOverlay* roll = nullptr;
        int row = -1, column = -1;
        double beats = 0.0;
        juce::String path;
    };
    StackCellRollLink stackCellRollLink;

    int centerTab = 0;
    int splitDragStart = 400, leftDragStartWidth = 184, leftDragStartInspectorWidth = 400, inspectorDragStartWidth = 400;
    bool searchLiveTyping = false;

    // Derived by each layout pass.
    int leftLaidOutWidth = 184, inspectorLaidOutWidth = 400;
    juce::Rectangle<int> headerArea, leftArea, browserArea, drawerArea;
    int collectionsHeaderY = -1;

    Panel statusPanel { "Status", juce::Colour (0xff141414) };

    // Timer state.
    EditorTimingMonitor timingMonitor;
    EditorStatusComposer statusComposer;
    int slowTickCounter = 0;
    juce::String shortNotice;
    juce::int64 shortNoticeMs = 0;
    double lastHostBpm = 0.0;
    juce::uint32 registryChangeCounterSeen = 0;
    // What the processor reported before the window opened is taken as seen.
    juce::uint32 grooveChangeSeen = 0, keyShiftChangeSeen = 0;
    juce::uint64 cellShortenedSequenceSeen = 0;
    int cellShortenedNotes = 0;
    juce::int64 cellShortenedSinceMs = 0;
    bool cellShortenedShown = false;

    std::unique_ptr<UpdateNotificationDialog> updateNotice;
    // The library report the settings run (kept by the window so that a
    // report outlives the overlay; declared first, so the overlay's tab goes
    // before it), and the settings overlay while it is open.
    std::unique_ptr<LibraryReport> libraryReport;
    std::unique_ptr<SettingsOverlay> settingsOverlay;
    // The help overlay while it is open; the layout passes it the areas.
    std::unique_ptr<HelpOverlay> helpOverlay;
    void placeHelpOverlay();
    void closeHelpOverlay();
    SettingsTabFactories makeSettingsTabFactories();
    // The display settings in force, compared when the settings close.
    bool showEmptyFoldersInForce = true;
    /** Empty folders switched off: the selected subfolders the tree now
        hides (no library file under them, nothing inside on disk) leave the
        folder selection. The disk is looked at on the probe pool; the answer
        is dropped when the switch changed again meanwhile. */
    void dropSelectedFoldersHiddenAsEmpty();
    void forgetHiddenSelectedFolders (const juce::StringArray& hidden, int generation);
    std::shared_ptr<FolderProbePool> emptyFolderProbePool;
    int emptyFolderCheckGeneration = 0;

    // Keys and start-up prompts.
    juce::Component::SafePointer<juce::Component> keyListenerHost;
    bool ownsStartupPromptFlag = false;
    std::unique_ptr<StartupPromptQueue> startupPromptQueue;
    std::unique_ptr<WindowSetupPager> windowSetupPager;
    std::unique_ptr<StartupPromptPages> startupPages;

    // The folder tree (CorvaneBrowseEditorFolderTree.cpp).
public:
    /** The tree of watched roots and their subfolders; null before it is built. */
    juce::TreeView* getFolderTree() const noexcept;
    class FolderTreeSync* getFolderTreeSync() const noexcept;
    /** A plain collection choice ends the folder selection in the tree too. */
    void clearFolderTreeSelection();
    /** The tree's selection follows the window's folder scope (a tab switch). */
    void reselectFolderTree();
    void repaintFolderTreeCounts();
    /** A finished scan: the open folders of that root are counted again. */
    void recountFolderSubtree (juce::int64 folderId);
    /** Selects the watched roots with these ids in the tree (no selection
        callback) and opens them. */
    void selectAndOpenFolderRoots (const std::vector<juce::int64>& ids);
    /** Where folder operations register their timing (a spare one while
        the tree does not exist). */
    FolderOpTiming::Slot& folderOpTimingSlot();
    /** Tests whether every watched root still exists (on the probe pool). */
    void checkWatchedRootPresence();

private:
    class FolderTreeLink;
    struct FolderTreeLinkDeleter
    {
        void operator() (FolderTreeLink*) const;
    };
    void buildFolderTree();
    /** Tests which dropped paths are directories, on the probe pool, then
        adds those (addDroppedFolders) on the message thread. */
    void testDroppedFolders (const juce::StringArray& candidates);
    /** The drop's answer: the dropped paths that are directories. */
    void addDroppedFolders (const juce::StringArray& directories);
    /** Stops the probes and the tree's jobs, then lets go of the probe pool. */
    void destroyFolderTree();
    std::unique_ptr<FolderTreeLink, FolderTreeLinkDeleter> folderTree;

    // Drops of MIDI files on the folder tree (CorvaneBrowseEditorTreeDrops.cpp).
public:
    /** The folder tree as a drop target; null before it is built. */
    CorvaneFolderTree* getFolderDropTree() const noexcept;
    /** The tree's drop callbacks: files to importDroppedFiles, the watched
        roots, pointer activity and the file list's payload. */
    void wireFolderTreeDrops (CorvaneFolderTree& tree);
    /** A file-list payload let go over a tree folder: its MIDI files with
        their library ids go to the tree's drop callback. */
    void dropMidiPayloadOnFolder (const juce::DragAndDropTarget::SourceDetails& details, const juce::String& folder);

private:
    /** A drag of MIDI files started in the window: the tree follows it. */
    void armFolderTreeForDrag (const juce::DragAndDropTarget::SourceDetails& details);
    void disarmFolderTreeDrag();

    // Collection and folder counts (CorvaneBrowseEditorCounts.cpp).
public:
    /** The count a collection row shows; none while it is being counted,
        unknown or counting is off (the row then shows no count or "..."). */
    std::optional<int> collectionCountFor (const juce::String& key) const;
    /** Files under the folder (its whole subtree); -1 while unknown. */
    int folderCountFor (const juce::String& path) const;
    bool isFolderCountPending (const juce::String& path) const;
    /** Counts the shown folders that are neither counted nor asked for yet. */
    /** A labelled request logs its result's arrival (how many, how long). */
    void requestFolderCounts (const juce::StringArray& paths, const juce::String& label = {});
    /** A file's rating or a batch of file updates was stored: the static
        group (Favorites, Unrated, ...) is counted again. */
    void onFileEditStored();
    /** The Smart Collections group was expanded or collapsed. */
    void setFlexibleGroupExpanded (bool expanded);
    /** Counting and membership builds switched off (settings, the prompt). */
    void stopCollectionCounts();
    /** The collections' counts switched off in the settings (the folders'
        stay as they are): stored off, the running pass cancelled, the counts
        gone from the list. */
    void disableCollectionCounts();
    /** The file list read slowly: a running pass gives way. */
    void yieldCollectionCounts();
    /** The timer's step: deferred counting and builds resume once the
        foreground has been idle for a while. */
    void resumeDeferredCountWork();
    bool isFileListBusy() const;
    /** How often the count results reached the screen (one repaint per timer tick at most). */
    int getCountsRepaintCount() const noexcept { return countsRepaints; }
    bool isCountPassRunning() const noexcept { return countPassRunning; }
    bool isCountPassDeferred() const noexcept { return countPassDeferred; }
    bool isMembershipBuildRunning() const noexcept { return membershipBuildRunning; }
    const CollectionCountCache& getCollectionCountCache() const noexcept { return countCache; }
    bool isShowingCollectionCounts() const noexcept { return collectionCountsOn; }

private:
    /** The collections' counting stops: passes and builds cancelled, counts
        gone from the list. */
    void cancelCollectionCountPasses();
    CountForeground::Snapshot takeForegroundSnapshot() const;
    CollectionCountNeeds currentCountStamp() const;
    std::vector<FlexibleCollection> enabledFlexibleCollections() const;
    juce::StringArray enabledGenreNames() const;
    void startCollectionCountPass (const CollectionCountNeeds& needs);
    void applyStaticAndKeyGenreCounts (juce::int32 generation, const StaticAndKeyGenreCounts& result);
    void applyFlexibleCollectionCount (juce::int32 generation, const juce::String& id, juce::int32 count,
                                       juce::int32 changeCounter, const juce::String& signature);
    void applyFlexibleCollectionCounts (juce::int32 generation, const FlexibleCollectionCounts& result);
    void queueMembershipBuildRequests (juce::int32 generation, const std::vector<MembershipBuildAsk>& asks);
    void onCollectionCountPassFinished();
    void offerLargeLibraryPrompt();
    void applyFolderCounts (juce::int32 generation, const juce::StringArray& paths, const FolderCountResult& result,
                            const juce::String& label, double elapsedMs);
    void onMembershipBuildDone (bool ok, juce::int64 collectionRef, const juce::String& signature, const juce::String& id);
    /** The list and the tree repaint their counts. */
    void onCountsChanged();
    // Count results mark the list for the 20 ms timer, so a burst of them
    // repaints once.
    bool countsRepaintPending = false;
    int countsRepaints = 0;

    bool collectionCountsOn = false, folderCountsOn = false;
    CollectionCountCache countCache;
    juce::int32 fileEditGeneration = 0;
    bool fileEditStoredPosted = false;   // a rating's recount is posted and not yet run
    bool flexibleGroupExpanded = false;
    double flexibleExpandClickTime = 0.0;
    std::atomic<juce::int32> countPassGeneration { 0 };
    bool countPassRunning = false, countPassRerun = false, countPassDeferred = false;
    CollectionCountNeeds runningPass;
    std::map<juce::String, int> rootFileCounts;
    std::set<juce::String> pendingFolderCounts;
    std::atomic<juce::int32> treeGeneration { 0 };
    bool membershipBuildRunning = false, membershipBuildDeferred = false;
    juce::int64 runningBuildRef = 0;
    juce::String runningBuildSignature;

    // File actions of the file menus: the context menu, transpose, Set Type,
    // reveal, transformed copies (CorvaneBrowseEditorFileActions.cpp).
public:
    /** A chosen item of the file menu (0: dismissed); entries and the genres
        offered are the copies the menu was built from. */
    void handleFileMenuResult (int result, const std::vector<FileMenuEntry>& entries, const juce::StringArray& genres);
    /** Adds the "Transpose" submenu (ids 100000..100005). */
    void showTransposeMenu (juce::PopupMenu& parent);
    /** Library ids only; one file steps at once through the coalescer, from
        100 files on the user is asked first. */
    void confirmTransposeFolder (std::vector<juce::int64> ids, int type, const juce::String& folderName);
    void runTransposeAction (const std::vector<juce::int64>& ids, int type);
    /** After a batch changed files: the rows and the playing file follow. */
    void applyTransposeResult (const std::vector<juce::int64>& ids);
    /** One step of one file, merged with quick steps before it. */
    void stepPitchShift (juce::int64 id, int octaveDelta, int semitoneDelta);
    /** Writes a copy with the current transforms next to each file that they
        change; says so when they change none. */
    void saveTransformedCopiesOfSelection (const std::vector<juce::int64>& ids);
    TransposeCoalescer* getTransposeCoalescer() const noexcept { return transposeCoalescer.get(); }

private:
    std::vector<FileMenuEntry> fileMenuEntriesOf (const std::vector<CorvaneDatabase::BrowseRow>& rows) const;
    void showFileActionNotice (const juce::String& title, const juce::String& text);
    void checkLowDiskSpaceNow();
    std::unique_ptr<TransposeCoalescer> transposeCoalescer;

public:
    //==========================================================================
    // Batch rename (CorvaneBrowseEditorBatchRename.cpp): the dialog over the
    // whole window, its rows loaded by the processor, its run and result.
    /** Opens the dialog for fileCount files (0 while a folder loads) with the
        stored state (void: "batchRename" of settings.json), modal, over the
        whole window; a dialog held before is deleted. The answer hands
        loaded rows to this dialog while it and the window exist. */
    MasterLibrary::RenameInputsCompletion startBatchRename (int fileCount, juce::var storedState);
    /** The dialog's modal end: its state is stored, then it is deleted. */
    void closeBatchRenameDialog (int result);
    /** A run's result, after every window has moved the loop regions and
        rows of its renamed files (batchRenameFinished): showInDialog (the
        dialog's own closure, which drops it once that dialog is gone) shows
        it. */
    void handleBatchRenameResult (const BatchRenameRunner::Result& result,
                                  const BatchRenameRunner::Completion& showInDialog);
    /** "Rename with rules...": the dialog for the chosen files. */
    void renameSelectedFiles (const std::vector<FileMenuEntry>& entries);
    /** "Rename files in folder...": the dialog for the library files below it. */
    void renameFolderFiles (const juce::String& folderPath);
    /** False while the dialog is open (nothing said) or a rename runs (a
        notice says so); true otherwise. */
    bool refuseWhileRenameRuns();
    BatchRenameDialog* getBatchRenameDialog() const noexcept { return batchRenameDialog.get(); }

private:
    /** Any run's end, also one a closed window started: the loop regions
        and the rows of every renamed file follow it to its new path. */
    void batchRenameFinished (const std::vector<BatchRenameRunner::RenamedPath>& renamed) override;

    // The host goes after the dialog, which reaches the program through it.
    std::unique_ptr<ProcessorBatchRenameHost> batchRenameHost;
    std::unique_ptr<BatchRenameDialog> batchRenameDialog;

public:
    //===================================================================
    // Overlays and dialogs of the file actions (CorvaneBrowseEditorOverlays.cpp).
    // Each covers the whole window, is modal and lives in a slot of its kind
    // until its modal state ends.
    /** A notice with one "OK"; a second notice replaces the first. */
    void showMessageOverlay (juce::String title, juce::String body);
    /** A confirmation; onConfirm runs posted after the button's handler. */
    void showConfirmOverlay (juce::String title, juce::String message,
                             juce::String confirmLabel, std::function<void()> onConfirm);
    void showRenameFileDialog (FileActionEntry entry);
    void showChangeKeyDialog (std::vector<FileActionEntry> entries);
    void showChangeBpmDialog (std::vector<FileActionEntry> entries);
    /** The tri-state type list; inPlace when the context menu asks. */
    void showFileTypeOverlay (std::vector<FileActionEntry> entries, bool inPlace);
    void confirmDeleteFiles (std::vector<FileActionEntry> entries);
    /** The name dialog of the drum map's "save as"; onSave gets the trimmed name,
        which holds no "/", "\\" or "..". */
    void saveDrumMappingAs (juce::String initialName, std::function<void (juce::String)> onSave);

    /** A typed key in the library's short form ("F# min", "Bb"), or empty
        when the text names no key. */
    static juce::String parseKeyInput (const juce::String& text);
    /** The key field's check: empty, or a key parseKeyInput reads. */
    static juce::String checkKeyText (const juce::String& text);

    /** A library edit's completion that shows a failure with its error text
        under the title (already translated); a success or a failure without
        text shows nothing. */
    std::function<void (bool, const juce::String&)> makeFailureNotice (juce::String title);

    MessageOverlay* getMessageOverlay() const noexcept;
    ConfirmOverlay* getConfirmOverlay() const noexcept;
    FileTextInputOverlay* getTextInputOverlay() const noexcept;
    FileTypeOverlay* getTypeOverlay() const noexcept;
    /** A type or genre edit of this window waits for the processor's report
        of the stored texts, which then go straight into the rows. */
    bool isExpectingFileTexts() const noexcept { return expectingFileTexts; }
    void setExpectingFileTexts (bool expecting) noexcept { expectingFileTexts = expecting; }

private:
    using OverlaySlot = std::unique_ptr<juce::Component> CorvaneBrowseEditor::*;
    /** Puts the overlay into its slot, over the whole window, modal; the
        slot is emptied when the modal state of that very overlay ends. */
    void showOverlayInSlot (OverlaySlot slot, std::unique_ptr<juce::Component> overlay);
    /** Shows the child over the whole of `over` (the window when null), in
        front, with the keyboard focus, and modal. `ended` runs with the modal
        result once that state ends, while the window and the child still exist. */
    using ModalEnd = std::function<void (CorvaneBrowseEditor& window, juce::Component& shown, int result)>;
    void showModalOverWindow (juce::Component& shown, ModalEnd ended, juce::Component* over = nullptr);
    /** The processor's report of stored type texts: applied to the rows
        while a type edit of this window waits for it. */
    void onFileTypesStored (const std::vector<std::pair<juce::int64, juce::String>>& applied);

    std::unique_ptr<juce::Component> messageOverlaySlot, confirmOverlaySlot, typeOverlaySlot, textInputOverlaySlot;
    bool expectingFileTexts = false;
    // The rows already carry the new texts: the next library reset skips
    // its list refresh once.
    bool fileTextsApplied = false;

public:
    //==========================================================================
    // Column filters (CorvaneBrowseEditorFilters.cpp): the header's funnels,
    // the eight popups, the chips bar and the one step that applies a change.
    /** Rebuilds the chips and marks, saves "browseColumnFilters" and the
        tabs, refreshes the list and records the change. */
    void onColumnFiltersChanged();
    /** The header marks the columns whose filter is active. */
    void refreshColumnFilterIndicators();
    /** The column's popup in a call-out box at the area; other columns open nothing. */
    void showColumnFilterPopup (int columnId, juce::Rectangle<int> screenArea);
    /** The popup for a column, wired to apply to this window; null for a
        column without a filter. */
    std::unique_ptr<juce::Component> createColumnFilterPopup (int columnId);
    void removeColumnFilterByKind (int kind);
    void clearAllColumnFilters();
    ColumnFilterChipsBar& getColumnFilterChips() noexcept { return columnFilterChips; }
    CorvaneLookAndFeel& getEditorLookAndFeel() noexcept { return lookAndFeel; }

private:
    void buildColumnFilterControls();
    /** The chips and marks of the filters now in force, without a refresh. */
    void showColumnFilterState();
    void autoSizeColumn (int columnId);
    ColumnFilterChipsBar columnFilterChips;


public:
    //==========================================================================
    // Pinned folders and collections (CorvaneBrowseEditorPins.cpp): the chips
    // bar above the folder tree, "browsePinnedItems", the pin menu and
    // "Pin to top" in the tree's and the collections list's menus.
    using PinnedItem = PinnedBrowseItem;
    /** The bar's "+": a menu of what can be pinned now. */
    void openPinMenu();
    /** What one entry of the pin menu does when chosen. */
    void runPinMenuEntry (const PinnedItems::MenuEntry& entry);
    /** Both add the pin unless it is there, save the list and rebuild the chips. */
    void pinCollection (const ActiveCollection& collection);
    void pinFolder (bool isSubfolder, juce::int64 rootId, const juce::String& path);
    /** The chips from the pins; a changed height lays the window out again. */
    void rebuildPinnedChips();
    /** A chip's click: its collection, or its folder as the only selection. */
    void openPinnedItem (const PinnedBrowseChipsBar::Chip& chip);
    /** Removes every pin with the chip's key, saves and rebuilds. */
    void unpinItem (const PinnedBrowseChipsBar::Chip& chip);
    const std::vector<PinnedItem>& getPinnedItems() const noexcept { return pinnedItems; }
    const juce::String& getActivePinnedKey() const noexcept { return activePinnedKey; }
    PinnedBrowseChipsBar& getPinnedChipsBar() noexcept { return pinnedChipsBar; }
    /** The menu entries the pin menu would show now. */
    std::vector<PinnedItems::MenuEntry> currentPinMenuEntries();
    /** The pin menu of those entries, each numbered item bound in `actions`. */
    juce::PopupMenu buildPinMenu (MenuActions& actions);

private:
    void buildPinnedChipsBar();
    void openPinnedCollection (const ActiveCollection& collection, const PinnedBrowseChipsBar::Chip& chip);
    void addPin (const PinnedItem& item);
    void savePinnedItems();
    /** Reads the pins again from the settings (a folder move rewrites their
        paths there) and rebuilds the chips. */
    void reloadPinnedItems();
    /** A folder selection emptied outside applyFolderSelection: no chip
        stands for the choice any more. */
    void endPinnedChoice();
    /** Deselects the tree and the list and hides the sliding highlights: the
        active chip shows the choice. */
    void showChoiceOnChipOnly();
    PinnedBrowseChipsBar pinnedChipsBar;
    std::vector<PinnedItem> pinnedItems;
    juce::String activePinnedKey;
    PinnedFolderPresence pinnedFolderPresence;
    std::shared_ptr<FolderProbePool> pinnedProbePool;

public:
    //===================================================================
    // The detail piano roll over the whole window (CorvaneBrowseEditorRollHost.cpp).
    // A panel hands the roll a pattern and its file; the editor connects the
    // roll's actions to the settings, the audition and the loop regions,
    // shows it modally and deletes it when it closes. One roll at a time.
    using RollLoopAccessor = RollHostRules::LoopAccessor;
    /** Opens the roll; dropped while one is open. libraryMode: the file is
        the selected library file. */
    void openDetailPianoRoll (NotePattern pattern, const juce::File& file, const juce::String& name,
                              bool libraryMode, RollLoopAccessor accessor = {},
                              bool storedTranspositionInPattern = false, std::optional<TransformChain> chain = std::nullopt);
    DetailPianoRollOverlay* getDetailRoll() const noexcept { return detailRoll.get(); }
    /** Switches key shift on or off (also the roll's key-shift button). */
    void setKeyShiftEnabled (bool enabled);
    /** Keeps a roll that shows the selected file in step with the live
        transforms and the file's shift: the cached notes when nothing
        changes them, else a render on the preview pool (the newest wins). */
    void refreshDetailRollPattern();
    /** Moves the roll and the list selection by delta rows (clamped). */
    void stepDetailRoll (int delta);
    /** The file's preview differs from its plain notes. */
    bool needsTransformedPreview (int octaveShift, int semitoneShift) const;
    /** Key shift, chord fit or drum map is on (groove and shifts aside). */
    bool anyTransformActive() const;
    /** Selects one row of the list and scrolls it into view; false for an empty list. */
    bool selectListRow (int row);
    /** The file's notes as the chain changes them, read at 480 ticks per
        quarter; an empty pattern (127..0, 4 beats a bar) when unreadable. */
    static NotePattern renderPatternWithChain (const juce::String& path, const TransformChain& chain);
    struct PendingRollStep
    {
        juce::int64 id = -1;
        int row = -1;
        juce::int64 previousRollId = -1;
    };
    PendingRollStep getPendingRollStep() const noexcept { return pendingRollStep; }
    int getRollRenderGeneration() const noexcept { return rollRenderGeneration; }

    // The MidiStack set menu: save, name, export, clear, load and delete set
    // files (also in CorvaneBrowseEditorRollHost.cpp).
    enum StackSetItem
    {
        saveSetItem = 1, saveSetAsItem = 2, newSetItem = 3, exportSetItem = 4, deleteSetItem = 5,
        openSetsFolderItem = 6, loadSetFileItem = 7, firstListedSetItem = 100
    };
    /** The set menu's entries now, with the paths of its "Load: " items. */
    juce::PopupMenu buildStackSetMenu (juce::StringArray& listedPaths);
    void showStackSetMenu();
    void handleStackSetMenuResult (int item, const juce::StringArray& listedPaths);
    /** The "Save Set As" answer: the name is cleaned first; an existing other
        set of that name is overwritten only after a question. */
    void saveStackSetWithName (const juce::String& typed);
    juce::File currentStackSetFile() const;

    /** MIDI learn would take a trigger another action holds: asks "Replace
        the existing mapping?" and answers through reply (true: replace).
        While a question is open every further one is answered no; after a
        Replace with "Don't ask again this session" on, every later one is
        answered yes without asking, for this window's life. */
    void confirmMappingConflict (const ControllerTexts::Trigger& trigger, const juce::String& existingAction,
                                 std::function<void (bool)> reply);
    /** Sends the split parts of one file to the stack, each to its chosen
        row (a row past the stack's rows leaves the part out; parts without
        notes stay out too), all into one column, and says where they went. */
    void sendAutoSplitToStack (const std::vector<StackSetTexts::SplitPart>& parts, const std::vector<int>& rows,
                               int tempo, const juce::String& key, double lengthBeats, bool keyShiftBaked);
    /** The MIDI controller popup (device, preset, learn, monitor) in a
        modal call-out pointing at area (screen coordinates: both the
        inspector's learn icon and the grid's button hand theirs). Nothing
        while there is no controller input; an empty area never opens it. The
        learn pills hide while it is open. */
    void showMidiControllerPopup (juce::Rectangle<int> screenArea);
    /** The same pointing at the MidiStack grid's MIDI-Controller button;
        nothing without the grid. */
    void showMidiControllerPopupForGrid();
    /** The Groove tool's preset menu; shown only while the Groove panel exists. */
    void showGroovePresetMenu();
    /** The split of one library file into stack rows ("Split tracks
        automatically"): its channel parts go to the rows the processor
        proposes, through the AutoSplit overlay when two parts want one row
        or there are more parts than rows. */
    void splitTracksIntoStack (juce::int64 fileId);
    juce::AlertWindow* getMappingConflictAlert() const noexcept { return mappingConflictAlert.get(); }
    juce::ToggleButton* getMappingConflictToggle() const noexcept { return mappingConflictToggle.get(); }

private:
    void closeDetailPianoRoll (bool libraryMode, const juce::String& path);
    void handOverRollLoop (bool libraryMode, const juce::String& path, const RollLoopAccessor& accessor,
                           RollHostRules::LoopRegion region);
    /** The chain a roll render applies: the selected file's preview chain. */
    TransformChain rollPreviewChain();
    /** What the roll's play and seek start: the opener's chain, else the preview chain plus the roll's own shift. */
    TransformChain rollAuditionChain (const DetailPianoRollOverlay& roll);
    void queueRollRender (const juce::String& path, juce::int64 id, const juce::String& name, bool step);
    void showSteppedRollPattern (NotePattern pattern, const juce::String& path, const juce::String& name,
                                 juce::int64 id, bool transformed);
    /** The pattern cache answered: a step that waited for it completes. */
    void completePendingRollStep();
    std::unique_ptr<DetailPianoRollOverlay> detailRoll;
    std::optional<TransformChain> rollChain;
    PendingRollStep pendingRollStep;
    int rollRenderGeneration = 0;
    bool dontAskMappingConflict = false;
    std::unique_ptr<juce::AlertWindow> mappingConflictAlert;
    std::unique_ptr<juce::ToggleButton> mappingConflictToggle;

public:
    //==========================================================================
    // The MIDI controller (CorvaneBrowseEditorController.cpp): the browser
    // actions a controller fires, the learn pills over the centre view and
    // the popup's call-out. None of it exists while the processor has no
    // controller input.
    /** A browser action of the controller: Prev, Next and Random select one
        row of the list (only row, scrolled into view), Play / Stop plays or
        stops the stack, the octave and semitone steps transpose the row last
        clicked when it is selected, else the first selected one. The list
        actions do nothing while the list is being read or has no rows. */
    void handleControllerAction (int action);
    /** Escape without modifiers while MIDI learn is on: learn ends, the
        folder buttons follow; true when it did. */
    bool leaveMidiLearnOnEscape (const juce::KeyPress& key);
    /** "Stack cell [0,1]", "Next File", ... of a mapping's target. */
    static juce::String describeMapping (const corvane::controller::Mapping& mapping);
    LearnPillsOverlay* getLearnPillsOverlay() const noexcept { return learnPillsOverlay.get(); }
    juce::CallOutBox* getControllerPopupBox() const noexcept { return controllerPopupBox.getComponent(); }

private:
    /** The processor's three controller callbacks, the conflict question and
        the learn pills; nothing without a controller input. */
    void buildControllerWiring();
    /** Shutdown: the popup, the conflict question and the pills go, in that
        order, and the callbacks are cleared. */
    void shutDownControllerWiring();
    void updateLearnPillsVisibility();
    // LearnPillsHost.
    bool isGalaxyViewShown() override { return centerTab == 1; }
    bool isControllerPopupOpen() override { return controllerPopupBox != nullptr; }
    /** The box, then the popup it shows. */
    void releaseControllerPopup();
    // The popup and its box, owned here; the box before the popup it shows.
    std::unique_ptr<MidiControllerPopup> controllerPopup;
    std::unique_ptr<juce::CallOutBox> controllerPopupBoxOwner;
    // What the pills read: null once the box is gone.
    juce::Component::SafePointer<juce::CallOutBox> controllerPopupBox;
    std::unique_ptr<LearnPillsOverlay> learnPillsOverlay;

public:
    //==========================================================================
    // The inspector of the selected file (CorvaneBrowseEditorInspector.cpp).
    // It is the last member so that it goes first: the note it may still send
    // while it goes reaches rows and the library that are all still there.
    InspectorPanel& getInspector() noexcept { return inspector; }
    ChevronToggleButton* getInspectorCollapseButton() noexcept { return &inspectorCollapseButton; }
    /** The inspector's speed chip: a typed tempo ends, the factor is kept within 0.25..4. */
    void setAuditionSpeedFromInspector (double factor);
    /** The inspector's tempo field: 0 ends a typed tempo, else 20..1000 BPM. */
    void setAuditionTempoFromInspector (double bpm);
    /** Switch one live transform of the previews on or off (only its enabled
        flag changes), raise the transform version, show the state in the
        inspector and record the change. */
    void setChordFitEnabled (bool on);
    void setDrumMapEnabled (bool on);
    void setGrooveEnabled (bool on);
    /** A groove edit of the selected file: the preview takes it 120 ms after
        the last edit of a burst, at the latest 250 ms after its first. */
    void scheduleGrooveRefresh (juce::int64 fileId);
    bool isGrooveRefreshPending() const noexcept { return grooveRefresh.pending; }
    /** The file the inspector's drag marker drags: none unless it exists as a file. */
    juce::File inspectorDragFile() const;

private:
    void buildInspector();
    /** Called by the timer: applies a groove refresh whose time has come. */
    void applyDueGrooveRefresh (double now);
    void startInspectorDrag();
    /** The pattern as the selected file sounds: with its octave and semitone shift. */
    NotePattern shiftedForSelection (const NotePattern& pattern) const;
    InspectorRules::GrooveRefreshDebounce grooveRefresh;
    /** Hands the selected file (or none) to the inspector. */
    void showSelectedFileInInspector();
    /** What the library knows of a listed file, as the panels take it. */
    static CorvaneDatabase::FileRecord fileRecordOfRow (const CorvaneDatabase::BrowseRow& row);
    /** The list's row of the selected file, or nullptr when none is selected
        or the file is not listed. */
    const CorvaneDatabase::BrowseRow* selectedBrowseRow() const;
    /** The selected file's record (from its row, else from the library when
        it is not listed), or an empty one: what the tools are given. */
    CorvaneDatabase::FileRecord selectedFileRecord() const;
    /** Places the inspector in the browser column and the chevron in its slot. */
    void layoutInspector (juce::Rectangle<int> area);
    /** After a switch and its replay: the inspector, the tab strip, the list's title and the event. */
    void noteTransformSwitched (const char* name, const char* label, bool on);
    /** A chip switched on opens its tool's tab when the user wants that. */
    void revealToolAfterChip (int tab, bool on);
    InspectorPanel inspector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneBrowseEditor)
};
