#pragma once

// The drawer's Split tool: takes the file selected in the browser, splits it
// into parts (by channel, drum lane or voice) and shows each part as a card.
//
// Design: option changes only mark a split as due (extractPending) and start
// an 80 ms one-shot timer that later changes do not restart, so a burst of
// changes runs one split that takes all of them. The analysis and the split
// run on the panel's single worker, never on the message thread; meanwhile
// the status reads "Pattern loading". Every job carries the shared alive flag
// and the generation it was started for; a result whose generation is stale
// (a newer source or split was asked for) or that arrives after the panel died
// is dropped. A change made while a split runs is split again when it ends.
// Nothing runs while the panel is hidden: the status then reads "Select Split
// tab to extract" until the tab shows. Message thread only, apart from the
// jobs.
//
// The part cards (SplitPanelCards.cpp) show each part with the live
// transforms: the pictures are transformed on the worker and dropped when
// the render generation moved on or the cards were rebuilt (parts
// generation); the source picture has a generation of its own. A drag hands
// out the part rendered with its transforms, and is refused rather than
// falling back to the untransformed file when that render fails. Sends go
// to the stack row of the part's role, one card at a time or the selection
// at once through the window's stack picker, with transformed parts baked
// into content-named "_fx_" copies first.
//
// Listening (SplitPanelPreview.cpp): at most one of three plays at a time,
// the source file (sourcePreviewPlaying), one card (playingCard) or the live
// mix of the audible parts (playAll); starting one clears the other two
// before the host's audition replaces its clip, and every stop through the
// panel stops the host first. Mute and solo bits decide which parts are
// audible; a change while the mix plays restarts it at the same musical
// position. The window's timer calls onSplitPlaybackTick, which moves the
// playheads and clears the playing states once playback ends by itself.
// channelInstruments (16 General MIDI programs by output channel, -1 the
// file's own) are read from and written to the settings; channelRemap (one
// output channel per card, 0 none) lives with the source and goes into the
// split request. The mode controls (SplitPanelModes.cpp) show what each mode
// needs and mark the split out of date when a choice changes.

#include "foundation/CorvaneSettings.h"
#include "master/split/SplitResults.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"
#include "ui/pianoroll/export/MidiDragExport.h"
#include "ui/variations/cards/VariationCard.h"
#include "ui/variations/split/SplitChannelCard.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitTransformPill.h"
#include "ui/variations/split/modes/DrumMapPresetList.h"
#include "ui/widgets/controls/DragSelectedButton.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <memory>

class SplitPanel : public juce::Component, private juce::Timer
{
public:
    /** The panel's combo boxes use an 11 px plain font. */
    class ComboFontLnF : public CorvaneLookAndFeel
    {
    public:
        juce::Font getComboBoxFont (juce::ComboBox&) override;
    };

    /** One of the three mode tabs, drawn as an underline tab. */
    class ModeTab : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit ModeTab (const juce::String& text);
        void setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept { return selected; }
        const juce::String& getText() const noexcept { return text; }
        std::function<void()> onClick;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        juce::String text;
        bool selected = false, hovered = false;
    };

    /** Paints the list view's column header over the part rows. */
    class SplitResultsContent : public juce::Component
    {
    public:
        bool listView = false, withInstrument = true;
        void paint (juce::Graphics&) override;
    };

    /** `host` must outlive the panel; so must `settings` when given: the
        voice count and order are read from it and written back. */
    explicit SplitPanel (SplitHost& host, const CorvaneSettings* settings = nullptr);
    ~SplitPanel() override;

    /** A new source (or none when `file` is empty); `summary` is its info
        line under the name. */
    void setSourceFile (const juce::File& file, const juce::String& displayName, const juce::String& summary = {});
    juce::String getSourceSummary() const { return subtitleLabel.getText(); }
    void clearSource() { setSourceFile ({}, {}); }
    juce::String getSourcePath() const { return sourceFile.getFullPathName(); }

    void setMode (SplitMode newMode);
    SplitMode getMode() const noexcept { return mode; }
    void setVoiceCount (int count);
    /** 1 Bottom Up, 2 Top Down, 3 Pitch Range. */
    void setVoiceOrder (int order);
    int getVoiceCount() const noexcept { return voiceCount; }
    int getVoiceOrder() const noexcept { return voiceOrder; }
    /** The analysed source part to split in By Drums and By Voice mode. */
    void setSourcePart (int index);
    int getNumSourcePartChoices() const { return sourcePartBox.getNumItems(); }

    juce::String getStatusText() const { return statusLabel.getText(); }
    int getNumCards() const noexcept { return cards.size(); }
    const SplitChannelCard* getCard (int index) const { return cards[index]; }
    SplitTransformPill& getTransformPill() noexcept { return transformPill; }
    SplitChannelCard* getCard (int index) { return cards[index]; }

    /** 0 Cards, 1 List. */
    void setViewMode (int newViewMode);
    int getViewMode() const noexcept { return viewMode; }

    int getNumSelected() const;
    void deselectAll();
    juce::String getSelectedLabelText() const { return selectedLabel.getText(); }
    bool isSelectionBarVisible() const noexcept { return selectionVisible; }
    bool isToolbarCompact() const noexcept { return toolbarCompact; }
    /** The selected parts' files, in card order, for Drag Selected. */
    juce::StringArray collectDragFiles();

    /** "?" at the right end of the tab row opens the Split help card over
        the whole panel; hiding the panel closes the card. */
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpOverlay() noexcept { return helpOverlay; }

    void setSourceCollapsed (bool shouldBeCollapsed);
    bool isSourceCollapsed() const noexcept { return sourceCollapsed; }
    NoteThumbnailComponent& getSourceThumbnail() noexcept { return sourceThumbnail; }

    /** Shows the source's stored loop region on the source thumbnail, or the
        whole file when none is stored; the window calls it whenever a
        file's loop region changes. */
    void refreshThumbnailLoopRegion();
    /** The stored loop region of a path as start and end fractions. */
    std::function<std::optional<std::pair<double, double>> (const juce::String& path)> loopRegionFor;
    /** A loop selected on the source thumbnail: start, end, and whether it shows. */
    std::function<void (double, double, bool)> onLoopSelectionChanged;
    std::function<void()> onLoopSelectionCleared;
    /** Asks the window to switch a program-wide transform on or off. */
    std::function<void (SplitTransformPill::Transform, bool)> onTransformToggled;

    /** Whether a split is waiting for its 80 ms timer. */
    bool isSplitScheduled() const { return isTimerRunning(); }

    /** Set when the transforms changed while the panel was hidden; the
        window's periodic update clears it and calls rerenderCards once the
        panel shows. */
    bool rerenderPending = false;
    /** Raises the render generation and renders every part card again with
        the current transforms. */
    void rerenderCards();

    //==========================================================================
    // The part cards: their chains, drags, sends to the MidiStack and layout
    // (SplitPanelCards.cpp).

    /** The chain parts play and render with: the host's live chain while
        the pill's "Apply transforms" is on, else one that changes nothing. */
    TransformChain makePartTransformChain (bool drumPart);
    /** Every part in By Drums; in By Channels the parts read from channel 10. */
    bool isDrumPart (const SplitPartRecord& part) const;

    MidiDragExport::DragRenderSpec makeDragRenderSpec (const SplitChannelCard& card);
    /** The file a drag of the card hands out: the part file, or its render
        when the transforms change it. Nothing when that render fails: the
        status line says the drag was refused and the log names the part. */
    std::optional<juce::String> renderPartForDrag (const SplitChannelCard& card);
    /** Drags the card's file (rendered) out of the window, or refuses. */
    void dragCardOut (SplitChannelCard& card);
    /** Replaces the external drag in tests; true when it started. */
    std::function<bool (const juce::StringArray&)> startExternalDrag;
    /** Where drag renders and bakes are written first (the drag cache). */
    void setRenderFolder (const juce::File& folder) { renderFolder = folder; }

    /** Puts the card's untransformed part file into the stack row of its
        role; the status line and the button say where it went. */
    void sendCardToStack (SplitChannelCard& card);
    /** Proposes a stack row for each selected part and hands the proposal to
        onOpenStackPicker. A split that is due runs first and the send
        follows when it ends. */
    void sendSelectionToStack();
    /** The selected parts with existing files, in card order, those with
        active transforms replaced by their "_fx_" bakes; empty when any bake
        fails. keyShiftBaked tells whether a bake carried a key shift. */
    std::vector<SplitPartDto> collectSelectedPartsForStack (bool& keyShiftBaked);
    StyledButton& getSendSelectedButton() noexcept { return sendSelectedButton; }

    /** The window opens the stack picker (the AutoSplit overlay) for the
        selected parts; unset, a send stops after proposing the rows. */
    std::function<void (AutoSplitProposal)> onOpenStackPicker;
    /** After a card was placed in the stack. */
    std::function<void()> onStackChanged;

    /** The source picture as shown: the source's notes through the parts' chains. */
    const NotePattern& getShownSourcePattern() const noexcept { return shownSourcePattern; }

    /** The window's periodic update: runs a split that waits for the tab. */
    void resumeDeferredWork() { scheduleExtraction(); }
    /** While the panel shows, the transform pill takes the program-wide
        switches from the host, so switches made elsewhere show here too. */
    void refreshTransformPill();

    //==========================================================================
    // Listening: the source, one part or the mix of the audible parts, mute
    // and solo, instruments by output channel and the parts' output channels.

    /** Plays the source file; false (with "Original preview failed") when
        it is missing. */
    bool startOriginalPreview();
    void playPart (SplitChannelCard& card);
    /** Plays the mix of the audible parts; with `resume`, at the musical
        position of what plays now. False when there is nothing to mix or the
        mix failed. */
    bool startMixPreview (bool resume);
    void stopMixPreview();
    /** A card's play button while the mix plays: takes a sounding part out
        or puts a silent one in. */
    void togglePartInMix (SplitChannelCard& card);
    bool isPartAudible (int index) const;
    /** The part plays: it is the playing card, or the mix plays with it. */
    bool isPartSounding (int index) const;
    /** The audible cards' files that exist, in card order. */
    juce::StringArray collectAudiblePartFiles() const;
    double longestAudibleLoopBeats() const;
    void refreshPartStates();
    void clearCardPlayheads();
    void updateCardPlayheads (double positionBeats);
    void loadChannelInstruments();
    void saveChannelInstruments();
    /** The card's remapped channel, else the channel its part was read from. */
    int getPartOutputChannel (const SplitChannelCard& card) const;
    /** The channel of the part chosen in the source-part box; 0 for none. */
    int getSourcePartChannel() const;
    juce::String instrumentLabelForChannel (int channel) const;
    void refreshInstrumentLabels();
    void showInstrumentMenu (int channel, juce::Component& target);
    void showChannelMenu (SplitChannelCard& card);
    void autoAssignInstruments();
    juce::String buildChannelRemapSpec() const;
    /** makePartTransformChain, and one log line saying what it holds. */
    TransformChain makePreviewTransformChain (bool drum);
    void updateSourceGutterMarkers();
    void openSourceInPianoRoll();
    /** The window's timer: playheads while something of this panel plays,
        and the panel's playing states cleared once playback ends by itself. */
    void onSplitPlaybackTick();
    /** Stops whatever this panel plays and clears its playing states. */
    void stopAllPreviews();
    /** Another player took the audition over: the panel forgets what it was
        playing (play-all off, no playing card, every playhead hidden)
        without stopping the audition. */
    void forgetPreviews();

    // The controls' handlers.
    void playAllClicked();
    void cardPlayClicked (SplitChannelCard& card);
    void sourcePlayStopClicked();

    bool isMixPlaying() const noexcept { return playAll; }
    bool isSourcePreviewPlaying() const noexcept { return sourcePreviewPlaying; }
    const SplitChannelCard* getPlayingCard() const noexcept { return playingCard; }
    const juce::Button& getPlayAllButton() const noexcept { return playAllButton; }
    juce::Button& getAutoAssignButton() noexcept { return autoAssignButton; }
    juce::Button& getListAutoAssignButton() noexcept { return listAutoAssignButton; }
    juce::Button& getFooterInstrumentButton() noexcept { return footerInstrumentButton; }
    juce::String getFooterInstrumentText() const { return footerInstrumentLabel.getText(); }
    const std::array<int, 16>& getChannelInstruments() const noexcept { return channelInstruments; }
    const std::vector<std::uint32_t>& getChannelRemap() const noexcept { return channelRemap; }

    /** Opens the detail piano roll on the source: its notes, file, title, the
        loop accessor and the chain it plays with. Unset: the expand marker
        does nothing. */
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, const ThumbLoopAccessor&,
                        const TransformChain&)> onOpenPianoRoll;
    /** Shows a pop-up menu at `target` and later calls `chosen` with the item
        id (0 when dismissed). Shows it asynchronously unless replaced. */
    std::function<void (const juce::PopupMenu&, juce::Component& target, std::function<void (int)> chosen)> showMenu;

    //==========================================================================
    // Mode controls.

    void updateModeControls();
    void updateVoiceButtons();
    /** Lists the ".csv" drum maps of the data root's "drum_mappings" folder
        in the drum-map box (id 1 the General MIDI map) and selects the stored one. */
    void reloadDrumMapPresets();
    /** The chosen drum map's file name; empty for the General MIDI map. */
    juce::String getSelectedDrumMapFile() const;
    void reloadSourceParts();
    void selectDefaultSourcePart();
    int getSelectedSourcePart() const { return sourcePartBox.getSelectedId() - 1; }
    juce::StringArray getSourcePartItemTexts() const;
    juce::ComboBox& getDrumMapBox() noexcept { return drumMapBox; }
    juce::Component* getModeControl (const juce::String& name);

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Alive
    {
        std::atomic<bool> dead { false };
    };

    void analyseAndSchedule();
    void scheduleExtraction();
    void timerCallback() override;
    void runExtraction();
    void finishExtraction (int generation, juce::String key, SplitResult result, bool analysed,
                           SplitSourceAnalysis analysis, double workMs, double waitedMs);
    void buildPartCards (const std::vector<SplitPartRecord>& parts, bool sameKey);
    void clearPartCards();
    void renderCard (SplitChannelCard& card);
    void setStatus (const juce::String& text);
    SplitOptions currentOptions() const;
    void markSplitOutOfDate();
    // Listening's own parts (SplitPanelPreview.cpp).
    void buildPreviewControls();
    void bindCardPreview (SplitChannelCard& card);
    void togglePartFlag (const SplitChannelCard& card, std::vector<bool>& bits);
    int partSourceChannel (const SplitChannelCard& card) const;
    double partLoopBeats (const SplitChannelCard& card) const;
    void updatePlayAllButton();
    void markSourcePreviewStopped();
    void sendProgramsToSynthIfPlaying();
    void auditionThroughHost (const juce::String& path, TransformChain chain, double startFraction, double loopStart,
                              double loopEnd, bool barAligned, int startMode, bool resume);
    void layoutPreviewFooter (juce::Rectangle<int>& results, bool compact);
    void buildModeControls();
    void transformClicked (SplitTransformPill::Transform t);
    void updateSelectionUi();
    void layoutTop (juce::Rectangle<int> top, bool compact, bool modeTabsOwnRow);
    /** Whether the mode tabs' texts are cut beside the status and the
        transform pill in a row `tabRowWidth` wide: then they take the row
        and the other two the row under it. */
    bool modeTabsNeedOwnRow (int tabRowWidth, bool compact) const;
    /** Whether the transform pill shows its long form in a tab row this wide. */
    bool pillExpandsAt (int tabRowWidth, bool compact) const;
    void layoutResults (juce::Rectangle<int> results, bool compact);
    void layoutResultCards();
    void renderSourceLanes();
    double snapToBeats (double x) const;

    SplitHost& host;
    const CorvaneSettings* settings = nullptr;
    juce::File sourceFile;
    SplitMode mode = SplitMode::byChannels;
    int voiceCount = 2;
    int voiceOrder = 1;  // 1 bottom-up, 2 top-down, 3 pitch range
    int sourcePart = 0;
    bool sourceAnalysed = false;
    bool modeFromAnalysis = false;

    juce::Label titleLabel, subtitleLabel, statusLabel;
    juce::Label splitModeLabel, modeControlsLabel;  // named for screen readers, never shown
    juce::Label sourcePartCaption, voicesCaption, orderCaption;
    juce::TextButton sourceHeader;
    bool sourceCollapsed = false;
    NoteThumbnailComponent sourceThumbnail;
    NotePattern sourcePattern;        // as the split read it
    NotePattern shownSourcePattern;   // through the parts' chains
    bool sourceLoopEnabled = false;
    StyledButton modeInfoButton { "?", 2 };
    juce::OwnedArray<StyledButton> voiceOrderButtons;
    StyledButton cardsButton { "Cards", 2 }, listButton { "List", 2 };
    juce::Label selectedLabel;
    StyledButton deselectButton { "Deselect", 2 };
    DragSelectedButton dragSelectedButton { "Drag Selected", 2, "split" };
    StyledButton sendSelectedButton { "Send to MidiStack", 1 };
    int viewMode = 1;
    bool selectionVisible = false, selectionCompact = false, toolbarCompact = false;
    juce::Rectangle<int> topBox, optionsBox, selectionBar;
    juce::OwnedArray<ModeTab> modeTabs;
    ComboFontLnF comboLookAndFeel;
    juce::ComboBox sourcePartBox;
    juce::Label drumMapCaption;
    juce::ComboBox drumMapBox;
    DrumMapPresetList drumMapPresets;  // what the drum-map box lists
    std::vector<SplitSourcePart> sourceParts;
    juce::OwnedArray<juce::TextButton> voiceCountButtons;
    SplitTransformPill transformPill;
    juce::Viewport resultsViewport;
    SplitResultsContent resultsContent;
    juce::OwnedArray<SplitChannelCard> cards;
    std::vector<bool> mutedParts, soloedParts;
    std::vector<bool> selectedParts;  // by position; outlives the cards of one split
    StyledButton helpButton { "?", 2 };
    HelpCardOverlay helpOverlay;

    // Listening.
    StyledButton playAllButton { "Play all", 1 }, autoAssignButton { "Auto-assign", 2 };
    // The list header's own auto-assign, where the tool bar's is hidden.
    StyledButton listAutoAssignButton { {}, 2 };
    juce::Label footerInstrumentLabel;
    juce::TextButton footerInstrumentButton;
    bool playAll = false;
    bool sourcePreviewPlaying = false;
    bool seenPlaying = false;
    SplitChannelCard* playingCard = nullptr;  // one of cards, or none
    juce::String auditionedPath;              // what this panel last handed the audition
    double sourceLoopStart = 0.0, sourceLoopEnd = 1.0;
    std::array<int, 16> channelInstruments { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    std::vector<std::uint32_t> channelRemap;  // by card; 0 = the part's own channel

    juce::ThreadPool workerPool { 1 };
    std::shared_ptr<Alive> alive = std::make_shared<Alive>();
    int extractGeneration = 0;
    int partsGeneration = 0;
    int renderGeneration = 0;
    int sourceRenderGeneration = 0;
    bool sendAfterSplit = false;      // a selection send waits for the split that was due
    juce::File renderFolder = MidiDragExport::getDragCacheFolder();
    juce::String lastSplitKey;
    bool extractPending = false;
    bool extractRunning = false;
    double extractRequestedAt = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitPanel)
};
