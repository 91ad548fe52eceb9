// The drawer's Split tool in the browser window: the panel, the host that
// answers it, its place in the drawer and its share of the window's timer.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/editor/ProcessorSplitHost.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/variations/panel/VariationChoice.h"

#include "analysis/harmony/KeyRootParsing.h"
#include "ui/browser/formatting/BrowserHeuristics.h"

namespace
{
/** The window's answers to the Split panel: the processor's split does the
    file work on the panel's worker and its audition plays the previews; the
    live transforms for the part pictures and the pill, and when previews
    start, come from the window on the message thread. */
class WindowSplitHost final : public ProcessorSplitHost
{
public:
    WindowSplitHost (CorvaneMasterProcessor& owner, std::function<TransformChain (bool)> chainOfPart,
                     std::function<SplitTransformState()> stateOfTransforms, std::function<int()> startMode)
        : ProcessorSplitHost (&owner), chain (std::move (chainOfPart)), state (std::move (stateOfTransforms)),
          syncMode (std::move (startMode))
    {
    }

    TransformChain partTransformChain (bool isDrumPart) override { return chain (isDrumPart); }
    SplitTransformState transformState() override { return state(); }
    int previewSyncMode() override { return syncMode(); }

private:
    std::function<TransformChain (bool)> chain;
    std::function<SplitTransformState()> state;
    std::function<int()> syncMode;
};
} // namespace

SplitTransformState CorvaneBrowseEditor::splitTransformState()
{
    auto& transforms = processor->transforms();
    const auto values = transforms.getValues();
    const auto keyShift = transforms.getKeyShiftParams();
    const auto* selectedRow = selectedBrowseRow();
    const juce::String sourceKey = selectedRow != nullptr ? selectedRow->key : juce::String();
    // Key shift acts on a file without a key only by pulling its notes into
    // the target scale.
    const auto pullsIntoScale = [] (const juce::String& m) { return m == "filter" || m == "constrain"; };
    const bool effective = parseKeyText (sourceKey).valid
                           || (keyShift.algorithm == 1 && pullsIntoScale (keyShift.foreignNotesMode))
                           || pullsIntoScale (keyShift.transposeScaleMode);

    SplitTransformState state;
    state.keyTarget = describeKeyShiftTarget (values.keyShift, true);
    state.keyShiftOn = values.keyShift.enabled;
    state.grooveOn = values.groove.enabled;
    state.chordFitOn = values.chordFit.enabled;
    state.noKeyWarning = values.keyShift.enabled && ! effective;
    return state;
}

void CorvaneBrowseEditor::buildSplitPanel()
{
    splitHost = std::make_unique<WindowSplitHost> (
        *processor,
        [this] (bool isDrumPart)
        {
            // The live key shift, groove and chord fit, adapted to a part in
            // the source's own key: no transposition, no drum map, and a drum
            // part keeps its pitches.
            auto& transforms = processor->transforms();
            TransformChain live;
            live.keyShift = transforms.getKeyShiftParams();
            live.groove = transforms.getGrooveSettings();
            live.chordFit = transforms.getChordFitParams();
            if (isDrumPart)
                live.chordFit.enabled = false;
            TransformChain chain;
            applySourceKeyToKeyShift (chain, live, splitHost->sourceKeyText(), isDrumPart);
            return chain;
        },
        [this] { return splitTransformState(); }, [this] { return currentPreviewStartMode(); });
    splitPanel = std::make_unique<SplitPanel> (*splitHost, &settings);
    splitPanel->loopRegionFor = [this] (const juce::String& path) { return loopRegionOf (path); };
    // A loop chosen on the Split tool's source thumbnail is the file's loop.
    splitPanel->onLoopSelectionChanged = [this] (double start, double end, bool)
    {
        setLoopRegionSilently (selectedFileId, splitPanel->getSourcePath(), start, end);
        refreshHooksLoopRegion();
        refreshAnalysisLoopRegion();
        refreshTransformPanelsLoopRegion();
    };
    splitPanel->onLoopSelectionCleared = [this]
    {
        if (loopRegions != nullptr)
            loopRegions->removeRegion (splitPanel->getSourcePath());
        if (selectedFileId > 0 && selectedFileId == lastAuditionedId)
            processor->audition().resetAuditionLoopRegion();
        refreshHooksLoopRegion();
        refreshAnalysisLoopRegion();
        refreshTransformPanelsLoopRegion();
    };
    splitPanel->onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                          const ThumbLoopAccessor&, const TransformChain& chain)
    {
        openDetailPianoRoll (pattern, file, name, false, {}, false, chain);
    };
    splitPanel->onTransformToggled = [this] (SplitTransformPill::Transform t, bool on)
    {
        switch (t)
        {
            case SplitTransformPill::Transform::keyShift: setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::groove: setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::chordFit: setChordFitEnabled (on); break;
        }
    };
    splitPanel->onStackChanged = [this] { refreshMidiStackGrid(); };
    // "Send parts to the MidiStack": the user picks each part's row.
    splitPanel->onOpenStackPicker = [this] (AutoSplitProposal proposal) {
        showAutoSplitOverlay (splitHost->recordFor (juce::File (splitPanel->getSourcePath())), proposal, true);
    };
    content.addChildComponent (*splitPanel);
}

void CorvaneBrowseEditor::layoutSplitPanel (juce::Rectangle<int> toolArea)
{
    if (splitPanel == nullptr)
        return;
    // Tab 2 is Split.
    const bool shown = ! drawerCollapsed && drawerActiveTab == 2 && ! toolArea.isEmpty();
    splitPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    splitPanel->setVisible (shown);
}

void CorvaneBrowseEditor::updateSplitSource (bool evenWhenUnchanged)
{
    if (splitPanel == nullptr || splitStackSource.holds (selectedFileId))
        return;
    juce::String path, name, summary;
    CorvaneDatabase::FileRecord record;
    if (const auto* r = selectedBrowseRow())
    {
        record = fileRecordOfRow (*r);
        path = r->filePath;
        name = r->fileName;
        summary = describeSourceFile (record);
    }
    // The split names its part files after the source's library id.
    splitHost->setSourceRecord (record);
    // Setting a source splits it again, so a refresh that leaves the same
    // file selected keeps the cards.
    if (! evenWhenUnchanged && path == splitPanel->getSourcePath())
        return;
    if (path.isEmpty())
        splitPanel->clearSource();
    else
        splitPanel->setSourceFile (juce::File (path), name, summary);
}

void CorvaneBrowseEditor::tickSplitPanel()
{
    if (splitPanel == nullptr)
        return;
    splitPanel->resumeDeferredWork();
    splitPanel->refreshTransformPill();
    splitPanel->onSplitPlaybackTick();
    // The part pictures show the live transforms: a change made while the
    // panel is hidden waits until it shows.
    if (splitTransformVersion != transformVersion)
    {
        splitTransformVersion = transformVersion;
        splitPanel->rerenderPending = true;
    }
    if (splitPanel->isShowing() && splitPanel->rerenderPending)
    {
        splitPanel->rerenderPending = false;
        splitPanel->rerenderCards();
    }
}
