// The drawer's Hooks tool in the window: the panel over the processor's
// audition, its hooks (the selected file's preview, the detail roll and the
// loop region), where it sits, whether its tab shows, which file it searches
// and what of it plays.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/analysis/hooks/panel/CorvaneHooksPanel.h"
#include "ui/browser/editor/ProcessorHooksHost.h"
#include "ui/browser/filelist/FileTableModel.h"

namespace
{
constexpr int hooksTabId = 8;
} // namespace

void CorvaneBrowseEditor::buildHooksPanel()
{
    hooksHost = std::make_unique<ProcessorHooksHost> (processor, [this] { return currentPreviewStartMode(); });
    hooksPanel = std::make_unique<CorvaneHooksPanel> (*hooksHost);
    auto& panel = *hooksPanel;

    // The source picture's play marker is the browser's own preview of the
    // selected file: its transforms, loop region and output.
    panel.onSourcePlayToggle = [this]
    {
        if (selectedFileId != 0)
            toggleFilePreview (selectedFileId);
    };
    // The whole file opens as the selected file (its loop is the file's);
    // a card opens as a file of its own with the card's loop accessor.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                     const RollLoopAccessor& accessor)
    {
        openDetailPianoRoll (pattern, file, title, isPreviewFile (file), accessor);
    };
    panel.onSourceRangeSelected = [this] (double start, double end) { setPreviewLoopRegion (start, end); };
    panel.onSetLoopRegion = [this] (double start, double end) { setPreviewLoopRegion (start, end); };
    panel.onSourceRangeCleared = [this] { clearPreviewLoopRegion(); };
    panel.loopRegionFor = [this] (const juce::String& path) { return loopRegionOf (path); };
    content.addChildComponent (panel);
    updateHooksShown();
}

void CorvaneBrowseEditor::layoutHooksPanel (juce::Rectangle<int> toolArea)
{
    if (hooksPanel == nullptr)
        return;
    const bool shown = ! drawerCollapsed && drawerActiveTab == hooksTabId && ! toolArea.isEmpty();
    hooksPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    hooksPanel->setVisible (shown);
}

void CorvaneBrowseEditor::updateHooksShown()
{
    // A hidden or collapsed tab searches nothing; showing it catches up once.
    if (hooksPanel != nullptr)
        hooksPanel->setActive (! drawerCollapsed && drawerActiveTab == hooksTabId);
}

void CorvaneBrowseEditor::showSelectedFileInHooks()
{
    if (hooksPanel == nullptr)
        return;
    // The panel keeps its cards while the file and its time stay the same.
    hooksPanel->updateSelectedFileInfo (selectedFileRecord());
}

void CorvaneBrowseEditor::refreshHooksLoopRegion()
{
    if (hooksPanel != nullptr)
        hooksPanel->refreshThumbnailLoopRegion();
}

void CorvaneBrowseEditor::updateHooksAudition (const HooksPlaybackState& state)
{
    if (hooksPanel != nullptr)
        hooksPanel->updateAudition (state);
}
