#pragma once

// The drawer's Hooks tool: for the library file selected in the browser it
// shows the whole file as a note picture, searches it in the background for
// hooks with four knob settings, and lists what it finds as cards (up to four
// motifs, one Hidden Gem, one loop suggestion) that can be auditioned,
// looped, opened in the detail piano roll and dragged into a DAW. It only
// analyses: the file and the library never change.
//
// Design. The window builds one panel, fills its callbacks and calls
// setActive (whether the drawer shows the tool), updateSelectedFileInfo (the
// selection), refreshThumbnailLoopRegion (the selected file's loop region
// changed) and updateAudition (every playback update). The panel reaches the
// audition only through HooksPanelHost.
//
// Searching (CorvaneHooksPanelSearch.cpp). A search is named by its request
// key (file path, its last-write time in milliseconds and the four knob
// values); scheduleExtraction starts one only for a new key, so a knob turned
// back before the 200 ms debounce fires, or the same file selected again
// unchanged, starts none. Each search raises extractionGeneration and runs on
// the panel's one worker; its result comes back through a posted message that
// checks the shared destroyed flag and the generation, so only the newest
// search is shown. Loaded notes are reused while the file key stays the same.
// Whenever the results are dropped (another file selected) the last request
// key is forgotten too: a key left behind would make the next showing of the
// same file think its search had already run.
//
// Cards (CorvaneHooksPanelCards.cpp in cards/) are rebuilt from each result;
// each card's temporary MIDI file is written once per result
// (dragFileCache). Listening and drags (CorvaneHooksPanelAudition.cpp):
// auditionOwner says who started the audition, so that exactly that card or
// the source picture shows "stop", and only once the audition reports its
// file playing.
//
// Destruction raises the destroyed flag first, stops the debounce, drops the
// queued searches and waits a bounded time (Seams::closeWaitMs) for the
// running one, which gives up at its next pass.
//
// Message thread only, apart from the search job.

#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/analysis/hooks/HooksPanelHost.h"
#include "ui/analysis/hooks/cards/HookCard.h"
#include "ui/analysis/hooks/cards/HookCardsContent.h"
#include "ui/analysis/hooks/job/HookExtraction.h"
#include "foundation/SerialWorker.h"
#include "ui/inspector/roll/RollHostRules.h"
#include "ui/widgets/controls/AnimatedChevron.h"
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
#include <utility>
#include <vector>

/** What tests replace in the panel. */
struct HooksPanelSeams
{
    /** Reads the selected file on the worker; empty: readHookSource. */
    std::function<HookSourceData (const juce::File&, const std::atomic<bool>& cancel)> readSource;
    /** The longest the destructor waits for a running search. */
    int closeWaitMs = 2000;
    /** The folder of "settings.json"; empty: the data root. */
    juce::File settingsFolder;
};

class CorvaneHooksPanel : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    using HookCard = ::HookCard;
    using HookCardData = ::HookCardData;
    using CardsContent = HookCardsContent;

    /** Who started the audition that plays. */
    enum class HookAuditionOwner : int
    {
        none = 0,
        source = 1,          // the selected file, from the picture's play marker
        loopSuggestion = 2,
        motif = 3,           // auditionOwnerIndex is the motif's index
        hiddenGem = 4
    };

    /** Card indices: 0-3 the motifs, these two for the others. */
    static constexpr int gemIndex = 4;
    static constexpr int loopIndex = 100;
    static constexpr int debounceMs = 200;

    using Seams = HooksPanelSeams;

    //==========================================================================
    // The window's callbacks; an unset one is skipped.

    /** Start or stop the browser's audition of the selected file. */
    std::function<void()> onSourcePlayToggle;
    /** Open the detail piano roll on a pattern, its file and a title, reading
        and writing a loop region through the accessor (empty: none). */
    std::function<void (const NotePattern&, const juce::File&, const juce::String& title,
                        const RollHostRules::LoopAccessor&)> onOpenDetailRoll;
    /** A range (fractions of the file) chosen on the source picture. */
    std::function<void (double start, double end)> onSourceRangeSelected;
    std::function<void()> onSourceRangeCleared;
    /** A card's button asks for the selected file's loop region. */
    std::function<void (double start, double end)> onSetLoopRegion;
    /** The stored loop region of a path (fractions), if any. */
    std::function<std::optional<std::pair<double, double>> (const juce::String& path)> loopRegionFor;
    /** Replaces the desktop's file drag (tests); true when it started. */
    std::function<bool (const juce::String& file)> startExternalDrag;

    /** `host` must outlive the panel. */
    explicit CorvaneHooksPanel (HooksPanelHost& host, Seams seams = Seams());
    ~CorvaneHooksPanel() override;

    //==========================================================================
    // Called by the window.

    /** Whether the drawer shows the Hooks tool; becoming shown with a file
        schedules its search. */
    void setActive (bool shown);
    bool isActive() const noexcept { return isShown; }
    /** The browser's selection (an empty path: none). */
    void updateSelectedFileInfo (const CorvaneDatabase::FileRecord& record);
    /** Shows the selected file's stored loop region on the source picture,
        or the whole file. */
    void refreshThumbnailLoopRegion();
    /** Follows the audition: which card or the source plays, playheads. */
    void updateAudition (const HooksPlaybackState& state);

    //==========================================================================
    // Searching (CorvaneHooksPanelSearch.cpp).

    /** Starts a search unless its request key is the last one. */
    void scheduleExtraction();
    /** The debounce fired. */
    void timerCallback() override;
    HookSearchSettings currentSettings() const noexcept { return { minLength, maxLength, tolerance, minFrequency }; }
    /** A result of the current generation, on the message thread. */
    void applyExtractionResult (HookExtractionResult result);

    bool isExtractionPending() const noexcept { return extractionPending; }
    bool isResultValid() const noexcept { return resultValid; }
    const juce::String& getLastRequestKey() const noexcept { return lastRequestKey; }
    int getExtractionGeneration() const noexcept { return extractionGeneration; }
    /** Searches handed to the worker since construction. */
    int getSearchesStarted() const noexcept { return searchesStarted; }
    const HookExtractionResult& getResult() const noexcept { return results; }
    const NotePattern& getFilePattern() const noexcept { return filePattern; }

    //==========================================================================
    // Cards (CorvaneHooksPanelCards.cpp).

    /** Deletes every card and button and builds them from the results. */
    void buildCards();
    /** Places headers, cards and buttons for the viewport's size. */
    void layoutCards();
    /** The card's temporary MIDI file, written once per result; empty when
        the card has no notes or the file cannot be written. */
    juce::String getCardDragFile (int index);
    /** The card's notes starting at beat 0, with one mark per note. */
    NotePattern buildCardPattern (int index, std::vector<int>& marksOut) const;
    /** The card's notes as the file has them. */
    std::vector<NoteEvent> cardNotes (int index) const;

    int getNumMotifCards() const noexcept { return (int) motifCards.size(); }
    HookCard* getMotifCard (int index) const;
    HookCard* getGemCard() const noexcept { return gemCard.get(); }
    HookCard* getLoopCard() const noexcept { return loopCard.get(); }
    HookCard* getCard (int index) const;
    StyledButton* getGemLoopButton() const noexcept { return gemLoopButton.get(); }
    StyledButton* getLoopSectionButton() const noexcept { return loopSectionButton.get(); }
    CardsContent& getCardsContent() noexcept { return cardsContent; }
    juce::Viewport& getCardsViewport() noexcept { return cardsViewport; }

    //==========================================================================
    // Listening and drags (CorvaneHooksPanelAudition.cpp).

    void toggleCardAudition (int index);
    bool isAuditionOwner (int index) const;
    bool isCardPlaying (int index);
    void bindCardThumbnail (HookCard& card);
    void openCardDetailRoll (int index);
    void setLoopToSuggestion();
    void setLoopToHiddenGem();
    void dragHookToDaw (int index);
    /** The source picture's drag marker. */
    void dragSourceToDaw();

    HookAuditionOwner getAuditionOwner() const noexcept { return auditionOwner; }
    int getAuditionOwnerIndex() const noexcept { return auditionOwnerIndex; }
    bool isAuditionPending() const noexcept { return auditionPending; }
    bool isSourcePlaying() const noexcept { return sourcePlaying; }

    //==========================================================================
    // The source picture and the shell (CorvaneHooksPanel.cpp).

    void highlightCardNotes (int index, bool hovered);
    void updateGutterMarkers();
    void triggerSourcePlay();
    void openSourceDetailRoll();

    NoteThumbnailComponent& getSourceThumbnail() noexcept { return sourceThumbnail; }
    juce::Label& getEmptyLabel() noexcept { return emptyLabel; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    RotaryValueKnob& getMinLengthKnob() noexcept { return minLengthKnob; }
    RotaryValueKnob& getMaxLengthKnob() noexcept { return maxLengthKnob; }
    RotaryValueKnob& getToleranceKnob() noexcept { return toleranceKnob; }
    RotaryValueKnob& getMinFrequencyKnob() noexcept { return minFrequencyKnob; }
    juce::Rectangle<int> getChevronBounds() const noexcept { return chevronBounds; }
    juce::Rectangle<int> getLoopStripBounds() const noexcept { return loopStripBounds; }
    bool isCollapsed() const noexcept { return collapsed; }
    bool hasSelectedFile() const noexcept { return hasFile; }
    const std::array<juce::String, 5>& getDragFileCache() const noexcept { return dragFileCache; }

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setUpKnob (RotaryValueKnob& knob, const juce::String& label, int low, int high, int value,
                    std::function<juce::String (int)> text, const juce::String& tooltip, int& member, int slot,
                    void (*store) (const CorvaneSettings&, int));
    void dropResults();
    void clearCards();
    HookCard& addCard (std::unique_ptr<HookCard>& slot, HookCardData data, bool withHover);
    void updateCardAudition (HookCard& card, const HooksPlaybackState& state);
    void logAxisCheck (const HookCard& card, const HooksPlaybackState& state) const;
    void startCardAudition (const juce::String& file, const RollHostRules::LoopRegion& region);
    double clipLengthWhilePlaying (int index);
    juce::String selectedPath() const { return sourceFile.filePath; }
    bool startDrag (const juce::String& file);

    HooksPanelHost& host;
    Seams seams;

    StyledButton helpButton { "?", StyledButton::subtle };
    HelpCardOverlay helpCard;
    NoteThumbnailComponent sourceThumbnail;
    juce::Label emptyLabel;
    RotaryValueKnob minLengthKnob, maxLengthKnob, toleranceKnob, minFrequencyKnob;
    juce::Viewport cardsViewport;
    CardsContent cardsContent;

    CorvaneDatabase::FileRecord sourceFile;
    CorvaneSettings settings;
    bool hasFile = false;
    bool isShown = false;

    // Search bookkeeping.
    bool extractionPending = false;
    bool resultValid = false;
    juce::String lastRequestKey;
    juce::String sourceKey;
    int extractionGeneration = 0;
    int searchesStarted = 0;
    int minLength = 3, maxLength = 8, tolerance = 2, minFrequency = 2;
    // A knob moved since its value was last written: only then does the end
    // of a gesture write the setting.
    std::array<bool, 4> knobMoved {};

    bool sourcePlaying = false;
    bool collapsed = false;
    AnimatedChevron chevron { *this };
    juce::Rectangle<int> chevronBounds;
    bool auditionPending = false;
    juce::String auditionSignature;
    HookAuditionOwner auditionOwner = HookAuditionOwner::none;
    int auditionOwnerIndex = -1;

    // The search's results (source notes, motifs, gem, loop).
    HookSourcePtr source;
    HookExtractionResult results;

    // The cards (owned here, shown by cardsContent).
    std::vector<std::unique_ptr<HookCard>> motifCards;
    std::unique_ptr<HookCard> gemCard, loopCard;
    std::unique_ptr<StyledButton> gemLoopButton, loopSectionButton;
    juce::Rectangle<int> loopStripBounds;
    std::array<juce::String, 5> dragFileCache;

    NotePattern filePattern;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    SerialWorker worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneHooksPanel)
};
