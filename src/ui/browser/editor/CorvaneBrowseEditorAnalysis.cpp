// The drawer's Analysis tool in the window: the panel over the processor,
// its hooks (the selected file's preview, its loop region, the detail roll
// and showing a similar file in the list), where it sits, whether its tab
// shows, which file it analyses and what of it plays.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"
#include "ui/browser/editor/ProcessorAnalysisHost.h"
#include "ui/browser/filelist/LoopRegionStore.h"

namespace
{
constexpr int analysisTabId = 7;
} // namespace

void CorvaneBrowseEditor::buildAnalysisPanel()
{
    analysisHost = std::make_unique<ProcessorAnalysisHost> (processor);
    analysisPatterns = std::make_unique<NotePatternCacheSource> (noteCache);
    analysisPanel = std::make_unique<CorvaneAnalysisPanel> (*analysisHost, analysisPatterns.get());
    auto& panel = *analysisPanel;

    // The picture's play marker is the browser's own preview of the
    // selected file: its transforms, loop region and output.
    panel.onTogglePlay = [this]
    {
        if (selectedFileId != 0)
            toggleFilePreview (selectedFileId);
    };
    panel.onLoopRegionChanged = [this] (double start, double end) { setPreviewLoopRegion (start, end); };
    panel.onLoopRegionCleared = [this] { clearPreviewLoopRegion(); };
    // The roll shows the file as analysed: no loop hooks and no shift; it
    // follows the preview only when it is the selected file.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                     const RollLoopAccessor&)
    {
        openDetailPianoRoll (pattern, file, title, isPreviewFile (file), RollLoopAccessor {}, false);
    };
    panel.onShowInBrowser = [this] (juce::int64 id)
    {
        // A record without a path has no row in the list to select.
        const auto record = processor->library().getLibraryFileById (id);
        if (! record.found || record.filePath.isEmpty())
            return false;
        revealFileInList (id);
        return true;
    };
    panel.loopRegionFor = [this] (const juce::String& path) { return loopRegionOf (path); };
    content.addChildComponent (panel);
    updateAnalysisShown();
}

void CorvaneBrowseEditor::layoutAnalysisPanel (juce::Rectangle<int> toolArea)
{
    if (analysisPanel == nullptr)
        return;
    const bool shown = ! drawerCollapsed && drawerActiveTab == analysisTabId && ! toolArea.isEmpty();
    analysisPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    analysisPanel->setVisible (shown);
}

void CorvaneBrowseEditor::updateAnalysisShown()
{
    // A hidden or collapsed tab analyses nothing; showing it catches up once.
    if (analysisPanel != nullptr)
        analysisPanel->setActive (! drawerCollapsed && drawerActiveTab == analysisTabId);
}

void CorvaneBrowseEditor::showSelectedFileInAnalysis()
{
    // The panel keeps its analysis while the file and its time stay the same.
    if (analysisPanel != nullptr)
        analysisPanel->setSelectedFile (selectedFileRecord());
}

void CorvaneBrowseEditor::refreshAnalysisLoopRegion()
{
    if (analysisPanel != nullptr)
        analysisPanel->refreshForSelection();
}

void CorvaneBrowseEditor::updateAnalysisAudition (const AnalysisPlaybackState& state)
{
    if (analysisPanel == nullptr)
        return;
    const bool playingSelected = state.playing && selectedFileId > 0 && state.libraryId == selectedFileId;
    analysisPanel->updateAudition (playingSelected, state.progress, state.lengthBeats, state.libraryId);
}

void CorvaneBrowseEditor::refreshAnalysisThumbnails()
{
    if (analysisPanel != nullptr)
        analysisPanel->refreshRowThumbnails();
}
