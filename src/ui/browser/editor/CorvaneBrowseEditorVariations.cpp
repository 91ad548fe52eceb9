// The drawer's Variations tool in the window: the processor behind the
// panel's two host interfaces, the panel's hooks, where it sits, which file
// it works on, and the ticks it needs from the editor's timer.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "master/variations/VariationBatch.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/variations/panel/VariationsPanel.h"

namespace
{
// Compared with drawerActiveTab, which moveDrawerTab leaves alone when it reorders the tabs, so a
// new tab order does not change which tool is shown.
constexpr int variationsTabId = 1;
constexpr const char* temperatureKey = "browseVariationsTemperature";

// Runs on the panel's worker and may outlive the window: it holds nothing of
// the editor or the processor.
class ProcessorVariationsHost final : public VariationsHost
{
public:
    // Trouble is reported as text in problems while the files that were made are still returned,
    // so one run can yield both results and messages.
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
        // The caller's stop flag travels with the request; this method does not test it itself.
        batchRequest.stop = stop;
        const auto batch = generateVariationBatch (batchRequest);

        if (batch.sourceMissing)
            problems.add (TRANS ("The source file no longer exists."));
        for (const auto& id : batch.unavailableIds)
            problems.add (getMethodDisplayName (id) + ": " + TRANS ("model files missing"));
        std::vector<GeneratedVariation> made;
        for (const auto& file : batch.files)
            made.push_back ({ file.path, file.algorithmId, file.label });
        return made;
    }
};
} // namespace

// Auditions, saves and stack sends of the results, on the message thread.
class CorvaneBrowseEditor::VariationResultsProcessorHost final : public VariationResultsHost
{
public:
    // The start mode comes in as a function and is asked for at each audition, so a change made
    // after construction applies to the next result played.
    VariationResultsProcessorHost (CorvaneMasterProcessor& p, std::function<int()> startMode)
        : processor (p), launchMode (std::move (startMode))
    {
    }

    // A result starts as any preview does: at once, or on the host's next
    // beat or bar when the preview follows the host.
    void auditionResult (const juce::String& path, const VariationLoopRegion& loop, bool lengthFromNotes) override
    {
        const MasterAudition::AuditionLoopRegion region { loop.start, loop.end, loop.enabled };
        // A disabled loop is passed as a null pointer, not as a region with its flag off. The
        // pointer refers to a local, so it is valid only until this method returns.
        processor.audition().auditionFile (path, nullptr, 0.0, nullptr, loop.enabled ? &region : nullptr,
                                           lengthFromNotes, launchMode(), -1.0, false, 0, nullptr);
    }
    void stopPlayback() override { processor.audition().stopPlayback(); }
    void setAuditionLoopRegion (double start, double end) override
    {
        processor.audition().setAuditionLoopRegion (start, end);
    }
    void resetAuditionLoopRegion() override { processor.audition().resetAuditionLoopRegion(); }
    juce::Result saveVariationToLibrary (const juce::String& path, const juce::String& name) override
    {
        return processor.library().saveVariationToLibrary (path, name)
                   ? juce::Result::ok()
                   : juce::Result::fail (TRANS ("could not copy into the generations folder"));
    }
    Placement sendFileToStackRow (const juce::String& path, int row, int tempo, const juce::String& key) override
    {
        const auto placed = processor.stack().sendFileToStackRow (juce::File (path), row, tempo, key, false);
        return { placed.row, placed.column, placed.status };
    }
    juce::StringArray getStackRowLabels() override { return processor.stack().getStackRowLabels(); }

private:
    // Held by reference: the processor has to outlive this host.
    CorvaneMasterProcessor& processor;
    std::function<int()> launchMode;
};

// The results host is made before the panel because the panel is handed a reference to it, and it
// must stay alive as long as the panel uses it. The generating host is shared instead, so a worker
// can keep it after the panel is gone.
void CorvaneBrowseEditor::buildVariationsPanel()
{
    variationResultsHost = std::make_unique<VariationResultsProcessorHost> (*processor,
                                                                           [this] { return currentPreviewStartMode(); });
    const auto stored = settings.load()[juce::Identifier (temperatureKey)];
    // A setting never stored reads as void and gives 1.0. Stored numbers are held to 0.5 to 1.5,
    // so 2.0 becomes 1.5 and 0.2 becomes 0.5. The same limits apply when the value is written
    // below.
    const double temperature = stored.isVoid() ? 1.0 : juce::jlimit (0.5, 1.5, (double) stored);
    variationsPanel = std::make_unique<VariationsPanel> (std::make_shared<ProcessorVariationsHost>(),
                                                         *variationResultsHost, temperature);
    auto& panel = *variationsPanel;

    panel.onTemperatureChanged = [this] (double value) {
        settings.update ([value] (juce::DynamicObject& root) {
            root.setProperty (juce::Identifier (temperatureKey), juce::jlimit (0.5, 1.5, value));
        });
    };
    // No region store and no region for this path both give nullopt. A region that is found is
    // reported as enabled, since the store's pair carries only start and end.
    panel.getStoredLoopRegion = [this] (const juce::String& path) -> std::optional<VariationLoopRegion> {
        if (loopRegions == nullptr)
            return std::nullopt;
        if (const auto region = loopRegions->getRegion (path))
            return VariationLoopRegion { region->first, region->second, true };
        return std::nullopt;
    };
    // The source's region: through the preview when the source is the file
    // being previewed, else stored for that file without touching the preview.
    panel.onLoopRegionChanged = [this] (double start, double end) {
        const auto path = variationsPanel->getSourcePath();
        // An empty source path also takes the preview branch. The silent branch pairs
        // variationsSourceId with the panel's path, so the two must describe the same file.
        if (path.isNotEmpty() && path != pathOfFile (selectedFileId))
            setLoopRegionSilently (variationsSourceId, path, start, end);
        else
            setPreviewLoopRegion (start, end);
        variationsPanel->refreshThumbnailLoopRegion();
    };
    panel.onLoopRegionCleared = [this] {
        const auto path = variationsPanel->getSourcePath();
        if (path.isNotEmpty() && path != pathOfFile (selectedFileId))
        {
            if (loopRegions != nullptr)
                loopRegions->removeRegion (path);
            // The player can still be on the source file after another row was selected. Then the
            // live region is reset too, or playback would go on looping a region that is no longer
            // stored.
            if (processor->audition().getCurrentAuditionPath() == path)
                processor->audition().resetAuditionLoopRegion();
        }
        else
            clearPreviewLoopRegion();
        variationsPanel->refreshThumbnailLoopRegion();
    };
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                     const ThumbLoopAccessor& accessor) {
        RollLoopAccessor rollAccessor;
        rollAccessor.lengthBeats = accessor.lengthBeats;
        // Each accessor function is wrapped only if it is set, so an absent one stays empty in
        // rollAccessor too. The getter is copied into the lambda because accessor is only a
        // reference parameter, and the lambda can be called after this callback has returned.
        if (accessor.getLoopRegion)
            rollAccessor.getLoopRegion = [get = accessor.getLoopRegion] {
                const auto r = get();
                return RollHostRules::LoopRegion { r.start, r.end, r.enabled };
            };
        if (accessor.setLoopRegion)
            rollAccessor.setLoopRegion = accessor.setLoopRegion;
        openDetailPianoRoll (pattern, file, name, false, rollAccessor);
    };
    // Ends the detail roll's modal state with result 0, if a roll exists, before the panel takes a
    // new source.
    panel.onBeforeUseAsSource = [this] {
        if (detailRoll != nullptr)
            detailRoll->exitModalState (0);
    };
    panel.onSentToStack = [this] { refreshMidiStackGrid(); };
    // addChildComponent adds the panel without showing it; layoutVariationsPanel makes it visible.
    content.addChildComponent (panel);
}

void CorvaneBrowseEditor::layoutVariationsPanel (juce::Rectangle<int> toolArea)
{
    if (variationsPanel == nullptr)
        return;
    // The panel shows only with the drawer open, its own tab active and some area to fill. Failing
    // any of these it gets empty bounds as well as being hidden.
    const bool shown = ! drawerCollapsed && drawerActiveTab == variationsTabId && ! toolArea.isEmpty();
    variationsPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    variationsPanel->setVisible (shown);
}

void CorvaneBrowseEditor::showSelectedFileInVariations()
{
    // While variationsStackSource holds the selected file, the current source is left as it is,
    // neither replaced nor cleared.
    if (variationsPanel == nullptr || variationsStackSource.holds (selectedFileId))
        return;
    const auto* row = selectedBrowseRow();
    if (row == nullptr)
    {
        // The id and the panel's source are cleared together, as they are set together below,
        // because the loop callbacks use both.
        variationsSourceId = 0;
        variationsPanel->clearSource();
        return;
    }
    const auto record = fileRecordOfRow (*row);
    variationsSourceId = record.id;
    variationsPanel->setSourceFile (record, record.classification);
}

void CorvaneBrowseEditor::tickVariationsPanel()
{
    if (variationsPanel == nullptr)
        return;
    // Called on the editor's timer, so a pattern load that is still pending gets another try at
    // each tick.
    variationsPanel->retryPendingPatternLoad();
}
