#pragma once

// The drawer's Groove tool: shapes the groove transform the program applies
// to auditions, previews, drag exports and stack clips (swing, humanize,
// quantize on a base grid, the timing and velocity of a groove template, a
// seed and a strength per note lane), takes templates from donor files and
// groove presets, and shows the selected file as the transforms play it.
//
// Design note
// -----------
// The panel keeps no settings that outlive it. Every edit goes at once into
// the host's GrooveSettings (commitSettings, which marks the preset changed)
// and then onGrooveChanged tells the window; syncFromProcessor takes the
// host's copy back (at construction and after remote edits) and never writes.
// The template stays as the host has it, except that applyGrooveEntry (a
// donor import or a preset load) sets it and clearDonor removes it.
//
// The enabled state has three writers: the enable toggle through the window
// (onEnableChanged, then setGrooveEnabled), a base-grid click while disabled,
// and applyGrooveEntry, which always enables. The knobs, Re-roll and Reset
// follow it; while disabled a veil covers all but the toggle and "?".
//
// Keys that keep file reads cheap: lanesKey (source path, its modification
// time and the active drum mapping) rebuilds the lanes only when one of them
// changed; previewKey (source path and the window's transform generation)
// rebuilds the preview only when the source or the transforms changed.
// Clearing a key forces the next refresh.
//
// A hidden panel reads nothing: it drops its lanes and notes that it owes a
// refresh. The debt is paid at the first chance once it shows again:
// visibilityChanged, or the window's next refreshPreviewIfStale,
// syncFromProcessorAndRepaint or setPreviewPlaying (a minimised window or a
// hidden parent never calls visibilityChanged; setPreviewPlaying comes with
// every tick of the window's timer).
//
// The members of one concern live in their own file: donors and lanes in
// donors/CorvaneGroovePanelDonors.cpp, the presets in
// library/CorvaneGroovePanelPresets.cpp, the preview and its drag-out in
// preview/CorvaneGroovePanelPreview.cpp. Message thread only; files are read
// and written synchronously. Deferred callbacks (chooser, dialogs, posted
// loads) hold the shared destroyed flag and a safe pointer.

#include "analysis/read/NotePattern.h"
#include "analysis/rhythm/GrooveStore.h"
#include "analysis/transform/TransformChain.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/groove/GreedyViewport.h"
#include "ui/groove/GrooveHost.h"
#include "ui/groove/donors/GrooveDropZone.h"
#include "ui/groove/knobs/GrooveControls.h"
#include "ui/groove/lanes/GrooveLaneList.h"
#include "ui/groove/library/GrooveLibraryList.h"
#include "ui/widgets/controls/CollapsibleSectionHeader.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/RotaryValueKnob.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class DragOut;

/** A name typed for "Save Preset As": trimmed, without any of
    / \ : * ? " < > | and full stops ("My: Groove." gives "My Groove"). */
juce::String cleanGroovePresetName (const juce::String& typed);

/** What tests replace in the Groove panel; every empty member has the real default. */
struct GroovePanelSeams
{
    juce::File groovesFolder;      // the data root's "grooves"
    juce::File drumMappingsFolder; // the data root's "drum_mappings"
    /** Asks for a donor file and calls back with it (none when cancelled). */
    std::function<void (std::function<void (const juce::File&)>)> chooseDonorFile;
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    std::function<void (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                        const juce::String& cancelText, std::function<void (bool)> done)> confirm;
    std::function<void (const juce::String& title, const juce::String& message, const juce::String& initialText,
                        const juce::String& okText, const juce::String& cancelText,
                        std::function<void (bool, juce::String)> done)> askText;
    DragOut* dragOut = nullptr;    // the desktop's drag
    /** Whether the panel shows on screen (juce::Component::isShowing). */
    std::function<bool()> isPanelShowing;
};

class CorvaneGroovePanel : public juce::Component, public juce::TooltipClient
{
public:
    using GreedyViewport = ::GreedyViewport;
    using GrooveLaneList = ::GrooveLaneList;
    using GrooveLibraryList = ::GrooveLibraryList;
    using GrooveRow = ::GrooveRow;
    using GrooveDropZone = ::GrooveDropZone;

    /** The panel's scrolled page: it paints and lays out through the panel. */
    class ScrollContent : public juce::Component
    {
    public:
        explicit ScrollContent (CorvaneGroovePanel& ownerPanel) : owner (&ownerPanel) {}
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        CorvaneGroovePanel* owner;
    };

    using Seams = GroovePanelSeams;

    /** `host` must outlive the panel. */
    explicit CorvaneGroovePanel (GrooveHost& host, Seams seams = {});
    ~CorvaneGroovePanel() override;

    //==========================================================================
    // Hooks the window fills in after construction; an empty one is skipped.
    std::function<void()> onGrooveChanged;
    std::function<void (double start, double end)> onLoopRegionChanged;
    std::function<void()> onLoopRegionCleared;
    /** The stored loop region (start, end fractions) of exactly this path. */
    std::function<std::optional<std::pair<double, double>> (const juce::String& path)> loopRegionFor;
    std::function<void()> onPresetsClicked;
    std::function<void (bool on)> onEnableChanged;
    std::function<void (const NotePattern& pattern, const juce::File& file, const juce::String& name)> onOpenDetailRoll;
    /** The window's chain for the selected file, groove included. */
    std::function<TransformChain()> transformChainProvider;
    /** A number that changes whenever the window's transforms change. */
    std::function<juce::int64()> transformGeneration;
    std::function<void()> onPlayToggle;

    //==========================================================================
    // Called by the window.
    void setSourceFile (const std::optional<CorvaneDatabase::FileRecord>& record);
    void refreshPreviewIfStale (bool force);
    void refreshThumbnailLoopRegion();
    void refreshThumbnailButtons();
    void setPreviewPlaying (bool playing, float fraction, double lengthBeats);
    /** syncFromProcessor, then a repaint: after a remote groove edit. The
        preview, drawn with the old groove, is rebuilt (at once while the
        panel shows, else once it shows again). */
    void syncFromProcessorAndRepaint();
    /** The window's answer to onEnableChanged (and its own pill hooks). */
    void setGrooveEnabled (bool on);
    void updateKnobEnablement();

    // Presets (library/CorvaneGroovePanelPresets.cpp).
    void loadPreset (const GrooveEntry& entry);
    void renameUserGroove (const GrooveEntry& entry);
    void deleteUserGroove (const GrooveEntry& entry);
    /** Saves over the current preset; refused unless its file is a preset
        directly in the grooves folder (the path comes from saved state). */
    void overwriteCurrentPreset();
    /** Whether "Save Preset" can write: the current path names an existing
        preset file directly in the grooves folder. */
    bool canOverwriteCurrentPreset();
    void savePresetAs (const juce::String& name);
    /** "Save Preset As": asks for a name (the current preset's to begin
        with), cleans it (cleanGroovePresetName) and saves under it. */
    void askNameAndSavePresetAs();
    void newPreset();
    juce::Rectangle<int> getPresetsButtonScreenBounds() const;

    // Donors and lanes (donors/CorvaneGroovePanelDonors.cpp).
    void chooseDonorFile();
    /** source 1: the chooser, 0: a drop; libraryId -1 when not a library item. */
    void importDonor (const juce::String& path, juce::int64 libraryId, int source);
    void clearDonor();
    /** Rebuilds the lanes when lanesKey changed; true when it rebuilt the
        lanes and loaded the preview with them. */
    bool refreshLanes (bool loadPreview);
    std::vector<int> notesForLane (int note) const;
    void selectLane (int note);
    void updateThumbnailNoteColours();
    void updateTransformsActive();

    // Preview (preview/CorvaneGroovePanelPreview.cpp).
    void reloadPreview();
    void setPreviewSequence (juce::MidiMessageSequence sequence, int ticksPerQuarter);
    void togglePreviewCollapsed();
    void openDetailRoll();
    void dragOutGroovedFile();
    /** Installs the donor's profile behind the thumbnail's notes while the
        donor marker is on and a donor template is loaded, else nothing. */
    void refreshDonorBackground();

    //==========================================================================
    // Shared by the concerns.
    void commitSettings();
    GrooveSettings buildGrooveSettings();
    GrooveConfig currentGrooveConfig() const;
    void recordGrooveAdjust (const juce::String& control);
    void applyGrooveEntry (const GrooveEntry& entry);
    void syncFromProcessor();
    void reloadLibraryList();
    void updateDonorDisplays();
    int dropZoneHeight() const;

    void reroll();
    void resetControls();

    //==========================================================================
    // State, for the window and tests.
    bool isGrooveEnabled() const noexcept { return enabled; }
    GrooveGrid getBaseGrid() const noexcept { return baseGrid; }
    juce::int64 getSeed() const noexcept { return seed; }
    int getLaneStrength (int note) const { return laneStrength[(size_t) juce::jlimit (0, 127, note)]; }
    const juce::String& getCurrentPresetKey() const noexcept { return currentPresetKey; }
    const juce::String& getCurrentSourceExt() const noexcept { return currentSourceExt; }
    const juce::String& getPreviewKey() const noexcept { return previewKey; }
    const juce::String& getLanesKey() const noexcept { return lanesKey; }
    const std::optional<NotePattern>& getPreviewPattern() const noexcept { return previewPattern; }
    const std::optional<GrooveTemplate>& getDonorTemplate() const noexcept { return donorTemplate; }
    bool isShowingDonor() const noexcept { return showDonor; }
    bool isPreviewCollapsed() const noexcept { return previewCollapsed; }
    bool isPreviewPlaying() const noexcept { return previewPlaying; }
    int getOctaveShift() const noexcept { return octaveShift; }
    int getSelectedLane() const noexcept { return selectedLane; }
    const juce::String& getSourcePath() const noexcept { return sourcePath; }
    GrooveStore& getGrooveStore() noexcept { return grooveStore; }
    const juce::File& getGroovesFolder() const noexcept { return groovesFolder; }

    RotaryValueKnob& getKnob (int index) { return knobs[(size_t) index]; }
    GrooveLaneList& getLaneList() noexcept { return laneList; }
    GrooveLibraryList& getLibraryList() noexcept { return libraryList; }
    GrooveDropZone& getDropZone() noexcept { return dropZone; }
    NoteThumbnailComponent& getThumbnail() noexcept { return thumbnail; }
    CollapsibleSectionHeader& getPreviewHeader() noexcept { return previewHeader; }
    PillToggle& getEnableToggle() noexcept { return enableToggle; }
    StyledButton& getRerollButton() noexcept { return rerollButton; }
    StyledButton& getResetButton() noexcept { return resetButton; }
    StyledButton& getPresetsButton() noexcept { return presetsButton; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpOverlay() noexcept { return helpOverlay; }
    juce::Viewport& getMainViewport() noexcept { return mainViewport; }
    GreedyViewport& getLibraryViewport() noexcept { return libraryViewport; }
    ScrollContent& getScrollContent() noexcept { return scrollContent; }
    const std::array<juce::Rectangle<int>, 5>& getSegmentBounds() const noexcept { return segmentBounds; }
    juce::Rectangle<int> getSeedBounds() const noexcept { return seedBounds; }
    juce::Rectangle<int> getLibraryRowBounds() const noexcept { return libraryRowBounds; }
    /** The title row's preset text: the name or "(unsaved)", and " *" when changed. */
    juce::String presetDisplayText();

    //==========================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    juce::String getTooltip() override;

private:
    friend class ScrollContent;
    void paintContent (juce::Graphics& g);
    void layoutContent();
    bool panelShowing() const;
    /** Once the panel shows again after a refresh it skipped: the lanes (and
        the preview with them); the caller then checks the preview key. */
    void catchUpAfterHidden();
    /** The thumbnail's "File not found" follows the source file on disk. */
    void updateSourcePresence();
    void setKnobQuietly (int index, int value);
    void enableWithAnimation();
    void showError (const juce::String& title, const juce::String& message);
    void clearDonorState();
    void setupThumbnail();
    void clearPreviewPattern();
    juce::String sourceFileName() const;

    GrooveHost& host;
    Seams seams;
    juce::File groovesFolder;
    juce::File drumMappingsFolder;
    GrooveStore grooveStore;
    std::shared_ptr<std::atomic<bool>> destroyedFlag;

    // The panel's copy of the groove values; the knobs hold the rest.
    bool enabled = false;
    GrooveGrid baseGrid = 1;
    juce::int64 seed = 0;
    std::array<juce::uint8, 128> laneStrength = GrooveSettings::allLanesAt (100);

    std::array<RotaryValueKnob, grooveKnobCount> knobs;
    CollapsibleSectionHeader previewHeader;
    NoteThumbnailComponent thumbnail;
    StyledButton helpButton;
    HelpCardOverlay helpOverlay;
    StyledButton rerollButton, resetButton, presetsButton;
    PillToggle enableToggle;
    GrooveDropZone dropZone;
    ScrollContent scrollContent;
    juce::Viewport mainViewport;
    GreedyViewport libraryViewport;
    GrooveLibraryList libraryList;
    GrooveLaneList laneList;

    // Source, preview, lanes and donor.
    std::optional<CorvaneDatabase::FileRecord> sourceInfo;
    juce::String sourcePath;
    bool sourceLoaded = false;
    bool previewPlaying = false;
    juce::String currentSourceExt, currentPresetKey, previewKey, lanesKey;
    int octaveShift = 0;
    std::set<int> drumLaneNotes, otherLaneNotes; // the source's notes, on its drum notes and off them
    int selectedLane = -1;
    std::optional<NotePattern> previewPattern;
    bool previewCollapsed = false;
    std::optional<GrooveTemplate> donorTemplate;
    bool showDonor = false;
    bool hiddenRefreshPending = false;   // a refresh skipped while hidden

    // Painted and hit-tested by the panel and its page.
    juce::Rectangle<int> baseLabelBounds, libraryRowBounds, seedBounds;
    std::array<juce::Rectangle<int>, 5> segmentBounds;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CorvaneGroovePanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneGroovePanel)
};
