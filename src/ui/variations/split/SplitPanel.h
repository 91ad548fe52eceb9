#pragma once

// The drawer's Split tool: takes the file selected in the browser, splits it
// into parts (by channel, drum lane or voice) and shows each part as a card.
//
// The panel is a shell over parts that share one SplitPanelContext (the
// host, the settings, the panel's worker and alive flag); each part owns its
// state and its controls, which are the panel's direct children:
//
// - SplitSourceView (source/): the source's header, thumbnail, name and
//   loop region, and its picture through the parts' chains;
// - SplitModeControls (modes/): the mode tabs and the options each mode
//   needs;
// - SplitExtraction: when the split runs (coalesced, on the worker, only
//   while the panel shows) and what it brings back;
// - SplitPartTransforms: the transform pill and the chain a part plays with;
// - SplitPartCards (cards/): the cards, the view and the selection;
// - SplitPartSends (cards/): drags and sends to the MidiStack;
// - SplitListening (preview/): the source, one part or the mix, with mute
//   and solo;
// - SplitChannelInstruments (preview/): instruments by output channel and
//   the parts' output channels.
//
// The panel itself keeps the status line and the help card, builds the parts
// in order, hands a new source to them, lays them out and paints the boxes
// behind them. Its operations below are the parts' own, named once here for
// the window and the tests. Message thread only, apart from the worker's jobs.

#include "foundation/CorvaneSettings.h"
#include "master/split/SplitResults.h"
#include "ui/variations/split/SplitChannelCard.h"
#include "ui/variations/split/SplitExtraction.h"
#include "ui/variations/split/SplitHost.h"
#include "ui/variations/split/SplitPanelContext.h"
#include "ui/variations/split/SplitPartTransforms.h"
#include "ui/variations/split/SplitTransformPill.h"
#include "ui/variations/split/cards/SplitPartCards.h"
#include "ui/variations/split/cards/SplitPartSends.h"
#include "ui/variations/split/modes/SplitModeControls.h"
#include "ui/variations/split/preview/SplitChannelInstruments.h"
#include "ui/variations/split/preview/SplitListening.h"
#include "ui/variations/split/source/SplitSourceView.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SplitPanel : public juce::Component, public SplitPanelCallbacks, private SplitPanelShell
{
public:
    using ModeTab = SplitModeTab;

    /** `host` must outlive the panel; so must `settings` when given: the
        voice count and order are read from it and written back. */
    explicit SplitPanel (SplitHost& host, const CorvaneSettings* settings = nullptr);
    ~SplitPanel() override;

    /** A new source (or none when `file` is empty); `summary` is its info
        line under the name. */
    void setSourceFile (const juce::File& file, const juce::String& displayName, const juce::String& summary = {});
    juce::String getSourceSummary() const { return source.getSummary(); }
    void clearSource() { setSourceFile ({}, {}); }
    juce::String getSourcePath() const { return source.getFile().getFullPathName(); }
    juce::String getStatusText() const { return statusLabel.getText(); }

    /** "?" at the right end of the tab row opens the Split help card over
        the whole panel; hiding the panel closes the card. */
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpOverlay() noexcept { return helpOverlay; }
    bool isToolbarCompact() const noexcept override { return toolbarCompact; }

    /** Set when the transforms changed while the panel was hidden; the
        window's periodic update clears it and calls rerenderCards once the
        panel shows. */
    bool rerenderPending = false;

    //==========================================================================
    // The split (SplitExtraction) and its options (SplitModeControls).

    /** Whether a split is waiting for its 80 ms timer. */
    bool isSplitScheduled() const { return extraction.isScheduled(); }
    /** The window's periodic update: runs a split that waits for the tab. */
    void resumeDeferredWork() { extraction.schedule(); }

    void setMode (SplitMode newMode) { modes.setMode (newMode); }
    SplitMode getMode() const noexcept { return modes.getMode(); }
    void setVoiceCount (int count) { modes.setVoiceCount (count); }
    /** 1 Bottom Up, 2 Top Down, 3 Pitch Range. */
    void setVoiceOrder (int order) { modes.setVoiceOrder (order); }
    int getVoiceCount() const noexcept { return modes.getVoiceCount(); }
    int getVoiceOrder() const noexcept { return modes.getVoiceOrder(); }
    /** The analysed source part to split in By Drums and By Voice mode. */
    void setSourcePart (int index) { modes.setSourcePart (index); }
    int getNumSourcePartChoices() const { return modes.getNumSourcePartChoices(); }
    int getSelectedSourcePart() const { return modes.getSelectedSourcePart(); }
    juce::StringArray getSourcePartItemTexts() const { return modes.getSourcePartItemTexts(); }
    void reloadDrumMapPresets() { modes.reloadDrumMapPresets(); }
    juce::String getSelectedDrumMapFile() const { return modes.getSelectedDrumMapFile(); }
    juce::ComboBox& getDrumMapBox() noexcept { return modes.getDrumMapBox(); }
    juce::Component* getModeControl (const juce::String& name) { return modes.getModeControl (name); }

    //==========================================================================
    // The source (SplitSourceView).

    void setSourceCollapsed (bool shouldBeCollapsed) { source.setCollapsed (shouldBeCollapsed); }
    bool isSourceCollapsed() const noexcept { return source.isCollapsed(); }
    NoteThumbnailComponent& getSourceThumbnail() noexcept { return source.getThumbnail(); }
    /** Shows the source's stored loop region on the source thumbnail, or the
        whole file when none is stored; the window calls it whenever a
        file's loop region changes. */
    void refreshThumbnailLoopRegion() { source.refreshLoopRegion(); }
    /** The source picture as shown: the source's notes through the parts' chains. */
    const NotePattern& getShownSourcePattern() const noexcept { return source.getShownPattern(); }
    void openSourceInPianoRoll() { source.openInPianoRoll(); }

    //==========================================================================
    // The transforms (SplitPartTransforms).

    SplitTransformPill& getTransformPill() noexcept { return transforms.getPill(); }
    void refreshTransformPill() { transforms.refreshPill(); }
    TransformChain makePartTransformChain (bool drumPart) { return transforms.makePartTransformChain (drumPart); }
    bool isDrumPart (const SplitPartRecord& part) const { return transforms.isDrumPart (part); }

    //==========================================================================
    // The cards (SplitPartCards), their drags and sends (SplitPartSends).

    int getNumCards() const noexcept { return cards.getNumCards(); }
    const SplitChannelCard* getCard (int index) const { return cards.getCard (index); }
    SplitChannelCard* getCard (int index) { return cards.getCard (index); }
    void rerenderCards() { cards.rerenderCards(); }
    /** 0 Cards, 1 List. */
    void setViewMode (int newViewMode) { cards.setViewMode (newViewMode); }
    int getViewMode() const noexcept { return cards.getViewMode(); }
    int getNumSelected() const { return cards.getNumSelected(); }
    void deselectAll() { cards.deselectAll(); }
    juce::String getSelectedLabelText() const { return cards.getSelectedLabelText(); }
    bool isSelectionBarVisible() const noexcept { return cards.isSelectionBarVisible(); }
    StyledButton& getSendSelectedButton() noexcept { return cards.getSendSelectedButton(); }
    juce::Button& getListAutoAssignButton() noexcept { return cards.getListAutoAssignButton(); }

    MidiDragExport::DragRenderSpec makeDragRenderSpec (const SplitChannelCard& card) { return sends.makeDragRenderSpec (card); }
    /** The selected parts' files, in card order, for Drag Selected. */
    juce::StringArray collectDragFiles() { return sends.collectDragFiles(); }
    /** Where drag renders and bakes are written first (the drag cache). */
    void setRenderFolder (const juce::File& folder) { sends.setRenderFolder (folder); }
    void sendSelectionToStack() { sends.sendSelectionToStack(); }

    //==========================================================================
    // Listening (SplitListening) and instruments (SplitChannelInstruments).

    bool startOriginalPreview() { return listening.startOriginalPreview(); }
    void playPart (SplitChannelCard& card) { listening.playPart (card); }
    void playAllClicked() { listening.playAllClicked(); }
    void onSplitPlaybackTick() { listening.onSplitPlaybackTick(); }
    void stopAllPreviews() { listening.stopAllPreviews(); }
    void forgetPreviews() { listening.forgetPreviews(); }
    void updateCardPlayheads (double positionBeats) { listening.updateCardPlayheads (positionBeats); }
    bool isPartAudible (int index) const { return listening.isPartAudible (index); }
    double longestAudibleLoopBeats() const { return listening.longestAudibleLoopBeats(); }
    bool isMixPlaying() const noexcept { return listening.isMixPlaying(); }
    bool isSourcePreviewPlaying() const noexcept { return source.isPreviewPlaying(); }
    const SplitChannelCard* getPlayingCard() const noexcept { return listening.getPlayingCard(); }
    const juce::Button& getPlayAllButton() const noexcept { return listening.getPlayAllButton(); }

    void autoAssignInstruments() { instruments.autoAssignInstruments(); }
    int getPartOutputChannel (const SplitChannelCard& card) const { return instruments.getPartOutputChannel (card); }
    juce::String buildChannelRemapSpec() const { return instruments.buildChannelRemapSpec(); }
    juce::Button& getAutoAssignButton() noexcept { return instruments.getAutoAssignButton(); }
    juce::Button& getFooterInstrumentButton() noexcept { return instruments.getFooterButton(); }
    juce::String getFooterInstrumentText() const { return instruments.getFooterLabelText(); }
    const std::array<int, 16>& getChannelInstruments() const noexcept { return instruments.getChannelInstruments(); }
    const std::vector<std::uint32_t>& getChannelRemap() const noexcept { return instruments.getChannelRemap(); }

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setStatus (const juce::String& text) override;
    void layoutPanel() override { resized(); }
    void layoutTabRow (juce::Rectangle<int>& top, bool compact, bool modeTabsOwnRow);
    void layoutResults (juce::Rectangle<int> results, bool compact);
    /** Whether the mode tabs' texts are cut beside the status and the
        transform pill in a row `tabRowWidth` wide: then they take the row
        and the other two the row under it. */
    bool modeTabsNeedOwnRow (int tabRowWidth, bool compact);
    /** Whether the transform pill shows its long form in a tab row this wide. */
    bool pillExpandsAt (int tabRowWidth, bool compact);

    // The context first: the parts hold it and go before it. The parts are
    // made in this order, each reaching no sibling while it is made.
    SplitPanelContext ctx;
    SplitSourceView source { ctx };
    SplitModeControls modes { ctx };
    SplitExtraction extraction { ctx };
    SplitPartTransforms transforms { ctx };
    SplitPartCards cards { ctx };
    SplitPartSends sends { ctx };
    SplitListening listening { ctx };
    SplitChannelInstruments instruments { ctx };

    juce::Label statusLabel;
    juce::Rectangle<int> topBox;
    bool toolbarCompact = false;
    StyledButton helpButton { "?", 2 };
    HelpCardOverlay helpOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SplitPanel)
};
