// AnalysisTools: the drawer's Analysis, Hooks and Rhythm Transform tools in
// the window: each panel over the processor, its hooks (the selected file's
// preview, its loop region, the detail roll and showing a similar file in
// the list), where it sits, whether its tab shows, which file it works on
// and what of it plays.

#include "ui/browser/drawer/AnalysisTools.h"

#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"
#include "ui/analysis/tab/panel/CorvaneAnalysisPanel.h"
#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"

namespace
{
constexpr int analysisTabId = 7;
} // namespace

namespace
{
constexpr int hooksTabId = 8;
} // namespace

namespace
{
constexpr int rhythmTabId = 9;
} // namespace

AnalysisTools::AnalysisTools (WindowContext& context) : ctx (context) {}

AnalysisTools::~AnalysisTools() = default;

void AnalysisTools::buildAnalysisPanel()
{
    analysisHost = std::make_unique<ProcessorAnalysisHost> (&ctx.processor, nullptr, &ctx.window);
    analysisPatterns = std::make_unique<NotePatternCacheSource> (ctx.table().getNoteCache());
    analysisPanel = std::make_unique<CorvaneAnalysisPanel> (*analysisHost, analysisPatterns.get());
    auto& panel = *analysisPanel;

    // The picture's play marker is the browser's own preview of the
    // selected file: its transforms, loop region and output.
    panel.onTogglePlay = [this]
    {
        if (ctx.fileList().getSelectedFileId() != 0)
            ctx.audition().toggleFilePreview (ctx.fileList().getSelectedFileId());
    };
    panel.onLoopRegionChanged = [this] (double start, double end) { ctx.audition().setPreviewLoopRegion (start, end); };
    panel.onLoopRegionCleared = [this] { ctx.audition().clearPreviewLoopRegion(); };
    // The roll shows the file as analysed: no loop hooks and no shift; it
    // follows the preview only when it is the selected file.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                     const DetailRollHost::RollLoopAccessor&)
    {
        ctx.roll().openDetailPianoRoll (pattern, file, title, ctx.audition().isPreviewFile (file), DetailRollHost::RollLoopAccessor {}, false);
    };
    panel.onShowInBrowser = [this] (juce::int64 id)
    {
        // A record without a path has no row in the list to select.
        const auto record = ctx.processor.library().getLibraryFileById (id);
        if (! record.found || record.filePath.isEmpty())
            return false;
        ctx.galaxy().revealFileInList (id);
        return true;
    };
    panel.loopRegionFor = [this] (const juce::String& path) { return ctx.audition().loopRegionOf (path); };
    ctx.content.addChildComponent (panel);
    updateAnalysisShown();
}
void AnalysisTools::layoutAnalysisPanel (juce::Rectangle<int> toolArea)
{
    if (analysisPanel == nullptr)
        return;
    const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == analysisTabId && ! toolArea.isEmpty();
    analysisPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    analysisPanel->setVisible (shown);
}
void AnalysisTools::updateAnalysisShown()
{
    // A hidden or collapsed tab analyses nothing; showing it catches up once.
    if (analysisPanel != nullptr)
        analysisPanel->setActive (! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == analysisTabId);
}
void AnalysisTools::showSelectedFileInAnalysis()
{
    // The panel keeps its analysis while the file and its time stay the same.
    if (analysisPanel != nullptr)
        analysisPanel->setSelectedFile (ctx.inspector().selectedFileRecord());
}
void AnalysisTools::refreshAnalysisLoopRegion()
{
    if (analysisPanel != nullptr)
        analysisPanel->refreshForSelection();
}
void AnalysisTools::updateAnalysisAudition (const AnalysisPlaybackState& state)
{
    if (analysisPanel == nullptr)
        return;
    const bool playingSelected = state.playing && ctx.fileList().selectedFileId > 0 && state.libraryId == ctx.fileList().getSelectedFileId();
    analysisPanel->updateAudition (playingSelected, state.progress, state.lengthBeats, state.libraryId);
}
void AnalysisTools::refreshAnalysisThumbnails()
{
    if (analysisPanel != nullptr)
        analysisPanel->refreshRowThumbnails();
}
void AnalysisTools::buildHooksPanel()
{
    hooksHost = std::make_unique<ProcessorHooksHost> (&ctx.processor, [this] { return ctx.audition().currentPreviewStartMode(); });
    hooksPanel = std::make_unique<CorvaneHooksPanel> (*hooksHost);
    auto& panel = *hooksPanel;

    // The source picture's play marker is the browser's own preview of the
    // selected file: its transforms, loop region and output.
    panel.onSourcePlayToggle = [this]
    {
        if (ctx.fileList().getSelectedFileId() != 0)
            ctx.audition().toggleFilePreview (ctx.fileList().getSelectedFileId());
    };
    // The whole file opens as the selected file (its loop is the file's);
    // a card opens as a file of its own with the card's loop accessor.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                     const DetailRollHost::RollLoopAccessor& accessor)
    {
        ctx.roll().openDetailPianoRoll (pattern, file, title, ctx.audition().isPreviewFile (file), accessor);
    };
    panel.onSourceRangeSelected = [this] (double start, double end) { ctx.audition().setPreviewLoopRegion (start, end); };
    panel.onSetLoopRegion = [this] (double start, double end) { ctx.audition().setPreviewLoopRegion (start, end); };
    panel.onSourceRangeCleared = [this] { ctx.audition().clearPreviewLoopRegion(); };
    panel.loopRegionFor = [this] (const juce::String& path) { return ctx.audition().loopRegionOf (path); };
    ctx.content.addChildComponent (panel);
    updateHooksShown();
}
void AnalysisTools::layoutHooksPanel (juce::Rectangle<int> toolArea)
{
    if (hooksPanel == nullptr)
        return;
    const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == hooksTabId && ! toolArea.isEmpty();
    hooksPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    hooksPanel->setVisible (shown);
}
void AnalysisTools::updateHooksShown()
{
    // A hidden or collapsed tab searches nothing; showing it catches up once.
    if (hooksPanel != nullptr)
        hooksPanel->setActive (! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == hooksTabId);
}
void AnalysisTools::showSelectedFileInHooks()
{
    if (hooksPanel == nullptr)
        return;
    // The panel keeps its cards while the file and its time stay the same.
    hooksPanel->updateSelectedFileInfo (ctx.inspector().selectedFileRecord());
}
void AnalysisTools::refreshHooksLoopRegion()
{
    if (hooksPanel != nullptr)
        hooksPanel->refreshThumbnailLoopRegion();
}
void AnalysisTools::updateHooksAudition (const HooksPlaybackState& state)
{
    if (hooksPanel != nullptr)
        hooksPanel->updateAudition (state);
}
void AnalysisTools::buildRhythmPanel()
{
    rhythmHost = std::make_unique<ProcessorRhythmHost> (ctx.processor);
    rhythmPanel = std::make_unique<CorvaneRhythmTransformPanel> (*rhythmHost);
    // A row opens as a file of its own: not the selected file, no shift.
    rhythmPanel->onOpenInDetailView = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title)
    {
        ctx.roll().openDetailPianoRoll (pattern, file, title, false);
    };
    ctx.content.addChildComponent (*rhythmPanel);
    updateRhythmShown();
}
void AnalysisTools::layoutRhythmPanel (juce::Rectangle<int> toolArea)
{
    if (rhythmPanel == nullptr)
        return;
    const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == rhythmTabId && ! toolArea.isEmpty();
    rhythmPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    rhythmPanel->setVisible (shown);
}
void AnalysisTools::updateRhythmShown()
{
    // A hidden or collapsed tab renders nothing; showing it catches up once.
    if (rhythmPanel != nullptr)
        rhythmPanel->setActive (! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == rhythmTabId);
}
void AnalysisTools::showSelectedFileInRhythm()
{
    if (rhythmPanel == nullptr)
        return;
    // The panel keeps its rows while the file and its time stay the same.
    rhythmPanel->setSource (ctx.inspector().selectedFileRecord());
}
void AnalysisTools::updateRhythmAudition (const RhythmPlaybackState& state)
{
    if (rhythmPanel != nullptr)
        rhythmPanel->updateAudition (state);
}
