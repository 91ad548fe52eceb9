#pragma once

// The drawer's Chord Fit tool: bends the selected library file onto the
// chords of a second MIDI file, the reference. The user picks the reference
// (Browse, the selected file, a drop of a file or a library row, the five
// recent references, the file menu), one of three mapping modes on cards,
// and switches chord fit on or off; all of it goes into the host's
// ChordFitSettings, which the audition, thumbnails, splits, drags and stack
// clips apply.
//
// Design: the panel keeps no settings of its own beyond a mirror; every
// change pushes the whole record (applySettings) and tells the window
// (onSettingsChanged). A mode card switches chord fit on when it is off
// (ensureEnabled records "transform.chordfit.enable" once); the enable pill
// only asks the window, which answers with setChordFitEnabled. A reference
// is taken only when chords are found in it; a user's load without chords
// says so ("Chord Detection") and changes nothing.
//
// The lower half (ChordFitPanelPreview.cpp) is the preview: the selected
// file fitted to the chords (or unchanged while chord fit is off), rebuilt
// only while the panel shows (else marked pendingRefresh), shown on the
// preview thumbnail and written on demand into the cache's
// "ChordFitPreview" folder as the preview file or the pair file that plays
// reference and preview together. Three auditions (reference, preview,
// together), at most one at a time; each waits for the host to report it
// playing before a stopped state ends it, and one the host refuses never
// starts. Message thread only: loading, fitting and writing run in the
// event that asks. Deferred calls (the file chooser, the detail roll's loop
// accessor) hold the destroyed flag or a safe pointer.

#include "analysis/harmony/ChordFitData.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/harmony/chordfit/ChordFitHost.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/pianoroll/roll/DragOut.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"
#include "ui/widgets/thumbnails/NotePatternSource.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

/** What the panel reaches outside the program through; tests pass fakes. */
struct ChordFitPanelSeams
{
    /** Asks the user for a reference and calls back with it (an empty File
        when cancelled), possibly later. Empty: an asynchronous
        juce::FileChooser starting in the music folder. */
    std::function<void (std::function<void (const juce::File&)>)> chooseReferenceFile;
    /** The desktop's drag of files; null: DragOut::system(). */
    DragOut* dragOut = nullptr;
    /** A notice over the panel; empty: showMessageDialog. */
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    /** The folder of the preview files; empty: the cache root's
        "ChordFitPreview". */
    juce::File previewFolder;
    /** The time the clean-up of old preview files compares with. */
    std::function<juce::Time()> now;
};

class ChordFitPanel : public juce::Component,
                      public juce::FileDragAndDropTarget,
                      public juce::DragAndDropTarget,
                      public juce::TooltipClient
{
public:
    using LoopRegion = RollHostRules::LoopRegion;
    /** What the detail roll gets to read and write a thumbnail's loop. */
    using ThumbLoopAccessor = RollHostRules::LoopAccessor;
    using OpenDetailRoll = std::function<void (const NotePattern&, const juce::File&, const juce::String& title,
                                               ThumbLoopAccessor)>;

    /** The five recent references under the "Recent reference files" button. */
    class RecentDropdown : public juce::Component
    {
    public:
        class RecentRow : public juce::Button
        {
        public:
            RecentRow();
            void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        };

        RecentDropdown();
        ~RecentDropdown() override;

        std::function<void (const juce::String&)> onPick;

        void setItems (const juce::StringArray& paths);
        const juce::StringArray& getItems() const noexcept { return items; }
        RecentRow& getRow (int index) noexcept { return rows[(size_t) index]; }

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        std::array<RecentRow, 5> rows;
        juce::StringArray items;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecentDropdown)
    };

    using Seams = ChordFitPanelSeams;

    /** host, settings and patterns must outlive the panel. */
    ChordFitPanel (ChordFitHost& host, const CorvaneSettings& settings, NotePatternSource& patterns, Seams seams = {});
    ~ChordFitPanel() override;

    //==========================================================================
    // The window's side.

    std::function<void()> onSettingsChanged;
    /** The enable pill was clicked; the window stores the state and answers
        with setChordFitEnabled. */
    std::function<void (bool)> onEnableChanged;
    OpenDetailRoll onOpenDetailRoll;
    /** Set by the window the first time the tool's tab is chosen. */
    bool autoLoadTried = false;

    /** The window's answer to the pill: the state, the pill without a slide
        and, when it changed, the preview. */
    void setChordFitEnabled (bool on);
    bool isChordFitEnabled() const noexcept { return enabled; }

    /** The browser's selection. */
    void setSelectedFile (const CorvaneDatabase::FileRecord& record);
    /** The selection went: a rebuild waiting for the panel to show is dropped. */
    void clearPendingRefresh() noexcept { pendingRefresh = false; }
    /** Every tick of the window's timer. */
    void onEditorTimer();
    void updatePlaybackState (const ChordFitPlaybackState& state);
    /** Detects the file's chords and takes it as the reference when it has
        some; without chords and with showError, says so. */
    void loadReferenceChords (const juce::String& path, bool showError);
    /** When the pattern cache loaded a pattern: only a reference that is the
        selected library file takes its picture from the cache, and a
        reference shown looped keeps its looped picture. */
    void refreshReferenceThumbnail();

    const juce::StringArray& getRecentRefs() const noexcept { return recentRefs; }
    const juce::String& getReferencePath() const noexcept { return referencePath; }
    const juce::String& getMappingMode() const noexcept { return mappingMode; }
    MidiAlgorithms::ChordFitData::Ptr getChordData() const { return chordData; }

    //==========================================================================
    // What the preview shows and plays (read by tests and the window).

    enum class Audition { idle, reference, preview, together };
    Audition getAudition() const noexcept;
    bool isWaitingForPlayback() const noexcept { return getAudition() != Audition::idle && ! playbackSeen; }
    bool isRefreshPending() const noexcept { return pendingRefresh; }
    const juce::MidiMessageSequence& getPreviewSequence() const noexcept { return previewSequence; }
    int getPreviewTicksPerQuarter() const noexcept { return previewTicksPerQuarter; }
    const juce::String& getPreviewFile() const noexcept { return previewFile; }
    const juce::String& getTogetherFile() const noexcept { return togetherFile; }
    double getReferenceLengthBeats() const noexcept { return referenceLengthBeats; }
    double previewLengthBeats() const;
    juce::File getPreviewFolder() const;
    /** Writes the files now when they are out of date; false when they
        cannot be (nothing to write, or the write failed). */
    bool writePreviewFile();
    bool writeTogetherFile();

    NoteThumbnailComponent& getReferenceThumbnail() noexcept { return referenceThumbnail; }
    NoteThumbnailComponent& getPreviewThumbnail() noexcept { return previewThumbnail; }
    juce::Label& getFileNameLabel() noexcept { return fileNameLabel; }
    StyledButton& getBrowseButton() noexcept { return browseButton; }
    StyledButton& getUseSelectedButton() noexcept { return useSelectedButton; }
    StyledButton& getPlayTogetherButton() noexcept { return playTogetherButton; }
    StyledButton& getRecentButton() noexcept { return recentButton; }
    RecentDropdown& getRecentDropdown() noexcept { return recentDropdown; }
    PillToggle& getEnableToggle() noexcept { return enableToggle; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    juce::Rectangle<int> getModeCard (int index) const { return modeCards[(size_t) index]; }
    const juce::Image& getModeIcon (int index) const { return modeIcons[(size_t) index]; }
    juce::String tooltipAt (juce::Point<int> position) const;

    //==========================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    juce::String getTooltip() override;

    /** One mapping-mode card: fill, outline, icon (when it fits) and texts. */
    static void drawModeCard (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title,
                              const juce::String& subtitle, const juce::Image& icon, bool selected);
    /** The height at which every row is shown whole at the panel's width;
        a shorter panel is scrolled by its owner. */
    int getHeightForWholeContent() const;
    /** That height changed (a row moved under another), or the help card
        came or went: the owner sizes the panel again. */
    std::function<void()> onWholeContentHeightChanged;

    /** The side of the icon square a card of these bounds has room for; below 16 it has none. */
    static int modeCardIconSize (juce::Rectangle<int> card);
    /** Whether the title is drawn whole beside the icon; where it is not, the card leaves the icon out. */
    static bool modeCardTitleFitsBesideIcon (juce::Rectangle<int> card, const juce::String& title);

private:
    // The reference and the settings (ChordFitPanel.cpp).
    void syncFromProcessor();
    ChordFitSettings buildSettings();
    void applySettings();
    void ensureEnabled();
    void browseForReference();
    void handleLibraryDrop (const SourceDetails& details);
    void refreshRecentList();
    void refreshUseSelectedButton();
    void refreshReferenceLabel();
    void loadReferenceThumbnail();
    void showReferencePattern (const NotePattern* pattern);
    void bindLoopSelection (NoteThumbnailComponent& thumbnail, LoopRegion& loop, std::function<bool()> isActive,
                            std::function<double()> lengthBeats);
    void notify (const juce::String& title, const juce::String& message);

    // The preview (ChordFitPanelPreview.cpp).
    void rebuildPreview();
    void clearPreview();
    void resetPreviewLoop();
    void showLoopedReference (juce::int64 selectedEndInChordTicks);
    void refreshReferenceMarkers();
    void refreshPreviewMarkers();
    void refreshPlayTogetherButton();
    void toggleReferenceAudition();
    void togglePreviewAudition();
    void togglePlayTogether();
    void stopReferenceAudition();
    void stopPreviewAudition();
    void stopTogetherAudition();
    void openReferenceDetailRoll();
    void openPreviewDetailRoll();
    ThumbLoopAccessor makeLoopAccessor (bool reference);
    void dragOut (NoteThumbnailComponent& thumbnail);
    bool referenceExists() const;
    bool previewReady() const;
    bool prepareFileSlot (juce::String& current, const juce::File& target);

    ChordFitHost& host;
    const CorvaneSettings& settings;
    NotePatternSource& patterns;
    Seams seams;

    CorvaneDatabase::FileRecord selectedFile;

    juce::Label titleLabel, fileNameLabel, hintLabel, modeLabel, previewLabel;
    NoteThumbnailComponent referenceThumbnail, previewThumbnail;
    StyledButton helpButton;
    HelpCardOverlay helpCard;
    StyledButton browseButton, useSelectedButton, playTogetherButton, recentButton;
    RecentDropdown recentDropdown;
    juce::StringArray recentRefs;

    juce::String referencePath;
    juce::String mappingMode { "nearest" };
    bool enabled = false;
    bool referencePlaying = false, previewPlaying = false, togetherPlaying = false;
    bool playbackSeen = false;
    bool loopedBarsShown = false;
    bool pendingRefresh = false;
    double referenceLengthBeats = 0.0;

    juce::MidiMessageSequence previewSequence;
    int previewTicksPerQuarter = 0;
    juce::String previewFile, togetherFile;
    bool previewFileStale = true, togetherFileStale = true;

    MidiAlgorithms::ChordFitData::Ptr chordData;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    std::optional<NotePattern> referencePattern, previewPattern;
    LoopRegion referenceLoop, previewLoop;
    std::array<juce::Rectangle<int>, 3> modeCards;
    /** Narrow: the recent-files button goes under the title, and the drop
        hint (two lines) under the file's name, rather than being cut. */
    bool recentButtonOnOwnRow (int innerW) const;
    bool hintOnOwnRow (int innerW) const;
    static constexpr int hintRowsHeight = 28;
    int laidOutWholeHeight = 0;
    std::array<juce::Image, 3> modeIcons;
    PillToggle enableToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordFitPanel)
};
