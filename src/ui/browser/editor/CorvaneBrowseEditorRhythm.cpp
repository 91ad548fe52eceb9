// The drawer's Rhythm Transform tool in the window: the panel over the
// processor's host, its one hook (the detail roll), where it sits, whether
// its tab shows, which file it reworks and what of it plays. The panel keeps
// its own session folder alive and closes its preview pool itself.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/browser/editor/ProcessorRhythmHost.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/rhythm/panel/CorvaneRhythmTransformPanel.h"

namespace
{
constexpr int rhythmTabId = 9;
} // namespace

void CorvaneBrowseEditor::buildRhythmPanel()
{
    rhythmHost = std::make_unique<ProcessorRhythmHost> (*processor);
    rhythmPanel = std::make_unique<CorvaneRhythmTransformPanel> (*rhythmHost);
    // A row opens as a file of its own: not the selected file, no shift.
    rhythmPanel->onOpenInDetailView = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title)
    {
        openDetailPianoRoll (pattern, file, title, false);
    };
    content.addChildComponent (*rhythmPanel);
    updateRhythmShown();
}

void CorvaneBrowseEditor::layoutRhythmPanel (juce::Rectangle<int> toolArea)
{
    if (rhythmPanel == nullptr)
        return;
    const bool shown = ! drawerCollapsed && drawerActiveTab == rhythmTabId && ! toolArea.isEmpty();
    rhythmPanel->setBounds (shown ? toolArea : juce::Rectangle<int>());
    rhythmPanel->setVisible (shown);
}

void CorvaneBrowseEditor::updateRhythmShown()
{
    // A hidden or collapsed tab renders nothing; showing it catches up once.
    if (rhythmPanel != nullptr)
        rhythmPanel->setActive (! drawerCollapsed && drawerActiveTab == rhythmTabId);
}

void CorvaneBrowseEditor::showSelectedFileInRhythm()
{
    if (rhythmPanel == nullptr)
        return;
    // The panel keeps its rows while the file and its time stay the same.
    rhythmPanel->setSource (selectedFileRecord());
}

void CorvaneBrowseEditor::updateRhythmAudition (const RhythmPlaybackState& state)
{
    if (rhythmPanel != nullptr)
        rhythmPanel->updateAudition (state);
}
