#pragma once

// The drawer's Variations tool: one source file, the methods ticked with their
// parameters, how many variations each makes, Generate, and the results.
//
// Message thread only. The source's pattern and the runs go through
// VariationGeneration (one worker, results checked against a counter and a
// closed flag), so closing the panel never waits for a generator. The panel
// owns the results list and hands it the result host; everything else it
// needs from the window comes through the callbacks below, each of which
// may be left empty.
//
// States: no source (Generate off, "No file selected"); a source (its pattern
// loads while the panel shows); generating (Generate reads "Generating..." and
// the choices are locked); results (cards, count and run summary). A source
// change or clearing it ends a run: its results are dropped when they come.

#include "ui/variations/cards/VariationPanelParts.h"
#include "ui/variations/cards/VariationResultsList.h"
#include "ui/variations/panel/ComboFontLnF.h"
#include "ui/variations/panel/VariationChoice.h"
#include "ui/variations/panel/VariationGeneration.h"
#include "ui/variations/panel/VariationsPanelLayout.h"
#include "ui/widgets/controls/DragSelectedButton.h"
#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/overlays/HelpCardOverlay.h"
#include "ui/widgets/thumbnails/NoteThumbnailComponent.h"

#include <optional>

class VariationsPanel : public juce::Component
{
public:
    std::function<void (double start, double end)> onLoopRegionChanged;
    std::function<void()> onLoopRegionCleared;
    VariationCard::OpenDetailRoll onOpenDetailRoll;
    std::function<void()> onBeforeUseAsSource;
    std::function<void()> onSentToStack;
    /** The creativity value to keep, at the end of a drag or a keyboard change. */
    std::function<void (double)> onTemperatureChanged;
    /** The stored loop region of a library file, when it has one. */
    std::function<std::optional<VariationLoopRegion> (const juce::String& path)> getStoredLoopRegion;

    VariationsPanel (std::shared_ptr<VariationsHost> host, VariationResultsHost& resultsHost, double temperature);
    ~VariationsPanel() override;

    void setSourceFile (const CorvaneDatabase::FileRecord& record, const juce::String& classification);
    void clearSource();
    /** The library source's path (not a reused result's); empty without a source. */
    juce::String getSourcePath() const;
    void refreshThumbnailLoopRegion();
    void retryPendingPatternLoad();
    /** The playback monitor's tick. */
    void updatePreviewPlayback (bool playing, const juce::String& playingPath, float fraction, double beats);

    void startGeneration();
    void setResultViewMode (VariationResultsList::ViewMode mode);

    // For the window's tests and its own wiring.
    const VariationChoice& getChoice() const noexcept { return choice; }
    PillToggle& getMethodPill (int index) { return *methodPills[(size_t) index]; }
    PillToggle& getMirrorModePill (MirrorMode mode) { return *mirrorPills[(size_t) mode]; }
    StyledButton& getAmountButton (int index) { return *amountButtons[(size_t) index]; }
    StyledButton& getGenerateButton() noexcept { return generateButton; }
    StyledButton& getSelectAllButton() noexcept { return selectAllButton; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    const juce::Label& getSummaryLabel() const noexcept { return summaryLabel; }
    const juce::Label& getFilesCreatedLabel() const noexcept { return filesCreatedLabel; }
    const juce::Label& getRunSummaryLabel() const noexcept { return runSummaryLabel; }
    LocalHeader& getSourceHeader() noexcept { return sourceHeader; }
    VariationResultsList& getResults() noexcept { return results; }
    /** The source's type text, which picks the stack row a result is sent to. */
    const juce::String& getSourceClassification() const noexcept { return sourceClassification; }
    bool isGenerating() const noexcept { return generating; }
    bool isSourcePreviewing() const noexcept { return sourcePreviewing; }
    NoteThumbnailComponent& getSourceThumbnail() noexcept { return sourceThumbnail; }

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:

    void updateGenerateState();
    void updateHeaders();
    void refreshSourceMarkers();
    void updateSelectionButtons();
    void updateViewModeButtons();
    void startSourcePatternLoad();
    void deliverGenerationResults (const GenerationOutcome& outcome);
    /** Pills of methods that cannot run now are off, dimmed and say why. */
    void refreshMethodAvailability();
    void resetResults();
    void toggleSourcePreview();
    void stopSourcePreview();
    void useResultAsSource (const juce::String& path);
    void layoutParameterRows (const VariationsLayout& layout, const VariationControlStates& states);
    void setAmount (int newAmount);
    juce::String getEffectiveSourcePath() const;
    bool hasSource() const noexcept { return source.found; }

    VariationResultsHost& resultsHost;
    VariationGeneration generation;
    CorvaneDatabase::FileRecord source;
    juce::String sourceClassification, recycledSourcePath;
    VariationChoice choice;
    bool generating = false, pendingPatternLoad = false;
    bool sourceCollapsed = false, methodsCollapsed = false;
    NotePattern sourcePattern;
    VariationLoopRegion sourceLoopRegion;
    bool sourcePreviewing = false, sourcePreviewStarted = false;
    double sourcePlayingBeats = 0.0;   // the playing source clip's length, 0 until it plays
    int lastRunMethodCount = 0, lastRunExpectedCount = 0;
    std::vector<juce::String> methodUnavailable;   // per pill: why it cannot run, empty when it can
public:
    static constexpr float unavailableMethodAlpha = 0.45f;
    /** Why the pill's method cannot run now, empty when it can. */
    juce::String getMethodUnavailableReason (int index) const
    {
        return index >= 0 && (size_t) index < methodUnavailable.size() ? methodUnavailable[(size_t) index] : juce::String();
    }
private:

    ComboFontLnF comboLookAndFeel;
    LocalHeader sourceHeader { LocalHeader::PlayButton::yes };
    NoteThumbnailComponent sourceThumbnail;
    LocalHeader methodsHeader { LocalHeader::PlayButton::no };
    juce::Viewport methodsViewport;
    juce::Component methodArea;
    ParamStripComponent parameterStrip;
    AiBadgeComponent aiBadge;
    std::vector<std::unique_ptr<PillToggle>> methodPills;
    juce::Label shrinkLabel, motifLabel, mirrorLabel, axisLabel, drumNote, creativityLabel;
    juce::ComboBox shrinkCombo, motifCombo, axisCombo, scaleCombo;
    std::vector<std::unique_ptr<PillToggle>> mirrorPills;
    juce::Slider creativitySlider;
    juce::Label amountLabel;
    std::vector<std::unique_ptr<StyledButton>> amountButtons;
    StyledButton generateButton { "Generate", StyledButton::primary };
    juce::Label summaryLabel, resultsTitle, filesCreatedLabel, runSummaryLabel;
    StyledButton cardsButton { "Cards", StyledButton::subtle }, listButton { "List", StyledButton::subtle };
    StyledButton helpButton { "?", StyledButton::subtle };
    juce::Viewport resultsViewport;
    VariationResultsList results;
    StyledButton selectAllButton { "Select All", StyledButton::subtle };
    StyledButton saveSelectedButton { "Save Selected (0)", StyledButton::subtle };
    StyledButton saveAllButton { "Save All", StyledButton::subtle };
    DragSelectedButton dragSelectedButton;
    HelpCardOverlay helpCard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VariationsPanel)
};
