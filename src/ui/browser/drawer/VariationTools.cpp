// VariationTools: the drawer's Split and Variations tools and the AutoSplit
// overlay in the browser window: the panels, the hosts that answer them,
// their places in the drawer and their shares of the window's timer.

#include "ui/browser/drawer/VariationTools.h"

#include "algorithms/ai/AiAlgorithmRegistry.h"
#include "analysis/harmony/KeyRootParsing.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/split/MasterSplit.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "master/variations/VariationBatch.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/variations/split/autosplit/AutoSplitOverlay.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
/** The overlay's answers from the processor: the stack's row labels and the
    audition of a part file as it is, started as the window's previews are. */
class WindowAutoSplitHost final : public AutoSplitHost
{
public:
    // startMode is kept as a function and asked at each audition, so a start mode changed while
    // the host exists applies to the next preview. The processor is held by reference and must
    // outlive the host.
    WindowAutoSplitHost (CorvaneMasterProcessor& p, std::function<int()> startMode)
        : processor (p), launchMode (std::move (startMode))
    {
    }

    juce::StringArray getStackRowLabels() override { return processor.stack().getStackRowLabels(); }

    void auditionPart (const juce::String& path, double startFraction) override
    {
        // Every transform step off: the part plays as the file holds it.
        const TransformChain untransformed;
        // untransformed is a local, so the pointer handed over is good only until this call
        // returns. The start mode is read here, at the moment of starting.
        processor.audition().auditionFile (path, &untransformed, startFraction, nullptr, nullptr, false, launchMode(),
                                           -1.0, false, 0, nullptr);
    }

    void stopPlayback() override { processor.audition().stopPlayback(); }
    void seekAudition (double fraction) override { processor.audition().seekAudition (fraction); }

    AutoSplitPlayback getPlaybackState() override
    {
        auto& audition = processor.audition();
        const auto state = audition.getPlaybackState();
        // The path is given only while something plays: a launch still waiting for its beat
        // reports playing false, pending true and an empty path, so no part can be matched by path
        // before it sounds.
        return { state.playing, state.launchPending, state.playing ? audition.getCurrentAuditionPath() : juce::String(),
                 state.progress, state.lengthBeats };
    }

private:
    CorvaneMasterProcessor& processor;
    std::function<int()> launchMode;
};
} // namespace

namespace
{
/** The window's answers to the Split panel: the processor's split does the
    file work on the panel's worker and its audition plays the previews; the
    live transforms for the part pictures and the pill, and when previews
    start, come from the window on the message thread. */
class WindowSplitHost final : public ProcessorSplitHost
{
public:
    // The base class gets the processor for the file work, and the three functions supply what
    // only the window knows. They are called anew on each request, so the panel sees the current
    // settings and not those at construction.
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

namespace
{
// Must stay equal to the number the drawer gives this tab, since layoutVariationsPanel shows the
// panel only when drawerActiveTab matches it.
constexpr int variationsTabId = 1;
// Name of the stored temperature in the settings file. buildVariationsPanel reads it and
// onTemperatureChanged writes it; under another name, a value already stored would be ignored and
// the default of 1.0 used.
constexpr const char* temperatureKey = "browseVariationsTemperature";

// Runs on the panel's worker and may outlive the window: it holds nothing of
// the window or the processor.
class ProcessorVariationsHost final : public VariationsHost
{
public:
    // Copies the panel's request into a batch request, runs the batch to its end on the calling
    // thread and turns its files into the panel's type. Problems are appended to the caller's list
    // and do not discard results: one run can return both files and messages.
    std::vector<GeneratedVariation> generateVariations (const VariationRunRequest& request,
                                                        const VariationStopFlag& stop,
                                                        juce::StringArray& problems) override
    {
        VariationBatchRequest batchRequest;
        batchRequest.sourcePath = request.sourcePath;
        batchRequest.algorithmIds = request.algorithmIds;
        batchRequest.count = request.count;
        batchRequest.expansionFactor = request.expansionFactor;
        batchRequest.arrangement = request.arrangement;
        batchRequest.temperature = request.temperature;
        batchRequest.mirrorParams = request.mirrorParams;
        batchRequest.stop = stop;
        const auto batch = generateVariationBatch (batchRequest);

        if (batch.sourceMissing)
            problems.add (TRANS ("The source file no longer exists."));
        // One message for each method that could not run. With two of three methods lacking their
        // models, the list gains two lines, and the files the third one made are still returned
        // below.
        for (const auto& id : batch.unavailableIds)
            problems.add (getMethodDisplayName (id) + ": " + TRANS ("model files missing"));
        std::vector<GeneratedVariation> made;
        for (const auto& file : batch.files)
            made.push_back ({ file.path, file.algorithmId, file.label });
        return made;
    }

    // An empty answer means the method can be used; any text is the reason it cannot, with the
    // full path of the model file that was not found.
    juce::String methodUnavailableReason (const juce::String& algorithmId) override
    {
        // A default-constructed juce::File is the registry's sign that nothing is missing.
        const auto missing = AiAlgorithmRegistry::missingModelFile (algorithmId);
        return missing == juce::File() ? juce::String()
                                       : TRANS ("model files missing") + " (" + missing.getFullPathName() + ")";
    }
};
} // namespace

// Auditions, saves and stack sends of the results, on the message thread.
class VariationTools::VariationResultsProcessorHost final : public VariationResultsHost
{
public:
    // Holds the processor by reference, unlike ProcessorVariationsHost, so this host belongs to
    // the message thread and must not outlive the processor.
    VariationResultsProcessorHost (CorvaneMasterProcessor& p, std::function<int()> startMode)
        : processor (p), launchMode (std::move (startMode))
    {
    }

    // A result starts as any preview does: at once, or on the host's next
    // beat or bar when the preview follows the host.
    void auditionResult (const juce::String& path, const VariationLoopRegion& loop, bool lengthFromNotes) override
    {
        // Built even for a disabled loop, but its address is passed on only when loop.enabled is
        // set; otherwise the audition gets a null region, whatever start and end hold. The region
        // is a local, so the pointer is good only during the call.
        const MasterAudition::AuditionLoopRegion region { loop.start, loop.end, loop.enabled };
        processor.audition().auditionFile (path, nullptr, 0.0, nullptr, loop.enabled ? &region : nullptr,
                                           lengthFromNotes, launchMode(), -1.0, false, 0, nullptr);
    }
    void stopPlayback() override { processor.audition().stopPlayback(); }
    void setAuditionLoopRegion (double start, double end) override
    {
        processor.audition().setAuditionLoopRegion (start, end);
    }
    void resetAuditionLoopRegion() override { processor.audition().resetAuditionLoopRegion(); }
    // The library answers only yes or no, so each failure gets the same text, whatever caused it.
    juce::Result saveVariationToLibrary (const juce::String& path, const juce::String& name) override
    {
        return processor.library().saveVariationToLibrary (path, name)
                   ? juce::Result::ok()
                   : juce::Result::fail (TRANS ("could not copy into the generations folder"));
    }
    // The path must be absolute, as juce::File expects. The stack's answer is repacked into the
    // panel's Placement, so the panel needs no knowledge of the stack's own type.
    Placement sendFileToStackRow (const juce::String& path, int row, int tempo, const juce::String& key) override
    {
        const auto placed = processor.stack().sendFileToStackRow (juce::File (path), row, tempo, key, false);
        return { placed.row, placed.column, placed.status };
    }
    juce::StringArray getStackRowLabels() override { return processor.stack().getStackRowLabels(); }

private:
    CorvaneMasterProcessor& processor;
    std::function<int()> launchMode;
};

VariationTools::VariationTools (WindowContext& context) : ctx (context) {}

// Defaulted here and not inline because the nested results host is a complete type only in this
// file, and deleting an owned object needs its complete type.
VariationTools::~VariationTools() = default;

// The slot holds a general component, so the cast gives null both for an empty slot and for an
// overlay of another type. Callers must test the result.
AutoSplitOverlay* VariationTools::getAutoSplitOverlay() const noexcept
{
    return dynamic_cast<AutoSplitOverlay*> (autoSplitOverlaySlot.get());
}
// Opens the row picker for a proposal. partsMode is true when the Split panel asks for it and
// false when splitTracksIntoStack met a conflict. While the slot is taken a further call does
// nothing: its proposal is dropped, not queued.
void VariationTools::showAutoSplitOverlay (const CorvaneDatabase::FileRecord& source,
                                                const AutoSplitProposal& proposal, bool partsMode)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (autoSplitOverlaySlot != nullptr)
        return;
    // Made at the first overlay and then kept, because each overlay is given a reference to it.
    // The host therefore has to live longer than the overlay in the slot.
    if (autoSplitHost == nullptr)
        autoSplitHost = std::make_unique<WindowAutoSplitHost> (ctx.processor, [this] { return ctx.audition().currentPreviewStartMode(); });

    auto overlay = std::make_unique<AutoSplitOverlay> (*autoSplitHost, source.fileName, proposal, partsMode);
    // Taken before the overlay is moved into the slot, as the local unique_ptr is empty after
    // that. The callbacks are stored in the overlay itself, so they refer to it through a pointer
    // that turns null when it is deleted.
    const juce::Component::SafePointer<AutoSplitOverlay> self (overlay.get());
    const WindowRef safe (ctx);

    // Cancelling and sending both leave the modal state with 0, so the result cannot tell them
    // apart. That is why the sending is done in onSend itself and not by looking at the result.
    overlay->onCancel = [self] {
        if (self != nullptr)
            self->exitModalState (0);
    };
    // The destroyed flag is captured by value, so it can be read without the window, and it is
    // tested before the window reference is used. The call then goes through the window to its
    // current tools instead of through a captured this.
    overlay->onBeforePreview = [safe, flag = ctx.destroyedFlag] {
        if (flag->load() || safe == nullptr)
            return;
        safe->variationTools().stopSplitPreviewsForAutoSplit();
    };
    // The send works on the record and proposal the overlay was opened for,
    // whatever the window shows meanwhile.
    overlay->onSend = [safe, self, flag = ctx.destroyedFlag, source, proposal] (const std::vector<int>& rows) {
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        // Send first, then close: ending the modal state may lead to the overlay's deletion, and
        // rows is a reference handed in by the overlay's callback.
        safe->variationTools().sendAutoSplitProposal (source, proposal, rows);
        self->exitModalState (0);
    };
    // The callbacks have to be set before this line, since the move gives the overlay away.
    ctx.overlays().showOverlayInSlot (autoSplitOverlaySlot, std::move (overlay));
}
// Both ways of choosing rows end here: the overlay's choice, or the proposal's own roleOfPart when
// there was no conflict.
void VariationTools::sendAutoSplitProposal (const CorvaneDatabase::FileRecord& source,
                                                 const AutoSplitProposal& proposal, const std::vector<int>& rows)
{
    std::vector<StackSetTexts::SplitPart> parts;
    // The parts keep the proposal's order, and those without notes stay in. Leaving one out here
    // would shift the later parts against rows, which is passed on unchanged.
    parts.reserve (proposal.parts.size());
    for (const auto& part : proposal.parts)
        parts.push_back ({ part.channel, part.noteCount, part.filePath });
    // Tempo and key come from the source's library record, while the loop length and whether the
    // key shift is already in the notes come from the proposal.
    ctx.stack().sendAutoSplitToStack (parts, rows, source.tempo, source.key, proposal.loopLengthBeats, proposal.keyShiftBaked);
}
// Sends a library file to the stack in one of three ways: whole when at most one part has notes,
// split at once when the proposal places every part, or through the overlay when it has a
// conflict. An unknown id or an unreadable length ends in a status notice.
void VariationTools::splitTracksIntoStack (juce::int64 fileId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto record = ctx.processor.library().getLibraryFileById (fileId);
    if (! record.found)
    {
        CorvaneLog::log ("AutoSplit: db id not found " + juce::String (fileId));
        ctx.statusBar().showStatusNotice (TRANS ("Split send failed"));
        return;
    }
    // The proposal is computed on the message thread, as the assertion above requires of the whole
    // method.
    const auto proposal = MasterSplit::proposeAutoSplit (record);
    CorvaneLog::log ("AutoSplit: " + record.fileName + " parts=" + juce::String ((int) proposal.parts.size())
                     + " conflict=" + (proposal.conflict ? "1" : "0")
                     + " lenBeats=" + juce::String (proposal.loopLengthBeats, 2));

    // Equals parts.end() when no part has notes, so it must be compared with end() before it is
    // read.
    const auto firstWithNotes = std::find_if (proposal.parts.begin(), proposal.parts.end(),
                                              [] (const SplitPartDto& part) { return part.noteCount > 0; });
    const auto partsWithNotes = std::count_if (proposal.parts.begin(), proposal.parts.end(),
                                               [] (const SplitPartDto& part) { return part.noteCount > 0; });
    // Note counts of 0, 42 and 0 give one part with notes, and the whole file goes to the second
    // part's role. Counts of 0 and 0, or no parts, go to row 3. Counts of 42 and 17 carry on to
    // the split.
    if (partsWithNotes <= 1)
    {
        // Nothing to split: the whole file goes to the row its one part
        // suits, else to the melody row.
        ctx.stack().sendWholeFileToStack (record, firstWithNotes != proposal.parts.end() ? firstWithNotes->role : 3);
        return;
    }
    // Tested only after the whole-file case, which does not use the proposal's length: a one-part
    // file is still sent when its length cannot be read, while a real split needs a positive
    // length for its parts.
    if (proposal.loopLengthBeats <= 0.0)
    {
        CorvaneLog::log ("AutoSplit: source length unreadable " + record.filePath);
        ctx.statusBar().showStatusNotice (TRANS ("Split send failed"));
        return;
    }
    // The user decides only when the proposal cannot place every part.
    if (proposal.conflict)
        showAutoSplitOverlay (record, proposal, false);
    else
        sendAutoSplitProposal (record, proposal, proposal.roleOfPart);
}
// Reached through the overlay's onBeforePreview, so it runs before the audition of a part begins.
void VariationTools::stopSplitPreviewsForAutoSplit()
{
    // The overlay's audition replaces whatever plays, so nothing is stopped
    // here; the panel only forgets that it was previewing.
    if (splitPanel != nullptr)
        splitPanel->forgetPreviews();
}
// The window's playback state, passed on to the overlay. Nothing happens when no AutoSplit overlay
// is open or when its preview index is negative, meaning that none of its parts is being
// previewed.
void VariationTools::updateAutoSplitPreview (bool playing, bool launchPending, float progress, double lengthBeats)
{
    auto* overlay = getAutoSplitOverlay();
    if (overlay == nullptr || overlay->getPreviewIndex() < 0)
        return;
    // Follows the same rule as the overlay host's getPlaybackState: no path unless something
    // plays.
    const auto path = playing ? ctx.processor.audition().getCurrentAuditionPath() : juce::String();
    overlay->updatePreviewPlayback ({ playing, launchPending, path, progress, lengthBeats });
}
// Gathers what the Split panel's pill shows: the key shift target, the three switches and the
// warning that key shift will do nothing to the selected file.
SplitTransformState VariationTools::splitTransformState()
{
    auto& transforms = ctx.processor.transforms();
    const auto values = transforms.getValues();
    const auto keyShift = transforms.getKeyShiftParams();
    // Null when no table row is selected; the key text is then empty.
    const auto* selectedRow = ctx.inspector().selectedBrowseRow();
    const juce::String sourceKey = selectedRow != nullptr ? selectedRow->key : juce::String();
    // Key shift acts on a file without a key only by pulling its notes into
    // the target scale.
    const auto pullsIntoScale = [] (const juce::String& m) { return m == "filter" || m == "constrain"; };
    // foreignNotesMode counts only with algorithm 1, transposeScaleMode with any algorithm. For a
    // source whose key does not parse, algorithm 1 with foreign notes on "filter" is effective;
    // algorithm 0 with the same setting is not, unless transposeScaleMode is "filter" or
    // "constrain".
    const bool effective = parseKeyText (sourceKey).valid
                           || (keyShift.algorithm == 1 && pullsIntoScale (keyShift.foreignNotesMode))
                           || pullsIntoScale (keyShift.transposeScaleMode);

    SplitTransformState state;
    state.keyTarget = describeKeyShiftTarget (values.keyShift, true);
    state.keyShiftOn = values.keyShift.enabled;
    state.grooveOn = values.groove.enabled;
    state.chordFitOn = values.chordFit.enabled;
    // A key shift that is switched off never warns, even if it would have no effect on this file.
    state.noKeyWarning = values.keyShift.enabled && ! effective;
    return state;
}
// Creates the host before the panel that refers to it, then connects the panel's callbacks to the
// window. These capture this, so the panel must not outlive these tools.
void VariationTools::buildSplitPanel()
{
    splitHost = std::make_unique<WindowSplitHost> (
        ctx.processor,
        [this] (bool isDrumPart)
        {
            // The live key shift, groove and chord fit, adapted to a part in
            // the source's own key: no transposition, no drum map, and a drum
            // part keeps its pitches.
            auto& transforms = ctx.processor.transforms();
            // live is a copy of the processor's current settings, so switching chord fit off below
            // affects this part only and leaves the user's setting alone.
            TransformChain live;
            live.keyShift = transforms.getKeyShiftParams();
            live.groove = transforms.getGrooveSettings();
            live.chordFit = transforms.getChordFitParams();
            if (isDrumPart)
                live.chordFit.enabled = false;
            TransformChain chain;
            // Reads the source key from splitHost, the very object under construction around this
            // lambda. It must therefore be called only after the assignment to splitHost is
            // complete, never from the host's constructor.
            applySourceKeyToKeyShift (chain, live, splitHost->sourceKeyText(), isDrumPart);
            return chain;
        },
        [this] { return splitTransformState(); }, [this] { return ctx.audition().currentPreviewStartMode(); });
    splitPanel = std::make_unique<SplitPanel> (*splitHost, &ctx.settings);
    splitPanel->loopRegionFor = [this] (const juce::String& path) { return ctx.audition().loopRegionOf (path); };
    // A loop chosen on the Split tool's source thumbnail is the file's loop.
    splitPanel->onLoopSelectionChanged = [this] (double start, double end, bool)
    {
        // Stores the region under the panel's own source path. The refreshes follow the store, so
        // that the hooks, analysis and transform tools read the new region and not the previous
        // one.
        ctx.audition().setLoopRegionSilently (ctx.fileList().getSelectedFileId(), splitPanel->getSourcePath(), start, end);
        ctx.analysisTools().refreshHooksLoopRegion();
        ctx.analysisTools().refreshAnalysisLoopRegion();
        ctx.transforms().refreshTransformPanelsLoopRegion();
    };
    splitPanel->onLoopSelectionCleared = [this]
    {
        // The region store may not exist yet; then there is nothing to remove, but the rest still
        // runs.
        if (ctx.fileList().loopRegions != nullptr)
            ctx.fileList().getLoopRegions().removeRegion (splitPanel->getSourcePath());
        // The audition's loop is dropped only when the selected file is the one last auditioned,
        // so clearing here cannot take the loop from another file's preview. The test for an id
        // above 0 keeps "nothing selected" from matching "nothing auditioned".
        if (ctx.fileList().getSelectedFileId() > 0 && ctx.fileList().selectedFileId == ctx.audition().getLastAuditionedId())
            ctx.processor.audition().resetAuditionLoopRegion();
        ctx.analysisTools().refreshHooksLoopRegion();
        ctx.analysisTools().refreshAnalysisLoopRegion();
        ctx.transforms().refreshTransformPanelsLoopRegion();
    };
    // The panel's loop accessor is ignored and the roll gets an empty one, so no loop region is
    // edited from there. The part's transform chain goes along instead.
    splitPanel->onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                          const ThumbLoopAccessor&, const TransformChain& chain)
    {
        ctx.roll().openDetailPianoRoll (pattern, file, name, false, {}, false, chain);
    };
    // The pill only reports the click. The switch goes through the inspector's setters and not
    // straight to the processor.
    splitPanel->onTransformToggled = [this] (SplitTransformPill::Transform t, bool on)
    {
        switch (t)
        {
            case SplitTransformPill::Transform::keyShift: ctx.inspector().setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::groove: ctx.inspector().setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::chordFit: ctx.inspector().setChordFitEnabled (on); break;
        }
    };
    splitPanel->onStackChanged = [this] { ctx.stack().refreshMidiStackGrid(); };
    // "Send parts to the MidiStack": the user picks each part's row.
    splitPanel->onOpenStackPicker = [this] (AutoSplitProposal proposal) {
        // Looks up the record by the panel's source path, not by the browser's selection, which
        // may have moved on to another file since the split was made.
        showAutoSplitOverlay (splitHost->recordFor (juce::File (splitPanel->getSourcePath())), proposal, true);
    };
    // addChildComponent leaves the panel hidden; layoutSplitPanel makes it visible when its tab is
    // open.
    ctx.content.addChildComponent (*splitPanel);
}
void VariationTools::layoutSplitPanel (juce::Rectangle<int> toolArea)
{
    if (splitPanel == nullptr)
        return;
    // Tab 2 is Split.
    const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == 2 && ! toolArea.isEmpty();
    // A hidden panel gets empty bounds as well, so returning to the tab always gives it the
    // current tool area.
    splitPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    splitPanel->setVisible (shown);
}
// Gives the Split panel the selected file. The call changes nothing while splitStackSource holds
// the selected id. With evenWhenUnchanged the same file is set again, which rebuilds its cards.
void VariationTools::updateSplitSource (bool evenWhenUnchanged)
{
    if (splitPanel == nullptr || splitStackSource.holds (ctx.fileList().getSelectedFileId()))
        return;
    juce::String path, name, summary;
    auto record = ctx.inspector().selectedFileRecord();
    // Without a record the path stays empty, and the empty path is what later clears the panel.
    if (record.found)
    {
        path = record.filePath;
        name = record.fileName;
        summary = describeSourceFile (record);
    }
    // The split names its part files after the source's library id.
    splitHost->setSourceRecord (record);
    // Setting a source splits it again, so a refresh that leaves the same
    // file selected keeps the cards.
    if (! evenWhenUnchanged && path == splitPanel->getSourcePath())
        return;
    // Reached when the path differs from the panel's or a reload was asked for. Going from a file
    // to no selection clears the panel; staying without a selection returns above unless
    // evenWhenUnchanged is set.
    if (path.isEmpty())
        splitPanel->clearSource();
    else
        splitPanel->setSourceFile (juce::File (path), name, summary);
}
// The Split panel's share of the window's timer: deferred work first, then the pill and the
// playback display, and last the part pictures if the transforms have changed.
void VariationTools::tickSplitPanel()
{
    if (splitPanel == nullptr)
        return;
    splitPanel->resumeDeferredWork();
    splitPanel->refreshTransformPill();
    splitPanel->onSplitPlaybackTick();
    // The part pictures show the live transforms: a change made while the
    // panel is hidden waits until it shows.
    if (splitTransformVersion != ctx.audition().getTransformVersion())
    {
        // The version is noted even while the panel is hidden and only the pending flag remembers
        // the change. Five changes made meanwhile thus cost a single redraw when the panel shows.
        splitTransformVersion = ctx.audition().getTransformVersion();
        splitPanel->rerenderPending = true;
    }
    if (splitPanel->isShowing() && splitPanel->rerenderPending)
    {
        // Cleared before the redraw, so a request raised during rerenderCards stays set for the
        // next tick instead of being wiped.
        splitPanel->rerenderPending = false;
        splitPanel->rerenderCards();
    }
}
void VariationTools::buildVariationsPanel()
{
    variationResultsHost = std::make_unique<VariationResultsProcessorHost> (ctx.processor,
                                                                           [this] { return ctx.audition().currentPreviewStartMode(); });
    // No stored value gives 1.0, and a stored one is held to 0.5 to 1.5: 2.0 becomes 1.5 and 0.2
    // becomes 0.5. An edited settings file therefore cannot bring in a value beyond the range.
    const auto stored = ctx.settings.load()[juce::Identifier (temperatureKey)];
    const double temperature = stored.isVoid() ? 1.0 : juce::jlimit (0.5, 1.5, (double) stored);
    // The two hosts are owned differently on purpose: the generating host is shared, so a worker
    // still running can keep it alive, while the results host is only referred to and must outlive
    // the panel.
    variationsPanel = std::make_unique<VariationsPanel> (std::make_shared<ProcessorVariationsHost>(),
                                                         *variationResultsHost, temperature);
    auto& panel = *variationsPanel;

    panel.onTemperatureChanged = [this] (double value) {
        // Limited again on writing, with the same range as on reading, so the file never receives
        // a value from here that the next start would change.
        ctx.settings.update ([value] (juce::DynamicObject& root) {
            root.setProperty (juce::Identifier (temperatureKey), juce::jlimit (0.5, 1.5, value));
        });
    };
    // A stored region is handed out as enabled, since the store holds just a start and an end. No
    // store and no entry give the same answer, nullopt.
    panel.getStoredLoopRegion = [this] (const juce::String& path) -> std::optional<VariationLoopRegion> {
        if (ctx.fileList().loopRegions == nullptr)
            return std::nullopt;
        if (const auto region = ctx.fileList().getLoopRegions().getRegion (path))
            return VariationLoopRegion { region->first, region->second, true };
        return std::nullopt;
    };
    // The source's region: through the preview when the source is the file
    // being previewed, else stored for that file without touching the preview.
    panel.onLoopRegionChanged = [this] (double start, double end) {
        // With file A as the source and B selected, the region is stored for A and B's preview
        // keeps its own. An empty source path takes the preview route.
        const auto path = variationsPanel->getSourcePath();
        if (path.isNotEmpty() && path != ctx.audition().pathOfFile (ctx.fileList().getSelectedFileId()))
            ctx.audition().setLoopRegionSilently (variationsSourceId, path, start, end);
        else
            ctx.audition().setPreviewLoopRegion (start, end);
        // Comes after either route, so that the thumbnail is redrawn from the region just set.
        variationsPanel->refreshThumbnailLoopRegion();
    };
    panel.onLoopRegionCleared = [this] {
        const auto path = variationsPanel->getSourcePath();
        if (path.isNotEmpty() && path != ctx.audition().pathOfFile (ctx.fileList().getSelectedFileId()))
        {
            if (ctx.fileList().loopRegions != nullptr)
                ctx.fileList().getLoopRegions().removeRegion (path);
            // The source can still be playing although another file is selected. Only then is the
            // audition's loop reset; a preview of any other file keeps its loop.
            if (ctx.processor.audition().getCurrentAuditionPath() == path)
                ctx.processor.audition().resetAuditionLoopRegion();
        }
        else
            ctx.audition().clearPreviewLoopRegion();
        variationsPanel->refreshThumbnailLoopRegion();
    };
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                     const ThumbLoopAccessor& accessor) {
        DetailRollHost::RollLoopAccessor rollAccessor;
        rollAccessor.lengthBeats = accessor.lengthBeats;
        // The conversion is installed only when the panel supplied a getter. Wrapping an empty
        // function would make the roll's accessor look usable and throw when it is called.
        if (accessor.getLoopRegion)
            rollAccessor.getLoopRegion = [get = accessor.getLoopRegion] {
                const auto r = get();
                return RollHostRules::LoopRegion { r.start, r.end, r.enabled };
            };
        if (accessor.setLoopRegion)
            rollAccessor.setLoopRegion = accessor.setLoopRegion;
        ctx.roll().openDetailPianoRoll (pattern, file, name, false, rollAccessor);
    };
    panel.onBeforeUseAsSource = [this] {
        // An open detail roll is closed before the panel changes its source. The roll may be
        // absent, so it is tested first.
        if (ctx.roll().getDetailRoll() != nullptr)
            ctx.roll().getDetailRoll()->exitModalState (0);
    };
    panel.onSentToStack = [this] { ctx.stack().refreshMidiStackGrid(); };
    ctx.content.addChildComponent (panel);
}
void VariationTools::layoutVariationsPanel (juce::Rectangle<int> toolArea)
{
    if (variationsPanel == nullptr)
        return;
    // Uses the same conditions as the Split panel: drawer open, own tab active and some room to
    // draw in.
    const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == variationsTabId && ! toolArea.isEmpty();
    variationsPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    variationsPanel->setVisible (shown);
}
// Gives the Variations panel the selected file, except while variationsStackSource holds that id.
// Unlike updateSplitSource it does not compare with the panel's current source, so each call sets
// the source again.
void VariationTools::showSelectedFileInVariations()
{
    if (variationsPanel == nullptr || variationsStackSource.holds (ctx.fileList().getSelectedFileId()))
        return;
    const auto record = ctx.inspector().selectedFileRecord();
    if (! record.found)
    {
        // Reset together with the panel's source, so no later region is stored under the id of a
        // file that is no longer shown.
        variationsSourceId = 0;
        variationsPanel->clearSource();
        return;
    }
    // The type text is the table row's, and none for a file the table does
    // not hold (a point on the Galaxy map).
    const auto* row = ctx.inspector().selectedBrowseRow();
    variationsSourceId = record.id;
    variationsPanel->setSourceFile (record, row != nullptr ? row->classification : juce::String());
}
void VariationTools::tickVariationsPanel()
{
    if (variationsPanel == nullptr)
        return;
    // Asked on each tick, so a pattern load that had to wait is tried again without any action by
    // the user.
    variationsPanel->retryPendingPatternLoad();
}

// Emptying the slot deletes the overlay at once, and showAutoSplitOverlay can then open another.
// An empty slot is fine here too.
void VariationTools::closeAutoSplitOverlay() { autoSplitOverlaySlot.reset(); }
